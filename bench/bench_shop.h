// The shops the benchmarks start the program on: five years of a busy counter (365,000 enciphered
// bills of 5 lines, 200 a day, 20,000 products, 3,000 customers, every bill stamped and pushed long
// ago), the same shop without a bill, product or customer, and a busy restaurant's years (see
// bench_restaurant_shop.h). Each is written once, through the app's own boxes, into a folder of the
// build tree and kept for later runs; a later day only adds the trade made since, so the newest
// days always hold the day's trade. The shop's last push comes after its last record.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace morvane::bench {

// What the shop sells as: a counter's bills, or a restaurant's tables with their recipes and stock.
enum class BenchTrade { counter, restaurant };

struct BenchShopSize {
    BenchTrade trade = BenchTrade::counter;
    int days = 0;          // of trade, up to today
    int billsPerDay = 0;
    int products = 0;
    int customers = 0;
};

inline constexpr BenchShopSize kFiveYearShop{.days = 1825, .billsPerDay = 200, .products = 20'000, .customers = 3'000};
// The same counter after one year and after ten (730,000 bills).
inline constexpr BenchShopSize kOneYearShop{.days = 365, .billsPerDay = 200, .products = 20'000, .customers = 3'000};
inline constexpr BenchShopSize kTenYearShop{.days = 3650, .billsPerDay = 200, .products = 20'000, .customers = 3'000};
inline constexpr BenchShopSize kEmptyShop{};
// A busy restaurant after one year and after ten (365,000 table sessions and their bills); its
// menu, ingredients and tables are its own (bench_restaurant_shop.h).
inline constexpr BenchShopSize kRestaurantOneYearShop{.trade = BenchTrade::restaurant, .days = 365, .billsPerDay = 100};
inline constexpr BenchShopSize kRestaurantTenYearShop{.trade = BenchTrade::restaurant, .days = 3650, .billsPerDay = 100};

// A shop's folders and files, ready to start on.
struct BenchShop {
    QString root;

    // Where the program's data folder lives, as the start is given it.
    QString documents() const { return root + QStringLiteral("/documents"); }
    // The program's secure store: the data key and the session.
    QString secrets() const { return root + QStringLiteral("/secrets.json"); }
    // The demo back office's data folder (XDG_DATA_HOME), which knows the shop's account and session.
    QString serverHome() const { return root + QStringLiteral("/server"); }
};

// The shop of that size under `name` in the shops' folder; written now when it is missing, when its
// format is older, or topped up to today. Throws std::runtime_error when it cannot be written.
BenchShop benchShop(const QString& name, const BenchShopSize& size);
// The shop under `name` as it stands, for a process that only starts on it.
BenchShop existingBenchShop(const QString& name);

// Where the shops are written: the folder MORVANE_BENCH_SHOPS names, else the build tree's own.
QString benchShopsFolder();
// Takes "--shops DIR" (or "--shops=DIR") out of the arguments, for every shop of this process and
// of the processes it starts: a disk of its own, or one with room for ten years of bills.
void takeShopsFolderArgument(int& argc, char** argv);

// The user the shops are signed in as.
inline constexpr int kBenchOwnerId = 12;

// The trade a write of a shop adds: what was made after `afterMs` and up to `throughMs` (epoch
// milliseconds), the moment of the write, so that no record of the shop is dated after the push that
// ends it, as a shop that has just synced has none; a day's trade not yet made is added by a later
// day's top-up.
struct BenchTradeSpan {
    std::int64_t afterMs = 0;
    std::int64_t throughMs = 0;

    bool holds(const QDateTime& at) const {
        const std::int64_t ms = at.toMSecsSinceEpoch();
        return ms > afterMs && ms <= throughMs;
    }
    // The local days it reaches into, as Julian days.
    qint64 firstDay() const { return QDateTime::fromMSecsSinceEpoch(afterMs).date().toJulianDay(); }
    qint64 lastDay() const { return QDateTime::fromMSecsSinceEpoch(throughMs).date().toJulianDay(); }
};

// The number of the shop's nth bill (0 the oldest), the mobile of its nth customer, and the mobile
// on its nth bill (empty for a bill of a walk-in customer).
QString benchBillNo(int n);
// When the `i`th of a day's `billsPerDay` bills was made: over twelve hours from 9:00.
QDateTime benchBillTime(qint64 julianDay, int i, int billsPerDay);
QString benchCustomerMobile(int n);
QString benchMobileOnBill(int n, const BenchShopSize& size);

}  // namespace morvane::bench
