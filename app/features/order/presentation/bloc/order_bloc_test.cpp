// The order list state holder over a scripted store: loads with and without the loading status,
// the search kept by a silent reload only, a failure's message shown with one state, and a void
// that reloads. Its window, paging and searches over a real store are OrderWindow's.
#include "features/order/presentation/bloc/order_bloc.h"

#include <gtest/gtest.h>

#include <deque>

#include "features/order/domain/order_repository.h"
#include "tests/support/fake_clock.h"

namespace morvane {
namespace {

// Made at the clock's time, inside the window.
Bill billOf(const char* id, const char* billNo, const char* customer = "Walk-in Customer") {
    return {.id = id, .billNo = billNo, .createdAt = QDateTime::fromMSecsSinceEpoch(test::FakeClock().nowMs()),
            .customerName = customer};
}

// The store as the tests script it: loads and voids answer in turn from their queues.
class ScriptedOrders final : public OrderRepository {
public:
    // The last answer in `loads` stays and repeats for further reads. `voids` has no such repeat:
    // a test must queue one answer for each void, as taking the front of an empty deque is
    // undefined.
    std::deque<std::expected<QList<Bill>, Failure>> loads;
    std::deque<std::expected<void, Failure>> voids;
    QStringList voided;

    std::expected<QList<Bill>, Failure> getBills(const BillPeriod&) override {
        auto next = loads.front();
        if (loads.size() > 1) loads.pop_front();
        return next;
    }
    std::expected<void, Failure> voidBill(const QString& id) override {
        voided.append(id);
        auto next = voids.front();
        voids.pop_front();
        return next;
    }

    // With no older bill to report, `hasOlder` stays false and paging back ends at once.
    std::expected<std::optional<QDateTime>, Failure> latestBillBefore(const QDateTime&) override {
        return std::nullopt;
    }
    // The store finds nothing, so searches in these tests show matches among the loaded bills
    // alone.
    std::expected<QList<Bill>, Failure> findBills(const QString&, int) override { return QList<Bill>(); }
    std::expected<Bill, Failure> getBillById(const QString&) override { return unused(); }
    std::expected<CustomerBillDues, Failure> duesOf(const QString&) override { return unused(); }
    std::expected<QList<TopSellerRow>, Failure> soldItems() override { return unused(); }
    std::expected<ListPriceSales, Failure> listPriceSales() override { return unused(); }
    // The listener is dropped, so no write is ever reported. After one successful load the state
    // holder keeps the bills it has, and a reload shows the same list without reading the store.
    void watchBills(std::function<void(const QString&)>) override {}
    std::expected<Bill, Failure> saveBill(const Bill&) override { return unused(); }
    QCoro::Task<std::expected<QString, Failure>> nextBillNo() override { co_return unused(); }
    void commitBillNo(const QString&) override {}
    QCoro::Task<> releaseBillNo(QString) override { co_return; }
    std::expected<Bill, Failure> returnItems(const QString&, const ReturnRequest&, const QString&,
                                             const ReturnOptions&) override {
        return unused();
    }
    QCoro::Task<std::expected<Bill, Failure>> exchangeItems(QString, QString, ReturnRequest, QString,
                                                            std::vector<ExchangeItem>, QString) override {
        co_return unused();
    }

private:
    // Calls a test did not expect return a failure with this text, which then shows up in a
    // message or as a missing bill.
    static std::unexpected<Failure> unused() { return std::unexpected<Failure>(CacheFailure("not scripted")); }
};

class OrderBlocTest : public ::testing::Test {
protected:
    OrderBlocTest() {
        // Copies the state at each signal, so a test can check the whole sequence and not just the
        // last state.
        QObject::connect(&bloc, &OrderBloc::stateChanged, [this] { states.push_back(bloc.state()); });
    }
    std::vector<OrderStatus> statuses() const {
        std::vector<OrderStatus> seen;
        for (const OrderState& state : states) seen.push_back(state.status);
        return seen;
    }
    static std::unexpected<Failure> failure(const char* message) {
        return std::unexpected<Failure>(CacheFailure(QString::fromLatin1(message)));
    }

