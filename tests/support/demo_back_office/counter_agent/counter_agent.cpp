/*
 * Turns bytes from standard input into commands, runs them one at a time and writes each answer
 * before the next command starts. Input is cut at line breaks and queued, and one coroutine
 * empties the queue, choosing a handler by the command's "do" name. Handlers that change data go
 * through the repositories and services, while the state report reads most of its records straight
 * from the database boxes. The restaurant floor is made on first need and then shared by the
 * ticket, floor and state commands. Certificate questions collect on the side while a command runs
 * and leave with its answer.
 */
#include "tests/support/demo_back_office/counter_agent/counter_agent.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QUuid>

#include <qcoro/qcorotimer.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "core/app_services.h"
#include "core/billing/gst_pricing_settings.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/push/notification_inbox.h"
#include "core/service_locator.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/customer/domain/customer_repository.h"
#include "features/expense/data/expense_model.h"
#include "features/expense/domain/expense_repository.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/order/data/bill_model.h"
#include "features/order/domain/order_repository.h"
#include "features/product/data/product_model.h"
#include "features/product/domain/product_repository.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/domain/supplier_repository.h"
#include "features/settings/presentation/settings_routes.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/shop/domain/shop_repository.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/scripted_kot_printing.h"

namespace morvane::demo {

namespace {

// A missing key gives an empty string. A value that is there but is not a string makes value()
// throw, which runQueue turns into an error answer.
QString textOf(const nlohmann::ordered_json& command, const char* key) {
    return QString::fromStdString(command.value(key, std::string()));
}

// An address where no server answers: the counter's network is down.
constexpr const char* kNowhere = "http://127.0.0.1:9";

}  // namespace

// Only references to the services, the repositories and the timers are kept, so all of them must
// outlive the agent. The server address is copied, because "online" needs it again after "offline"
// has replaced it.
CounterAgent::CounterAgent(AppServices& services, Stores stores, test::FakeTimerSource& timers, QByteArray serverUrl)
    : m_services(services), m_stores(stores), m_timers(timers), m_serverUrl(std::move(serverUrl)) {}

// Defined here because the header only forward-declares RestaurantBloc, and the unique_ptr holding
// it needs the complete type to delete it.
CounterAgent::~CounterAgent() = default;

// Returns at once: the reading happens in the notifier's callback, so an event loop must run for
// commands to arrive.
void CounterAgent::listen() {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(input, &QSocketNotifier::activated, this, [this, input] {
        char buffer[4096];
        // One read may bring part of a line or several lines, so the raw bytes go to take(), which
        // finds the line ends.
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero means the input was closed and a negative count means the read failed; both end the
        // program's event loop.
        if (count <= 0) {
            // A closed input stays readable, so the notifier would keep firing if it were left on.
            input->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        take(QByteArray(buffer, static_cast<qsizetype>(count)));
    });
}

// Holds an unfinished line back until its end arrives. With "A\nB" received, A is handled now and
// B stays in m_pending; a later "C\n" completes it as BC.
void CounterAgent::take(const QByteArray& bytes) {
    m_pending += bytes;
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        // With exceptions turned off, a malformed line parses to a discarded value. That is not an
        // object, so the line is dropped without an answer, as are blank lines and JSON values of
        // other types.
        Json command = Json::parse(line.constBegin(), line.constEnd(), nullptr, false);
        if (command.is_object()) m_commands.push_back(std::move(command));
    }
    // While a command waits on something, new input can arrive here. The loop already running will
    // reach it in the queue; a second loop would interleave two commands and mix up their answers
    // and questions.
    if (!m_running) runQueue();
}

// The task starts running when called, and take() does not wait for it. Everything it needs across
// a suspension is therefore held in its own frame or in members.
QCoro::Task<> CounterAgent::runQueue() {
    m_running = true;
    while (!m_commands.empty()) {
        // Taken out of the queue before it runs, because take() may append to the queue while the
        // command is suspended.
        Json command = std::move(m_commands.front());
        m_commands.pop_front();
        Json answer;
        try {
            answer = co_await run(std::move(command));
        } catch (const std::exception& error) {
            // A failure that is thrown, such as a JSON value of the wrong type, becomes this
            // command's answer, and the loop goes on to the next one.
            answer = {{"error", error.what()}};
        }
        // The exchange leaves an empty list behind, so a question is told once. It is added to
        // error answers too, and the key is left out when nothing was asked.
        if (!m_asked.empty()) answer["asked"] = std::exchange(m_asked, Json::array());
        // dump() without an indent writes no line breaks and escapes those inside strings, so an
        // answer always fills exactly one line.
        std::fputs((answer.dump() + "\n").c_str(), stdout);
        std::fflush(stdout);  // read by the test line by line
    }
    m_running = false;
}

// The question is recorded before it is decided, so refused ones are reported as well. Until a
// "trust" command has given a fingerprint, the answer is no to every certificate.
QCoro::Task<bool> CounterAgent::answerTrustQuestion(ServerTrust::Question question) {
    m_asked.push_back({{"fingerprint", question.fingerprint.toStdString()}, {"replacing", question.replacing.toStdString()}});
    co_return !m_trustedFingerprint.isEmpty() && question.fingerprint == m_trustedFingerprint;
}

// Failures that handlers expect come back as an object with "error"; thrown ones pass through to
// runQueue. The handlers taking the command by reference finish without suspending, while sell and
// sendKot get their own copy because they wait midway.
QCoro::Task<CounterAgent::Json> CounterAgent::run(Json command) {
    const std::string what = command.value("do", std::string());
    if (what == "product") co_return addProduct(command);
    if (what == "price") co_return changePrice(command);
    if (what == "sale") co_return co_await sell(std::move(command));
    if (what == "offline") {
        // Going offline changes only the address in the environment. No service is told, and
        // "online" puts back the address given at construction.
        qputenv("MORVANE_SERVER_URL", kNowhere);
        co_return Json{{"ok", true}};
    }
    if (what == "online") {
        qputenv("MORVANE_SERVER_URL", m_serverUrl);
        co_return Json{{"ok", true}};
    }
    if (what == "peers") {
        co_await m_services.sync.pullFromPeers();
        co_return Json{{"ok", true}};
    }
    if (what == "floor") {
        // The pull comes first so that the reload shows what it brought. The reload also makes the
        // floor if there is none yet, and from then on "state" reports tokens.
        co_await m_services.sync.pullFloorFromPeers();
        co_await reloadFloor();
        co_return Json{{"ok", true}};
    }
    if (what == "sync") {
        const SyncResult result = co_await m_services.sync.syncNow({.force = true});
        // A sync that fails without throwing is still a normal answer, with "ok" false and the
        // reason in "message".
        co_return Json{{"ok", result.ok}, {"message", result.message.toStdString()}};
    }
    if (what == "enter") {
        // As the sign-in enters the shop; with "startup", the start-up's sync after it.
        std::optional<nlohmann::ordered_json> shop;
        // Without a "shop" key the optional stays empty, which is different from passing an empty
        // map.
        if (command.contains("shop")) shop = command["shop"];
        co_await m_services.openShop.enter(std::move(shop), std::nullopt, false);
        if (!command.value("startup", false)) co_return Json{{"ok", true}};
        // The server is preferred only when this counter holds no products, as judged after the
        // shop has been entered. With even one product stored, preferServer is false.
        const SyncResult result = co_await m_services.sync.syncNow(
            {.force = true, .preferServer = StowboxDatabase::productBox().isEmpty()});
        co_return Json{{"ok", result.ok}, {"message", result.message.toStdString()}};
    }
    if (what == "shop") co_return editShop(command);
    if (what == "customer" || what == "collect" || what == "expense" || what == "supplier")
        co_return addParty(what, command);
    if (what == "delete") co_return remove(command);
    if (what == "settings") co_return switchSettings(command);
    if (what == "rhythm") {
        m_services.sync.startPeriodicSync();
        co_return Json{{"ok", true}};
    }
    if (what == "pass") co_return co_await pass(command.value("ms", std::int64_t{0}));
    if (what == "trust") {
        // Leaving out the fingerprint stores an empty one, which makes the agent refuse every
        // certificate again.
        m_trustedFingerprint = textOf(command, "fingerprint");
        co_return Json{{"ok", true}};
    }
    if (what == "kot") co_return co_await sendKot(std::move(command));
    if (what == "state") co_return co_await state();
    co_return Json{{"error", "no such command: " + what}};
}

// The stock figure is not put on the product itself but recorded as an opening movement, so the
// product must exist first. If the movement fails, the error is answered and the product stays
// added. Without "stock" the movement has quantity 0.
CounterAgent::Json CounterAgent::addProduct(const Json& command) {
    const Product product{.id = textOf(command, "id"), .name = textOf(command, "name"),
                          .price = command.value("price", 0.0)};
    if (const auto added = m_stores.products.addProduct(product); !added) return {{"error", added.error().message.toStdString()}};
    const auto opened = m_stores.inventory.createMovement(
        {.productId = product.id, .type = StockMovementType::opening, .quantity = command.value("stock", 0.0)});
    if (!opened) return {{"error", opened.error().message.toStdString()}};
    return {{"ok", true}};
}

CounterAgent::Json CounterAgent::changePrice(const Json& command) {
    const std::shared_ptr<ProductModel> stored =
        StowboxDatabase::productBox().get(stowbox::Key(textOf(command, "id").toStdString()));
    if (!stored) return {{"error", "no such product"}};
    // Working on a copy keeps the other fields as they are and leaves the box's shared object
    // untouched until the repository makes the update. A missing "price" sets the price to 0.
    Product changed = *stored;
    changed.price = command.value("price", 0.0);
    if (const auto updated = m_stores.products.updateProduct(changed); !updated)
        return {{"error", updated.error().message.toStdString()}};
    return {{"ok", true}};
}

// Follows a fixed order: get the next number, build the bill, save it, move the stock, then commit
// the number. Each step returns its error at once, so the later ones do not run.
QCoro::Task<CounterAgent::Json> CounterAgent::sell(Json command) {
    const std::expected<QString, Failure> number = co_await m_stores.orders.nextBillNo();
    if (!number) co_return Json{{"error", number.error().message.toStdString()}};
    Bill bill{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
              .billNo = *number,
              .createdAt = QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch())};
    QList<SaleStockLine> stock;
    for (const Json& item : command.value("items", Json::array())) {
        const QString id = textOf(item, "id");
        const double qty = item.value("qty", 0.0);
        const std::shared_ptr<ProductModel> product = StowboxDatabase::productBox().get(stowbox::Key(id.toStdString()));
        // Items are checked while the bill is still only in memory, so an unknown product ends the
        // sale with nothing saved and no stock moved.
        if (!product) co_return Json{{"error", "no such product: " + id.toStdString()}};
        // Name and price are copied from the product as it is now, so the bill line does not
        // depend on later changes to the product.
        bill.items.append({.productId = id, .name = product->name, .price = product->price, .quantity = qty});
        bill.subtotal += product->price * qty;
        stock.append({.productId = id, .quantity = qty});
    }
    // The sale is paid fully in cash, with no tax or rounding added here. Two items at 50 and one
    // at 30 give 130 as subtotal, total and cash amount.
    bill.total = bill.cashAmount = bill.subtotal;
    if (const auto saved = m_stores.orders.saveBill(bill); !saved) co_return Json{{"error", saved.error().message.toStdString()}};
    if (const auto moved = m_stores.inventory.applySale(true, bill.billNo, stock); !moved)
        co_return Json{{"error", moved.error().message.toStdString()}};
    // Comes last, so a sale that failed on the way leaves its number uncommitted.
    m_stores.orders.commitBillNo(bill.billNo);
    co_return Json{{"ok", true}, {"id", bill.id.toStdString()}, {"bill_no", bill.billNo.toStdString()}};
}

