// A restaurant's counter serving tables through the program's own start, floor, table order,
// kitchen tickets and sale engine, for a crash test to kill at any change of its files:
//
//   table_crash_child <home> <secure store file> <stop before> <seed> <actions> [<unsynced file> [<power cuts>]]
//
// It starts the program on the shop in <home> (its secure store's entries read from the file),
// then takes up to <actions> actions picked by <seed> on the floor as it finds it: opens a free
// table, orders one to three of the shop's products on an open table (through the cart, saved
// into the session by the table order bridge), sends a table's new items to the kitchen, merges
// one open table into another, or bills an open table in cash. Each action opens the table's
// order into the cart as the floor screen does, and lets it go after. No back office is reached:
// bill numbers and tokens are the counter's own. Just before its nth change of a file (<stop
// before>; 0 for none), counted from the start, it says "stopped" and waits for its SIGKILL. It
// tells its parent, one line each, tab separated:
//
//   started  <changes so far>
//   doing    <action> <session ids it touches> ...     before an action
//   opened   <session> <table>
//   saved    <session> <product> <quantity> ...        the session's order as the table's cart shows it
//   kot      <session> <ticket id> <token> <day>
//   merged   <kept session> <other session> <product> <quantity> ...   the kept session's order
//   billed   <session> <bill id> <bill number> <product> <quantity> ...   once the bill shows as saved
//   done-action <changes so far>                       after an action
//   stopped  <synced lengths>                          then nothing more
//   done     <synced lengths>                          after the last action and the program's stop
//
// The synced lengths (as syncedLengthsText writes them) are each file's length at its last sync,
// from which the parent models a power cut. <unsynced file> holds the lengths an earlier process
// left, for files whose tails that process wrote and no one has synced since; <power cuts> how
// many cuts the files went through, each followed by a start of the system.
#include <QApplication>
#include <QDate>
#include <QMainWindow>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/product/data/product_model.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "main.h"
#include "tests/support/crash_child.h"
#include "tests/support/memory_secure_store.h"