    // `orders` and `clock` are declared before `bloc`, which holds references to them: members are
    // built in this order and destroyed in reverse.
    ScriptedOrders orders;
    test::FakeClock clock;
    OrderBloc bloc{orders, clock};
    std::vector<OrderState> states;
};

TEST_F(OrderBlocTest, AFullLoadShowsLoadingAndClearsTheSearchASilentOneKeepsIt) {
    const QList<Bill> bills{billOf("b2", "INV-2", "Asha"), billOf("b1", "INV-1", "Ravi")};
    // One answer is enough for all three loads, as the later two work on the bills in memory.
    orders.loads = {bills};
    bloc.add(LoadOrders{});
    bloc.add(SearchOrders{QStringLiteral("  ASHA ")});
    // The query is trimmed and lower-cased before it is stored, so "  ASHA " is kept as "asha" and
    // finds "Asha".
    EXPECT_EQ(bloc.state().searchQuery, "asha");
    EXPECT_EQ(bloc.state().filteredBills, QList<Bill>{bills[0]});

    bloc.add(LoadOrders{.silent = true});
    EXPECT_EQ(bloc.state().filteredBills, QList<Bill>{bills[0]}) << "a reload after a sync keeps the search";
    bloc.add(LoadOrders{});
    EXPECT_EQ(bloc.state().searchQuery, "");
    EXPECT_EQ(bloc.state().filteredBills, bills);
    // The full loads give two states each, loading and loaded. The search and the silent load give
    // one each and repeat the status already shown: 2 + 1 + 1 + 2 = 6.
    EXPECT_EQ(statuses(), (std::vector{OrderStatus::loading, OrderStatus::loaded, OrderStatus::loaded,
                                       OrderStatus::loaded, OrderStatus::loading, OrderStatus::loaded}));
}

TEST_F(OrderBlocTest, AFailedLoadShowsItsMessageWithOneStateOnlyAndTheNextLoadTriesAgain) {
    // A failed first read leaves nothing loaded, so the second load goes to the store again and
    // gets the second answer, even though it is silent.
    orders.loads = {failure("disk full"), QList<Bill>{billOf("b1", "INV-1")}};
    bloc.add(LoadOrders{});
    EXPECT_EQ(bloc.state().status, OrderStatus::error);
    EXPECT_EQ(bloc.state().message, "disk full");
    EXPECT_TRUE(bloc.state().bills.isEmpty());

    bloc.add(SearchOrders{QStringLiteral("inv")});
    // A message belongs to the one state that reported it; the search builds a new state without
    // it.
    EXPECT_EQ(bloc.state().message, std::nullopt);
    EXPECT_EQ(bloc.state().status, OrderStatus::error) << "a search leaves the status";
    bloc.add(LoadOrders{.silent = true});
    EXPECT_EQ(bloc.state().status, OrderStatus::loaded);
    EXPECT_EQ(bloc.state().bills.size(), 1);
}

TEST_F(OrderBlocTest, AVoidReloadsOnSuccessAndOnlyReportsOnFailure) {
    orders.loads = {QList<Bill>{billOf("b1", "INV-1")}};
    orders.voids = {std::expected<void, Failure>{}, failure("Bill is already voided"),
                    failure("Bill is already voided")};
    bloc.add(LoadOrders{});
    bloc.add(SearchOrders{QStringLiteral("inv")});
    // Drops the states of the load and the search, so that the counts below cover the voids alone.
    states.clear();

    bloc.add(VoidOrder{QStringLiteral("b1")});
    // A void reloads with the loading status shown, unlike a silent reload, yet keeps the search
    // as a silent one does.
    EXPECT_EQ(statuses(), (std::vector{OrderStatus::loading, OrderStatus::loaded}));
    EXPECT_EQ(bloc.state().searchQuery, "inv") << "the search the box still shows stays in force";

    states.clear();
    bloc.add(VoidOrder{QStringLiteral("b1")});
    bloc.add(VoidOrder{QStringLiteral("b1")});
    // Failed voids emit one state each and do not reload. The second state equals the first, so
    // this fails if equal states are held back.
    ASSERT_EQ(states.size(), 2u) << "the same failure twice is told twice";
    EXPECT_EQ(states[1].message, "Bill is already voided");
    // The failure changes the message only: the list stays loaded and usable.
    EXPECT_EQ(states[1].status, OrderStatus::loaded);
    EXPECT_EQ(orders.voided, (QStringList{"b1", "b1", "b1"}));
}

TEST_F(OrderBlocTest, DeleteDoesNothing) {
    bloc.add(DeleteOrder{});
    // The event is accepted but emits no state, not even a repeat of the current one.
    EXPECT_TRUE(states.empty());
}

TEST(OrderBlocFilter, FindsBillsByNumberCustomerMobileWaiterTableOrTender) {
    Bill upi = billOf("b1", "INV-0007", "");
    upi.customerName = QString();
    // The amount alone makes the bill's settlement summary name the tender, which is what the
    // query "upi ₹" finds.
    upi.upiAmount = 120;
    Bill dineIn = billOf("b2", "INV-0008", "Meera Iyer");
    dineIn.customerMobile = QStringLiteral("98765 43210");
    dineIn.waiterName = QStringLiteral("Sunil");
    dineIn.tableLabel = QStringLiteral("Table 4");
    Bill split = billOf("b3", "INV-0009", "");
    split.paymentMethod = PaymentMethod::split;
    const QList<Bill> bills{upi, dineIn, split};
    // Found ids are compared in the order of the input, which filtering keeps. The query "5 432"
    // matches across the space in "98765 43210", as the mobile number is searched just as it is
    // stored.
    const struct {
        const char* query;
        QStringList ids;
    } cases[] = {
        {"", {"b1", "b2", "b3"}}, {"0007", {"b1"}},        {"meera", {"b2"}}, {"5 432", {"b2"}},
        {"sunil", {"b2"}},        {"table 4", {"b2"}},     {"upi ₹", {"b1"}}, {"split", {"b3"}},
        {"inv-000", {"b1", "b2", "b3"}}, {"nobody", {}},
    };
    for (const auto& [query, ids] : cases) {
        SCOPED_TRACE(query);
        QStringList found;
        // The rupee sign is not Latin-1, so the query has to be read as UTF-8.
        for (const Bill& bill : OrderBloc::filterBills(bills, QString::fromUtf8(query))) found.append(bill.id);
        EXPECT_EQ(found, ids);
    }
}

}  // namespace
}  // namespace morvane
