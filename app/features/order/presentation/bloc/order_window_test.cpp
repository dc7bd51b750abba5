// The order list over a real store of a few thousand bills across eight months: the window holds
// this month and the last week and reads no other bill, older days come in a stretch at a time with
// the days without bills skipped, a picked period is read by itself, a search and a scan find bills
// outside the loaded days by number, mobile and customer, and writes are followed by reading again
// only the bills they changed.
#include "features/order/presentation/bloc/order_bloc.h"

#include <gtest/gtest.h>

#include <QSet>

#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr int kDays = 240;        // of trading before today
constexpr int kBillsPerDay = 8;   // one every three hours
constexpr int kClosedFrom = 120;  // days before today when the shop closed for a month
constexpr int kClosedTo = 150;

QStringList idsOf(const QList<Bill>& bills) {
    QStringList ids;
    for (const Bill& bill : bills) ids.append(bill.id);
    return ids;
}

class OrderWindowTest : public ::testing::Test {
protected:
    OrderWindowTest() {
        shop.stock().clock.setNowMs(QDateTime(QDate(2026, 3, 10), QTime(18, 0)).toMSecsSinceEpoch());
        const QDateTime today(QDate(2026, 3, 10), QTime(0, 0));
        BillBox::Entries entries;
        int n = 0;
        for (int day = kDays; day >= 0; --day) {
            if (day >= kClosedFrom && day < kClosedTo) continue;
            for (int slot = 0; slot < kBillsPerDay && (day > 0 || slot < 6); ++slot) {
                ++n;
                Bill bill{.id = QStringLiteral("b%1").arg(n, 5, 10, QChar('0')),
                          .billNo = QStringLiteral("INV-%1").arg(n, 5, 10, QChar('0')),
                          .createdAt = today.addDays(-day).addMSecs(slot * 3 * kHourMs),
                          .total = 100,
                          .customerName = QStringLiteral("Customer %1").arg(n % 10),
                          .customerMobile = QStringLiteral("98765432%1").arg(n % 10, 2, 10, QChar('0'))};
                all.append(bill);
                entries.emplace_back(billKey(bill.id), std::make_shared<BillModel>(BillModel::fromEntity(bill)));
            }
        }
        shop.bills().putAll(std::move(entries));
        std::reverse(all.begin(), all.end());  // newest first, as the store lists them
        shop.customerMobilesNamed = [](const QString& text) {
            QStringList mobiles;
            for (int k = 0; k < 10; ++k)
                if (QStringLiteral("Customer %1").arg(k).contains(text, Qt::CaseInsensitive))
                    mobiles.append(QStringLiteral("98765432%1").arg(k, 2, 10, QChar('0')));
            return mobiles;
        };
    }

    QDateTime now() { return QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs()); }
    QStringList idsFrom(const QDateTime& from) const {
        QStringList ids;
        for (const Bill& bill : all)
            if (bill.createdAt >= from) ids.append(bill.id);
        return ids;
    }
    int readsOf(const std::function<void()>& step) {
        const int before = shop.billReads;
        step();
        return shop.billReads - before;
    }

    test::OrderTestShop shop;
    QList<Bill> all;
    OrderBloc bloc{shop.repository(), shop.stock().clock};
};

