// A kirana's April recorded as the program records it, through the repositories and stock writer
// that the app's service locator gives its screens, on a clock the month moves: purchases (one
// half paid then settled, one paid in full, one on credit; the first brings two batches), a
// supplier's refund for goods sent back and a return cutting a supplier's due, cash, split and
// credit sales, collections (one off a customer's opening due), a return refunded in cash and one
// taken off a due, and expenses. What a test of the shop's figures, or of
// a copy of the shop, stands on; the figures themselves are the test's to work by hand.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

#include "core/service_locator.h"
#include "features/order/domain/reports/report_data_bundle.h"
#include "features/order/domain/reports/report_filters.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_sync_exchange.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
struct AppServices;
}

namespace morvane::test {

class ShopMonth final {
public:
    // An empty shop that tracks its stock, in its own temporary folder, on 1 April 2026.
    ShopMonth();
    ~ShopMonth();
    ShopMonth(const ShopMonth&) = delete;
    ShopMonth& operator=(const ShopMonth&) = delete;

    // April 2026, written through the stores; each step at its own time. A failing step fails
    // the test that asked and stops the month there.
    void record();
    // After April, a May of taxed sales, recorded as the checkout saves them under the shop's
    // GSTIN (Karnataka): invoices to a registered buyer in the state and one in another, consumer
    // sales within the state and across it, a large interstate consumer invoice, a void, and credit
    // notes against the registered buyer's, a consumer's and the large invoice. April is left as
    // it was; call after record().
    void recordTaxedMay();

    // Local time in April 2026.
    static QDateTime at(int day, int hour, int minute = 0);
    // After the month, in May: "this month" is then May, so April is a custom period.
    static QDateTime afterTheMonth() { return at(30, 21).addDays(1); }
    static ReportFilters april();
    static ReportFilters day(int day);
    // Local time in May 2026, and May as the Reports screen's custom period.
    static QDateTime inMay(int day, int hour, int minute = 0);
    static QDateTime afterMay() { return inMay(31, 21).addDays(1); }
    static ReportFilters may();

    // What the Reports screen gathers for `filters` at `now`, through the same sources.
    ReportDataBundle reportBundle(const ReportFilters& filters, const QDateTime& now);

    ServiceLocator& locator() { return m_locator; }
    AppServices& services() { return *m_services; }
    FakeClock& clock() { return m_clock; }
    QString folder() const { return m_database.folder(); }

    // The parties, as stored.
    static constexpr const char* kRameshMobile = "9800000001";
    static constexpr const char* kSunitaMobile = "9800000002";  // owed 150 before April
    static constexpr const char* kMetro = "Metro Traders";
    static constexpr const char* kSharma = "Sharma Wholesale";
    // The taxed May's GSTINs: the shop's, a buyer in Karnataka and one in Maharashtra.
    static constexpr const char* kShopGstin = "29AAAPS1234K1ZM";
    static constexpr const char* kRaoGstin = "29AABCR5678M1ZL";
    static constexpr const char* kMehtaGstin = "27AACCM9012N1Z7";

private:
    void moveTo(const QDateTime& at);

    TempShopDatabase m_database;
    FakeClock m_clock;
    FakeTimerSource m_timers;
    FakeSyncExchange m_exchange;
    std::unique_ptr<AppServices> m_services;
    ServiceLocator m_locator;
};

}  // namespace morvane::test