// Starts from the stored shop and changes only the keys that are present. An empty "footer"
// therefore clears the footer, while leaving the key out keeps it.
CounterAgent::Json CounterAgent::editShop(const Json& command) {
    std::expected<Shop, Failure> shop = m_stores.shop.getShop();
    if (!shop) return {{"error", shop.error().message.toStdString()}};
    if (command.contains("name")) shop->name = textOf(command, "name");
    if (command.contains("footer")) shop->footerText = textOf(command, "footer");
    if (const auto updated = m_stores.shop.updateShop(*shop); !updated)
        return {{"error", updated.error().message.toStdString()}};
    return {{"ok", true}};
}

// Handles four commands that share the same way of reporting failure. Whatever is not a customer,
// collection or expense is treated as a supplier, so run() must pass only those four names.
CounterAgent::Json CounterAgent::addParty(const std::string& what, const Json& command) {
    const auto failed = [](const Failure& failure) { return Json{{"error", failure.message.toStdString()}}; };
    if (what == "customer") {
        const auto saved = m_stores.customers.upsert({.id = textOf(command, "id"),
                                                      .name = textOf(command, "name"),
                                                      .mobile = textOf(command, "mobile"),
                                                      .openingDue = command.value("due", 0.0)});
        return saved ? Json{{"ok", true}} : failed(saved.error());
    }
    if (what == "collect") {
        const auto paid = m_stores.customers.collectAgainstDues(textOf(command, "customer"), textOf(command, "mobile"),
                                                                QString(), QStringLiteral("cash"),
                                                                command.value("amount", 0.0));
        // The payment's id is made by the repository, so it is answered here for a later "delete"
        // of kind "payment" to name.
        return paid ? Json{{"ok", true}, {"id", paid->id.toStdString()}} : failed(paid.error());
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (what == "expense") {
        const Expense expense{.id = textOf(command, "id"),
                              .title = textOf(command, "title"),
                              .amount = command.value("amount", 0.0),
                              .date = now,
                              .createdAt = now};
        // The repository has separate calls for adding and updating, so the box decides which one
        // applies. The same id sent with 100 and then with 150 is added first and updated the
        // second time; both times the dates are set to now.
        const bool stored = StowboxDatabase::expenseBox().containsKey(stowbox::Key(expense.id.toStdString()));
        const auto saved = stored ? m_stores.expenses.update(expense) : m_stores.expenses.add(expense);
        return saved ? Json{{"ok", true}} : failed(saved.error());
    }
    const auto saved =
        m_stores.suppliers.add({.id = textOf(command, "id"), .name = textOf(command, "name"), .createdAt = now});
    return saved ? Json{{"ok", true}} : failed(saved.error());
}

CounterAgent::Json CounterAgent::remove(const Json& command) {
    const std::string kind = command.value("kind", std::string());
    const QString id = textOf(command, "id");
    // Starts out as a success, which is why an unknown kind must return on its own below and not
    // fall through to the check.
    std::expected<void, Failure> removed;
    if (kind == "product") removed = m_stores.products.deleteProduct(id);
    else if (kind == "payment") removed = m_stores.customers.deletePayment(id);
    else if (kind == "expense") removed = m_stores.expenses.remove(id);
    else if (kind == "supplier") removed = m_stores.suppliers.remove(id);
    else return {{"error", "no such kind: " + kind}};
    if (!removed) return {{"error", removed.error().message.toStdString()}};
    return {{"ok", true}};
}

// Applies the switches one after another and leaves those not named alone. A value that is not a
// boolean throws: with "gst" true and "stock" 1, GST is already switched when the error is
// answered.
CounterAgent::Json CounterAgent::switchSettings(const Json& command) {
    BusinessProfileSettings& profile = m_services.businessProfile;
    const SwitchTileStores switches = appSwitchStores(profile);
    // The contains() check is required, because reading a missing key from a const JSON object is
    // undefined behaviour.
    if (command.contains("gst")) profile.setFlag({.gst = command["gst"].get<bool>()});
    if (command.contains("inclusive")) setGstInclusive(profile, command["inclusive"].get<bool>());
    if (command.contains("round_off")) switches.setRoundOff(command["round_off"].get<bool>());
    if (command.contains("stock")) switches.setTracksStock(command["stock"].get<bool>());
    if (command.contains("print_after_save")) switches.setPrintAfterSave(command["print_after_save"].get<bool>());
    // settings() does not report this switch, so "state" shows the other five only.
    if (command.contains("token")) profile.setFlag({.token = command["token"].get<bool>()});
    return {{"ok", true}};
}

CounterAgent::Json CounterAgent::inbox() {
    // The inbox is a shared instance, and it is asked to load before its items are read.
    NotificationInbox::instance().ensureLoaded();
    Json notices = Json::array();
    for (const AppNotice& notice : NotificationInbox::instance().items())
        notices.push_back({{"title", notice.title.toStdString()}, {"body", notice.body.toStdString()}});
    return notices;
}

// Read from the stores at each call and not remembered from switchSettings, so the answer shows
// what the counter really holds, including changes that did not come from a command.
CounterAgent::Json CounterAgent::settings() const {
    const SwitchTileStores switches = appSwitchStores(m_services.businessProfile);
    return {{"gst", m_services.businessProfile.gstOnBills()},
            {"inclusive", GstPricingSettings::inclusive()},
            {"round_off", switches.roundOff()},
            {"stock", switches.tracksStock()},
            {"print_after_save", switches.printAfterSave()}};
}

// The floor is created once and the same one is reloaded afterwards. Its existence is also what
// tells state() that there are tokens to read.
QCoro::Task<> CounterAgent::reloadFloor() {
    if (!m_floor) m_floor = sl().create<RestaurantBloc>();
    // What the other counters' floors brought since, as the program's floor listener reloads it.
    RestaurantEvent load = LoadRestaurantFloor{};
    co_await m_floor->request(std::move(load));
}

// Plays the order screen's steps as requests to the floor, reading the floor's state again after
// each one. An error midway does not undo earlier steps: a table opened for an unknown item stays
// open.
QCoro::Task<CounterAgent::Json> CounterAgent::sendKot(Json command) {
    co_await reloadFloor();
    const QString tableId = textOf(command, "table");
    const DiningTable* table = m_floor->state().tableById(tableId);
    if (!table) co_return Json{{"error", "no such table: " + tableId.toStdString()}};
    // A table counts as free both when it has no session id and when that id is empty.
    if (!table->activeSessionId || table->activeSessionId->isEmpty()) {
        StartTableSession session;
        session.tableId = tableId;
        RestaurantEvent start = session;
        co_await m_floor->request(std::move(start));
    }
    // Looked up again because the table pointer above came from the state before the request,
    // which may since have been replaced.
    const std::optional<QString> sessionId = m_floor->state().tableById(tableId)->activeSessionId;
    const TableSession* open = sessionId ? m_floor->state().sessionById(*sessionId) : nullptr;
    if (!open) co_return Json{{"error", "the table did not open"}};

    const std::shared_ptr<ProductModel> product =
        StowboxDatabase::productBox().get(stowbox::Key(textOf(command, "item").toStdString()));
    if (!product) co_return Json{{"error", "no such product"}};
    // The update carries a whole session, so the new line is added to a copy that keeps the lines
    // already ordered.
    TableSession ordered = *open;
    // Each line gets a fresh id, so ordering the same item twice gives two lines of quantity 1,
    // not one line of 2.
    ordered.lines.append({.lineId = QUuid::createUuid().toString(QUuid::WithoutBraces), .productId = product->id,
                          .name = product->name,
                          .price = product->price,
                          .quantity = 1,
                          .category = product->category});
    RestaurantEvent update = UpdateTableSession{ordered};
    co_await m_floor->request(std::move(update));

    const KotSendResult sent = co_await sl().get<KotOperations>().sendAndPrint(*m_floor, ordered.id, std::nullopt);
    if (sent.error) co_return Json{{"error", sent.error->toStdString()}};
    // The cast holds only because main registers ScriptedKotPrinting as the KotPrinting service.
    const auto& kitchen = static_cast<const test::ScriptedKotPrinting&>(sl().get<KotPrinting>());
    // The newest ticket is the one just sent. With no ticket, or one without a token, the printed
    // token is empty.
    const QString printed = kitchen.tickets.isEmpty() ? QString() : kitchen.tickets.last().tokenNo.value_or(QString());
    // The session is fetched once more, since its token may have been set while sending. Answering
    // it next to the printed one lets the caller compare the two.
    const TableSession* after = m_floor->state().sessionById(ordered.id);
    co_return Json{{"ok", true},
                   {"session", ordered.id.toStdString()},
                   {"token", after ? after->tokenNo.toStdString() : std::string()},
                   {"printed_token", printed.toStdString()}};
}

QCoro::Task<CounterAgent::Json> CounterAgent::pass(std::int64_t ms) {
    // The server answers in real time: each step's sync work ends before the counter's time
    // moves on, as it would on a counter whose clock ran.
    constexpr std::int64_t kStepMs = 250;
    // The last step is cut to what remains: 600 ms goes by as 250, 250 and 100. Zero or a negative
    // amount moves nothing and is answered at once.
    for (std::int64_t passed = 0; passed < ms; passed += kStepMs) {
        m_timers.advance(std::min(kStepMs, ms - passed));
        while (m_services.sync.running()) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    }
    co_return Json{{"ok", true}};
}

// Gathers the report without changing shop data. Most sections are objects keyed by record id, so
// a caller can look up one record directly; bills and notices are lists.
QCoro::Task<CounterAgent::Json> CounterAgent::state() {
    // A counter that never showed its floor has none to read: loading it would seed its tables.
    Json tokens = Json::object();
    if (m_floor) {
        // Reloaded first, so the tokens are those of the floor as stored now and not of the last
        // time it was shown.
        co_await reloadFloor();
        for (const TableSession& session : m_floor->state().sessions)
            tokens[session.id.toStdString()] = session.tokenNo.toStdString();
    }
    Json products = Json::object();
    for (const std::shared_ptr<ProductModel>& product : StowboxDatabase::productBox().values())
        products[product->id.toStdString()] = {
            {"name", product->name.toStdString()}, {"price", product->price}, {"stock", product->stock}};
    Json bills = Json::array();
    for (const std::shared_ptr<BillModel>& bill : StowboxDatabase::billBox().values())
        bills.push_back({{"id", bill->id.toStdString()}, {"bill_no", bill->billNo.toStdString()}});
    // Keyed by lot and not by product, so several lots of one product stay apart, each naming its
    // product.
    Json lots = Json::object();
    for (const std::shared_ptr<StockLotModel>& lot : StowboxDatabase::stockLotBox().values())
        lots[lot->id.toStdString()] = {{"product_id", lot->productId.toStdString()}, {"qty", lot->qty}};
    // This is the opening due stored on the customer, not a sum worked out from bills and
    // payments.
    Json dues = Json::object();
    for (const std::shared_ptr<CustomerModel>& customer : StowboxDatabase::customerBox().values())
        dues[customer->id.toStdString()] = customer->openingDue;
    Json payments = Json::object();
    for (const std::shared_ptr<CustomerPaymentModel>& payment : StowboxDatabase::customerPaymentBox().values())
        payments[payment->id.toStdString()] = payment->amount;
    Json expenses = Json::object();
    for (const std::shared_ptr<ExpenseModel>& expense : StowboxDatabase::expenseBox().values())
        expenses[expense->id.toStdString()] = expense->amount;
    Json suppliers = Json::object();
    for (const std::shared_ptr<SupplierModel>& supplier : StowboxDatabase::supplierBox().values())
        suppliers[supplier->id.toStdString()] = supplier->name.toStdString();
    // If the shop cannot be read, its section is null and the rest of the report is still
    // answered.
    const std::expected<Shop, Failure> shop = m_stores.shop.getShop();
    co_return Json{{"products", products},
            {"dues", dues},
            {"payments", payments},
            {"expenses", expenses},
            {"suppliers", suppliers},
            {"settings", settings()},
            {"inbox", inbox()},
            {"bills", bills},
            {"lots", lots},
            {"shop", shop ? Json{{"name", shop->name.toStdString()}, {"footer", shop->footerText.toStdString()}} : Json()},
            {"notice", m_services.syncMeta.conflictNotice().toStdString()},
            {"last_error", m_services.syncMeta.lastSyncOk() ? std::string() : m_services.syncMeta.lastError().toStdString()},
            {"unsynced", m_services.syncQueue.unsyncedCount()},
            {"tokens", tokens}};
}

}  // namespace morvane::demo