TEST_F(OrderWindowTest, TheWindowHoldsTheMonthAndTheLastWeekAndReadsNoOtherBill) {
    const QDateTime start = OrderBloc::windowStart(now());
    EXPECT_EQ(start, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    EXPECT_EQ(OrderBloc::windowStart(QDateTime(QDate(2026, 3, 3), QTime(9, 0))), QDateTime(QDate(2026, 2, 24), QTime(0, 0)))
        << "early in a month the last week reaches back into the month before";
    const int reads = readsOf([&] { bloc.add(LoadOrders{}); });
    EXPECT_EQ(idsOf(bloc.state().bills), idsFrom(start));
    EXPECT_EQ(reads, idsFrom(start).size());
    EXPECT_EQ(bloc.state().loadedFrom, start);
    EXPECT_TRUE(bloc.state().hasOlder);
}

TEST_F(OrderWindowTest, OlderDaysComeInAStretchAtATimeAndDaysWithoutBillsAreSkipped) {
    bloc.add(LoadOrders{});
    int stretches = 0;
    while (bloc.state().hasOlder) {
        SCOPED_TRACE(testing::Message() << "stretch " << stretches);
        const QDateTime before = bloc.state().loadedFrom;
        const qsizetype held = bloc.state().bills.size();
        const int reads = readsOf([&] { bloc.add(LoadOlderOrders{}); });
        const QDateTime from = bloc.state().loadedFrom;
        ASSERT_LT(from, before);
        EXPECT_LE(from.daysTo(before), kBillsPerDay + 30 + OrderBloc::kPageDays) << "a stretch reaches its first bill";
        EXPECT_EQ(reads, bloc.state().bills.size() - held) << "only the new stretch is read";
        EXPECT_GT(bloc.state().bills.size(), held) << "a stretch of empty days";
        EXPECT_EQ(idsOf(bloc.state().bills), idsFrom(from));
        ++stretches;
    }
    EXPECT_EQ(idsOf(bloc.state().bills), idsOf(all));
    // The month the shop was closed took no stretch of its own.
    EXPECT_LE(stretches, (kDays - 9 - (kClosedTo - kClosedFrom)) / OrderBloc::kPageDays + 2);
    EXPECT_EQ(readsOf([&] { bloc.add(LoadOlderOrders{}); }), 0);

    // A full load goes back to the window without reading a bill.
    EXPECT_EQ(readsOf([&] { bloc.add(LoadOrders{}); }), 0);
    EXPECT_EQ(idsOf(bloc.state().bills), idsFrom(OrderBloc::windowStart(now())));
}

TEST_F(OrderWindowTest, APickedPeriodIsReadByItselfAndTheNextPickLetsGoOfIt) {
    bloc.add(LoadOrders{});
    const QDateTime windowStart = bloc.state().loadedFrom;
    const auto period = [&](int fromDaysAgo, int toDaysAgo) {
        const QDate today = now().date();
        return BillPeriod{QDateTime(today.addDays(-fromDaysAgo), QTime(0, 0)),
                          QDateTime(today.addDays(-toDaysAgo), QTime(23, 59, 59, 999))};
    };
    const auto idsIn = [&](const BillPeriod& p) {
        QStringList ids;
        for (const Bill& bill : all)
            if (bill.createdAt >= p.from && bill.createdAt <= p.to) ids.append(bill.id);
        return ids;
    };
    const BillPeriod october = period(160, 155);
    const int reads = readsOf([&] { bloc.add(LoadOrderPeriod{october}); });
    EXPECT_EQ(reads, idsIn(october).size());
    EXPECT_EQ(idsOf(bloc.state().bills), idsFrom(windowStart) + idsIn(october));

    const BillPeriod august = period(220, 218);
    bloc.add(LoadOrderPeriod{august});
    EXPECT_EQ(idsOf(bloc.state().bills), idsFrom(windowStart) + idsIn(august));
    // A range ending inside the window reads only its days before it.
    const BillPeriod lateFebruary = period(15, 2);
    const BillPeriod beforeWindow{lateFebruary.from, windowStart.addMSecs(-1)};
    EXPECT_EQ(readsOf([&] { bloc.add(LoadOrderPeriod{lateFebruary}); }), idsIn(beforeWindow).size());
    bloc.add(LoadOrders{});
    EXPECT_EQ(idsOf(bloc.state().bills), idsFrom(windowStart));
}

TEST_F(OrderWindowTest, ASearchAndAScanFindBillsOutsideTheLoadedDaysReadingOnlyThoseFound) {
    bloc.add(LoadOrders{});
    const Bill old = all[all.size() - 12];  // eight months ago
    ASSERT_LT(old.createdAt, bloc.state().loadedFrom);

    int reads = readsOf([&] { bloc.add(SearchOrders{old.billNo.toLower()}); });
    EXPECT_EQ(idsOf(bloc.state().filteredBills), QStringList{old.id});
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(idsOf(bloc.billsNumbered(QStringLiteral("inv%1").arg(old.billNo.mid(4)))), QStringList{old.id})
        << "a scanned code without the separator";

    // The mobile as another form of the number: the newest of that customer's bills, loaded or not.
    const QString mobile = QStringLiteral("+91 ") + old.customerMobile;
    reads = readsOf([&] { bloc.add(SearchOrders{mobile}); });
    QStringList ofMobile;
    for (const Bill& bill : all)
        if (bill.customerMobile == old.customerMobile) ofMobile.append(bill.id);
    EXPECT_EQ(idsOf(bloc.state().filteredBills), ofMobile.mid(0, OrderBloc::kFoundLimit));
    EXPECT_LE(reads, OrderBloc::kFoundLimit);

    // A customer's name finds the bills of their mobile; the loaded ones match as before.
    bloc.add(SearchOrders{old.customerName});
    EXPECT_TRUE(idsOf(bloc.state().filteredBills).contains(ofMobile.mid(0, 150).last()));
    bloc.add(SearchOrders{QStringLiteral("INV-99999")});
    EXPECT_TRUE(bloc.state().filteredBills.isEmpty());
}

TEST_F(OrderWindowTest, WritesAreFollowedByReadingOnlyTheBillsTheyChanged) {
    bloc.add(LoadOrders{});
    const QStringList window = idsOf(bloc.state().bills);
    ASSERT_TRUE(shop.repository().saveBill({.id = "new", .billNo = "INV-NEW", .createdAt = now(), .total = 50}));
    Bill edited = shop.bill(window.last());
    edited.total = 75;
    ASSERT_TRUE(shop.repository().saveBill(edited));
    Bill old = all.last();
    old.total = 1;
    ASSERT_TRUE(shop.repository().saveBill(old));  // long before the window
    shop.bills().deleteKey(billKey(window[1]));

    // The bill deleted is found missing without a read.
    const int reads = readsOf([&] { bloc.add(LoadOrders{.silent = true}); });
    EXPECT_EQ(reads, 3);
    QStringList expected = window;
    expected.prepend("new");
    expected.removeAll(window[1]);
    EXPECT_EQ(idsOf(bloc.state().bills), expected);
    EXPECT_EQ(bloc.state().bills.last().total, 75);

    EXPECT_EQ(readsOf([&] { bloc.add(VoidOrder{QStringLiteral("new")}); }), 3)
        << "the void's look at the bill, its write's at the bill it replaces, and the reload's";
    EXPECT_TRUE(bloc.state().bills.first().isVoided);
}

}  // namespace
}  // namespace morvane