namespace {

using namespace morvane;

void say(const std::string& line) { test::sayToParent(line); }

[[noreturn]] void fail(const QString& why) { test::failChild("table_crash_child", why); }

std::string text(const QString& value) { return value.toStdString(); }

// Runs the event loop until the task has ended, as the screens that start these tasks do.
template <class T>
T await(QCoro::Task<T> task) {
    std::optional<T> result;
    auto run = [&]() -> QCoro::Task<> { result = co_await std::move(task); };
    run();
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 60'000)) fail(QStringLiteral("a step did not end"));
    return std::move(*result);
}

void await(QCoro::Task<> task) {
    bool ended = false;
    auto run = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        ended = true;
    };
    run();
    if (!QTest::qWaitFor([&] { return ended; }, 60'000)) fail(QStringLiteral("a step did not end"));
}

// The order of a session as product and quantity, in product order.
std::string orderOf(const std::map<QString, double>& quantities) {
    std::string said;
    for (const auto& [product, quantity] : quantities) said += '\t' + text(product) + '\t' + std::to_string(quantity);
    return said;
}

std::string orderOf(const TableSession& session) {
    std::map<QString, double> quantities;
    for (const TableOrderLine& line : session.lines) quantities[line.productId] += line.quantity;
    return orderOf(quantities);
}

std::map<QString, double> quantitiesOf(const QList<CartItem>& cart) {
    std::map<QString, double> quantities;
    for (const CartItem& line : cart) quantities[line.product.id] += line.quantity;
    return quantities;
}

class Waiter {
public:
    Waiter(RestaurantBloc& floor, TableOrderBridge& bridge, BillingBloc& billing, const KotOperations& kitchen,
           std::vector<Product> menu, std::mt19937& random)
        : m_floor(floor), m_bridge(bridge), m_billing(billing), m_kitchen(kitchen), m_menu(std::move(menu)),
          m_random(random) {}

    void act() {
        const std::vector<const TableSession*> open = openSessions(false);
        const std::vector<const TableSession*> ordered = openSessions(true);
        const int pick = between(1, 10);
        if (open.empty() || pick <= 2) return openATable();
        if (pick <= 4 || ordered.empty()) return order(any(open).id);
        if (pick <= 6) return sendToKitchen(any(ordered).id);
        if (pick == 7 && open.size() >= 2) {
            const TableSession& kept = any(open);
            const TableSession* other = &any(open);
            while (other->id == kept.id) other = &any(open);
            return merge(kept, *other);
        }
        bill(any(ordered).id);
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, std::max(low, high))(m_random); }

    // The open sessions, only those with an order when `ordered`.
    std::vector<const TableSession*> openSessions(bool ordered) const {
        std::vector<const TableSession*> open;
        for (const TableSession& session : m_floor.state().sessions)
            if (session.status == TableSessionStatus::open && (!ordered || !session.lines.isEmpty()))
                open.push_back(&session);
        return open;
    }
    const TableSession& any(const std::vector<const TableSession*>& sessions) {
        return *sessions[std::size_t(between(0, int(sessions.size()) - 1))];
    }
    const TableSession& stored(const QString& id) const {
        const TableSession* session = m_floor.state().sessionById(id);
        if (!session) fail(QStringLiteral("the floor lost the session ") + id);
        return *session;
    }

    // The table's order in the cart, as the floor screen opens it.
    void openOrder(QString sessionId) {
        m_billing.add(ClearCartEvent{});
        await(m_bridge.openSession(stored(sessionId)));
    }
    void letGo() {
        m_bridge.clearActive();
        m_billing.add(ClearCartEvent{});
    }

    void openATable() {
        std::vector<const DiningTable*> free;
        for (const DiningTable& table : m_floor.state().tables)
            if (table.status == TableStatus::available) free.push_back(&table);
        if (free.empty()) return;
        const QString tableId = free[std::size_t(between(0, int(free.size()) - 1))]->id;
        say("doing\topen\t" + text(tableId));
        m_floor.add(StartTableSession{tableId, between(1, 6), QStringLiteral("Ravi")});
        const std::optional<QString>& opened = m_floor.state().lastOpenedSessionId;
        if (!opened || stored(*opened).tableId != tableId) fail(QStringLiteral("the table did not open"));
        say("opened\t" + text(*opened) + '\t' + text(tableId));
    }

    void order(QString sessionId) {
        say("doing\torder\t" + text(sessionId));
        openOrder(sessionId);
        std::vector<Product> menu = m_menu;
        std::shuffle(menu.begin(), menu.end(), m_random);
        const int lines = between(1, std::min<int>(3, int(menu.size())));
        std::map<QString, double> ordered = quantitiesOf(m_billing.state().cartItems);
        for (int i = 0; i < lines; ++i) {
            const double quantity = between(1, 3);
            ordered[menu[std::size_t(i)].id] += quantity;
            m_billing.add(AddProductToCartEvent{.product = menu[std::size_t(i)], .quantity = quantity,
                                                .beyondStock = true});
        }
        // The waiter sees the order once the table's cart shows it, before anything leaves the
        // screen: that is the order the next start must hold.
        if (!QTest::qWaitFor([&] { return quantitiesOf(m_billing.state().cartItems) == ordered; }, 60'000))
            fail(QStringLiteral("the cart did not take the order"));
        say("saved\t" + text(sessionId) + orderOf(ordered));
        await(m_bridge.flushPendingSave());
        letGo();
    }

    void sendToKitchen(QString sessionId) {
        say("doing\tkot\t" + text(sessionId));
        const KotSendResult sent = await(m_kitchen.sendAndPrint(m_floor, sessionId, std::nullopt));
        if (sent.kot)
            say("kot\t" + text(sessionId) + '\t' + text(sent.kot->id) + '\t' + text(stored(sessionId).tokenNo) + '\t' +
                text(QDate::currentDate().toString(Qt::ISODate)));
    }

    void merge(const TableSession& kept, const TableSession& other) {
        // Copied: the floor's state changes under the references once the merge is handled.
        const QString keptId = kept.id, otherId = other.id;
        const QString keptTable = kept.tableId, otherTable = other.tableId;
        say("doing\tmerge\t" + text(keptId) + '\t' + text(otherId));
        m_floor.add(MergeTables{keptTable, otherTable});
        if (stored(otherId).status != TableSessionStatus::cancelled) fail(QStringLiteral("the tables were not merged"));
        say("merged\t" + text(keptId) + '\t' + text(otherId) + orderOf(stored(keptId)));
    }

    void bill(QString sessionId) {
        say("doing\tbill\t" + text(sessionId));
        openOrder(sessionId);
        if (m_billing.state().cartItems.isEmpty()) return letGo();
        await(m_bridge.flushPendingSave());
        m_billing.add(CompleteBillEvent{});
        if (!QTest::qWaitFor([&] { return !m_billing.isSaving(); }, 60'000)) fail(QStringLiteral("the save did not end"));
        const BillingState& state = m_billing.state();
        if (!state.billCompleted || !state.lastCompletedBill)
            fail(QStringLiteral("the table was not billed: ") + state.error.value_or(QString()));
        const Bill& bill = *state.lastCompletedBill;
        std::map<QString, double> lines;
        for (const BillLineItem& item : bill.items) lines[item.productId] += item.quantity;
        std::string said = "billed\t" + text(sessionId) + '\t' + text(bill.id) + '\t' + text(bill.billNo);
        for (const auto& [product, quantity] : lines) said += '\t' + text(product) + '\t' + std::to_string(quantity);
        say(said);
        m_billing.add(ClearCartEvent{});
    }

    RestaurantBloc& m_floor;
    TableOrderBridge& m_bridge;
    BillingBloc& m_billing;
    const KotOperations& m_kitchen;
    std::vector<Product> m_menu;
    std::mt19937& m_random;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing answers there: every call to the back office fails at once, on this computer.
    qputenv("MORVANE_SERVER_URL", "http://127.0.0.1:9");
    QApplication application(argc, argv);
    if (argc < 6) {
        std::fputs(
            "usage: table_crash_child <home> <secure store file> <stop before> <seed> <actions> "
            "[<unsynced file> [<power cuts>]]\n",
            stderr);
        return 2;
    }
    test::MemorySecureStore store;
    store.loadFrom(QString::fromLocal8Bit(argv[2]));
    const auto disk = test::crashChildDisk(argv[3], argc > 6 ? argv[6] : nullptr, argc > 7 ? argv[7] : nullptr);
    std::mt19937 random(static_cast<std::mt19937::result_type>(std::strtoull(argv[4], nullptr, 10)));
    const int actions = std::atoi(argv[5]);

    test::NoWindow channel;
    RunningApp app;  // outlives the window, whose screens stand on it
    {
        QMainWindow window;
        if (!startApp(app, window, channel, {{}, store, QString::fromLocal8Bit(argv[1]), disk}))
            fail(QStringLiteral("the program did not start"));
        RestaurantBloc& floor = app.holders()->restaurantBloc();
        if (!floor.state().loaded) fail(QStringLiteral("the floor did not load"));
        say("started\t" + std::to_string(disk->changes()));

        std::vector<Product> menu;
        for (const std::shared_ptr<ProductModel>& model : StowboxDatabase::productBox().values())
            menu.push_back(model->toEntity());
        if (menu.empty()) fail(QStringLiteral("the shop has no products"));
        Waiter waiter(floor, sl().get<TableOrderBridge>(), sl().get<BillingBloc>(), sl().get<KotOperations>(),
                      menu, random);
        for (int action = 0; action < actions; ++action) {
            waiter.act();
            // What the action left for the next turn: the activity log's store, the compactions.
            QCoreApplication::processEvents();
            say("done-action\t" + std::to_string(disk->changes()));
        }
    }
    app.stop();
    say("done\t" + test::syncedLengthsText(disk->synced()));
    // The program is down: the process goes without taking the rest of the toolkit down.
    std::_Exit(0);
}
