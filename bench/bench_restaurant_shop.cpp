/*
 * Fills the open database with a restaurant: its menu, recipes, tables and seated guests, then
 * days of bills' sessions, recipe consumption and stock movements. Records are worked out from
 * their numbers by the small functions at the top, so a bill made by restaurantBill agrees with
 * the session and movements DayWriter writes for the same number, though neither sees the other.
 * DayWriter gathers records and writes them in batches; what is left goes out only in its
 * finish(). The set-up goes first, as it saves only its own seated sessions, while the days are
 * added to the sessions already stored.
 */
#include "bench/bench_restaurant_shop.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

#include "bench/bench_shop.h"
#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/inventory/domain/ingredient_note.h"
#include "features/order/domain/bill.h"
#include "features/product/data/product_model.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/recipe_enums.h"
#include "features/restaurant/data/restaurant_store.h"

namespace morvane::bench {

QString restaurantDishId(int dish) {
    return QStringLiteral("dish-%1").arg(dish, 3, 10, QChar('0'));
}

namespace {

using stowbox::Key;
using stowbox::Value;
using Json = nlohmann::ordered_json;

constexpr int kLinesPerRecipe = 5;
constexpr int kRunningTables = 8;  // seated when the program starts
constexpr int kPurchasesPerDay = 24;
constexpr int kWastagePerDay = 10;
constexpr int kDaysPerWrite = 30;
constexpr int kMovementsPerWrite = 50'000;
constexpr std::int64_t kMinuteMs = 60'000;

// The remainders below, 16 for dishes and ingredients and 6 for categories, are the lengths of
// these arrays and have to change with them.
const char* const kDishWords[] = {"Paneer butter masala", "Dal makhani", "Veg biryani", "Masala dosa",
                                  "Butter naan", "Jeera rice", "Chole bhature", "Gulab jamun",
                                  "Mango lassi", "Tandoori roti", "Idli sambar", "Pav bhaji",
                                  "Kadai paneer", "Aloo gobi", "Chicken tikka", "Fish curry"};
const char* const kCategories[] = {"Main course", "Breads", "Rice", "Starters", "Desserts", "Beverages"};
const char* const kIngredientWords[] = {"Paneer", "Onion", "Tomato", "Butter", "Cream", "Basmati rice",
                                        "Toor dal", "Atta", "Ghee", "Garam masala", "Curd", "Potato",
                                        "Cauliflower", "Chicken", "Rohu fish", "Milk"};

// The number after the words keeps names apart once the sixteen repeat: dish 3 is Masala dosa 3,
// dish 19 Masala dosa 19.
QString dishName(int dish) { return QStringLiteral("%1 %2").arg(QLatin1String(kDishWords[dish % 16])).arg(dish); }
QString dishCategory(int dish) { return QLatin1String(kCategories[dish % 6]); }
double dishPrice(int dish) { return 120.0 + (dish % 20) * 15; }
QString ingredientId(int ingredient) { return QStringLiteral("ing-%1").arg(ingredient, 3, 10, QChar('0')); }
QString ingredientName(int ingredient) {
    return QStringLiteral("%1 %2").arg(QLatin1String(kIngredientWords[ingredient % 16])).arg(ingredient);
}
// The ingredient on a line of a dish's recipe. Recipes, consumption and sale movements all ask
// here, so they name the same one. Before the remainder, dish 3 starts at 21 and goes on 32, 43,
// 54, 65.
int ingredientOf(int dish, int line) { return (dish * 7 + line * 11) % kRestaurantIngredients; }
// The five lines take 20, 25, 30, 35 and 40 g, so a portion uses 150 g, which costs 60 rupees at
// kUnitCost.
double recipeQty(int line) { return 20.0 + line * 5; }  // grams of a portion
constexpr double kUnitCost = 0.4;                        // rupees a gram

// The `d`th dish of the `n`th bill, and the table it was eaten at.
int dishOf(int n, int d) { return (n * 13 + d * 71) % kRestaurantDishes; }
int tableOf(int n) { return n % kRestaurantTables + 1; }
QString tableId(int table) { return QStringLiteral("tbl_%1").arg(table); }
QString tableLabel(int table) { return QStringLiteral("T%1").arg(table); }
QString waiterOf(int n) { return n % 3 == 0 ? QStringLiteral("Ravi") : n % 3 == 1 ? QStringLiteral("Sunita") : QStringLiteral("Imran"); }

// A UUID, as the program gives its records, that follows from `name`: a bill's session,
// consumption and movements name the bill by its id, and the keys are as long as the program's.
QString stableId(const QString& name) {
    // The namespace has to stay fixed: the same name then gives the same UUID in every run and to
    // every caller, which is what lets records written apart point at each other.
    static const QUuid kSpace = QUuid::fromString(QStringLiteral("6f1c2a52-7d0e-4b8e-9a55-1f3b0c9d2e71"));
    return QUuid::createUuidV5(kSpace, name).toString(QUuid::WithoutBraces);
}
QString sessionId(int n) { return stableId(QStringLiteral("session %1").arg(n)); }
QString billId(int n) { return stableId(benchBillNo(n)); }

std::shared_ptr<ProductModel> productModel(const Product& product) {
    return std::make_shared<ProductModel>(ProductModel::fromEntity(product));
}

// The menu and its ingredients as a shop that has sold for years keeps them: their changes pushed
// long ago (stamped at `atMs`, before the last push), and beside each item with stock the open lot
// that the program's first start made of it.
void writeMenu(SyncMeta& meta, std::int64_t atMs) {
    stowbox::Box<ProductModel>::Entries entries;
    for (int dish = 0; dish < kRestaurantDishes; ++dish) {
        Product product;
        product.id = restaurantDishId(dish);
        product.name = dishName(dish);
        product.category = dishCategory(dish);
        product.price = dishPrice(dish);
        product.hsnCode = QStringLiteral("996331");
        product.gstRate = 5;
        product.unit = QStringLiteral("plate");
        product.stock = 1e6;  // sold from its recipe: the ingredients carry the stock
        entries.emplace_back(recordKey(product.id), productModel(product));
    }
    for (int ingredient = 0; ingredient < kRestaurantIngredients; ++ingredient) {
        Product product;
        product.id = ingredientId(ingredient);
        product.name = ingredientName(ingredient);
        product.category = QStringLiteral("Kitchen stock");
        product.purchasePrice = kUnitCost;
        product.unit = QStringLiteral("g");
        product.stock = 1e9;
        entries.emplace_back(recordKey(product.id), productModel(product));
    }
    stowbox::Box<StockLotModel>::Entries lots;
    for (const auto& [key, product] : entries) {
        meta.touchProduct(product->id, {.atMs = atMs, .enqueue = false});
        auto lot = std::make_shared<StockLotModel>();
        // The lot's id follows from the product's, so writing the menu again gives the same lot
        // ids rather than a second set.
        lot->id = stableId(QStringLiteral("open lot ") + product->id);
        lot->productId = product->id;
        lot->qty = product->stock;
        lot->unitCost = product->purchasePrice;
        lot->createdAtMs = atMs;
        lot->ownPrices = true;
        lots.emplace_back(recordKey(lot->id), std::move(lot));
    }
    StowboxDatabase::productBox().putAll(std::move(entries));
    StowboxDatabase::stockLotBox().putAll(std::move(lots));
}

RecipeStore openRecipeStore(const Clock& clock) {
    return RecipeStore(StowboxDatabase::recipeBox(), StowboxDatabase::recipeIndexBox(), StowboxDatabase::settingsBox(),
                       StowboxDatabase::productBox(), clock, [] { return AuthSession::instance().user(); });
}

void writeRecipes(const Clock& clock) {
    RecipeStore store = openRecipeStore(clock);
    // One recipe with one active version for each dish. Its ids, r-7 and r-7-v1 for dish 7, are
    // written again in the consumption documents, so the two places must keep the same form.
    for (int dish = 0; dish < kRestaurantDishes; ++dish) {
        RecipeDoc recipe{.id = QStringLiteral("r-%1").arg(dish),
                         .name = dishName(dish),
                         .menuItemId = restaurantDishId(dish),
                         .status = RecipeStatus::active};
        RecipeVersion version{.id = QStringLiteral("r-%1-v1").arg(dish), .status = RecipeStatus::active};
        for (int line = 0; line < kLinesPerRecipe; ++line)
            version.ingredients.append(
                {.ingredientId = ingredientId(ingredientOf(dish, line)), .quantity = recipeQty(line), .unit = "g"});
        recipe.versions = {version};
        store.save(recipe, RecipeAuditAction::recipeCreated);
    }
}

// The lines of bill `n`, for the session and for the bill alike, which is why their dishes and
// prices match. kotSentQty equals the quantity, so no dish is left to send to the kitchen.
QList<TableOrderLine> orderLines(int n, int dishes) {
    QList<TableOrderLine> lines;
    for (int d = 0; d < dishes; ++d) {
        const int dish = dishOf(n, d);
        lines.append({.lineId = QStringLiteral("l-%1-%2").arg(n).arg(d),
                      .productId = restaurantDishId(dish),
                      .name = dishName(dish),
                      .price = dishPrice(dish),
                      .quantity = 1,
                      .kotSentQty = 1,
                      .hsnCode = QStringLiteral("996331"),
                      .gstRate = 5,
                      .category = dishCategory(dish)});
    }
    return lines;
}

// The `n`th table session, at `table`, seated 50 minutes before `at`: its lines in one kitchen
// ticket; billed at `at` when `billed`, else still running.
TableSession tableSession(int n, int table, const QDateTime& at, bool billed) {
    TableSession session{.id = sessionId(n), .tableId = tableId(table), .tableLabel = tableLabel(table),
                         .openedAt = at.addMSecs(-50 * kMinuteMs), .updatedAt = at, .guestCount = 2 + n % 3,
                         .waiterName = waiterOf(n), .lines = orderLines(n, kRestaurantDishesPerBill), .gstPercent = 5};
    KotTicket ticket{.id = QStringLiteral("k-%1").arg(n), .kotNumber = 1, .createdAt = at.addMSecs(-45 * kMinuteMs),
                     .printStatus = KotPrintStatus::printed};
    // The ticket's lines carry the order lines' ids, which tie a dish in the kitchen to its place
    // in the order. They have to be filled before the print job below, which takes a copy of them.
    for (const TableOrderLine& line : session.lines)
        ticket.lines.append({.lineId = line.lineId, .productId = line.productId, .name = line.name, .quantity = 1,
                             .category = line.category, .prepStatus = billed ? KotPrepStatus::served : KotPrepStatus::pending});
    ticket.printerJobs.append({.id = ticket.id + QStringLiteral("-j"), .printerId = QStringLiteral("kitchen"),
                               .printerName = QStringLiteral("Kitchen"), .lines = ticket.lines,
                               .printStatus = KotPrintStatus::printed, .attemptCount = 1, .printedAt = ticket.createdAt});
    session.kots = {ticket};
    if (billed) {
        session.status = TableSessionStatus::billed;
        session.closedAt = at;
        session.billId = billId(n);
        session.billNo = benchBillNo(n);
    }
    return session;
}

// The box writes of the restaurant's records, in batches as large as the program's own putAll takes.
class DayWriter final {
public:
    explicit DayWriter(const Clock& clock)
        : m_queue(StowboxDatabase::syncQueueBox(), clock),
          m_meta(StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                 StowboxDatabase::stockStampsBox(), m_queue, clock),
          m_restaurant(StowboxDatabase::restaurantBoxes(), m_meta, clock, {}),
          m_days(StowboxDatabase::restaurantBoxes().days),
          m_movements(StowboxDatabase::stockMovementBox()),
          m_docs(StowboxDatabase::recipeBox()),
          m_device(deviceId()),
          m_outlet(QString::number(kBenchOwnerId).toStdString()) {}

    // Adds what bill `n` leaves behind: its session, to the floor or to the ended ones, a
    // consumption for each dish, and its stock movements. The bill itself is not written here;
    // restaurantBill makes it. The records are only gathered until a batch fills or finish() runs.
    void bill(int n, const QDateTime& at, bool onTheFloor) {
        (onTheFloor ? m_floor : m_ended).append(tableSession(n, tableOf(n), at, true));
        for (int d = 0; d < kRestaurantDishesPerBill; ++d) consumption(n, d, at);
        // Of the dishes' ingredients, the two or three the kitchen counts in stock.
        const int counted = 2 + (n % 5 < 2 ? 1 : 0);
        // Two bills in five get a third movement: bill 6 has three, of 20, 25 and 30 g, and bill 7
        // has two. Movement `k` stands for line `k` of its dish's recipe, so the count must not
        // pass kLinesPerRecipe; the remainder starts over at the first dish when a bill has fewer
        // dishes than movements.
        for (int k = 0; k < counted; ++k) {
            const int dish = dishOf(n, k % kRestaurantDishesPerBill);
            // Built from the same arguments as in consumption(), so the movement's note and the
            // consumption's clientTransactionId come from one context.
            const QString context = RecipeEngine::saleContextId(benchBillNo(n), restaurantDishId(dish), 0, 1);
            movement(ingredientOf(dish, k),
                     {.id = stableId(QStringLiteral("sale %1 %2").arg(n).arg(k)), .type = StockMovementType::sale, .quantity = recipeQty(k), .unitCost = kUnitCost,
                      .referenceNo = benchBillNo(n), .billId = billId(n), .note = ingredientNote(context),
                      .createdAt = at});
        }
    }

    // The morning's purchases, four invoices of six lines, and the closing's wastage: those of them
    // made in `span`.
    void dayStock(qint64 day, const BenchTradeSpan& span) {
        // Purchases come a minute apart from 08:00 to 08:23, six to an invoice: k = 13 is at
        // 08:13, on the invoice ending in 2. Each is tested against the span by itself, as the
        // span may begin or end within the day.
        const QDateTime morning(QDate::fromJulianDay(day), QTime(8, 0));
        for (int k = 0; k < kPurchasesPerDay; ++k)
            if (const QDateTime at = morning.addMSecs(k * kMinuteMs); span.holds(at))
                movement(int((day * 31 + k * 7) % kRestaurantIngredients),
                         {.id = stableId(QStringLiteral("purchase %1 %2").arg(day).arg(k)), .type = StockMovementType::purchase, .quantity = 5000, .unitCost = kUnitCost,
                          .supplier = QStringLiteral("Metro Cash & Carry"),
                          .referenceNo = QStringLiteral("PUR-%1-%2").arg(day).arg(k / 6), .note = QStringLiteral("Purchase"),
                          .createdAt = at});
        const QDateTime closing(QDate::fromJulianDay(day), QTime(22, 30));
        for (int k = 0; k < kWastagePerDay; ++k)
            if (const QDateTime at = closing.addMSecs(k * kMinuteMs); span.holds(at))
                movement(int((day * 17 + k * 13) % kRestaurantIngredients),
                         {.id = stableId(QStringLiteral("wastage %1 %2").arg(day).arg(k)), .type = StockMovementType::wastage, .quantity = 150, .unitCost = kUnitCost,
                          .note = QStringLiteral("Spoiled"), .createdAt = at});
    }

    // The days' sessions that have left the floor, into the kept days.
    void keepEnded() {
        if (m_ended.isEmpty()) return;
        m_days.keep(m_ended);
        m_ended.clear();
    }

    // Everything written, the last days' sessions put on the floor and those older let go of, as the
    // floor's store does once they were pushed.
    void finish(const Clock& clock) {
        // The rest of each buffer has to be handed over before its box is flushed, or the last
        // part batch would miss the flush.
        keepEnded();
        if (!m_movementEntries.empty()) m_movements.putAll(std::exchange(m_movementEntries, {}));
        if (!m_docEntries.empty()) m_docs.putAll(std::exchange(m_docEntries, {}));
        m_days.flush();
        stowbox::flushTogether(m_movements.movements(), m_movements.index());
        m_docs.flush();
        // The stored sessions are loaded and saved along with the new ones, so the tables seated
        // by the set-up stay on the floor.
        if (!m_floor.isEmpty()) m_restaurant.saveSessions(m_restaurant.loadSessions() + m_floor, false);
        // Read from the clock after the sessions are saved, so the push does not come before their
        // writing, and set before the retirement, which is for sessions already pushed.
        m_meta.setLastPushMs(clock.nowMs());
        m_restaurant.retireEndedSessions();
    }

    RestaurantStore& restaurant() { return m_restaurant; }
    SyncMeta& meta() { return m_meta; }

private:
    static std::string deviceId() {
        // `text` points into `value`, so `value` has to live until the copy is returned. A setting
        // that is missing or is not a string gives an empty id.
        const std::optional<Value> value = StowboxDatabase::settingsBox().get("device_install_id");
        const std::string* text = value ? value->tryAs<std::string>() : nullptr;
        return text ? *text : std::string();
    }

    // `made` of the ingredient.
    void movement(int ingredient, StockMovement made) {
        // The caller leaves out the product, which is filled in here from the ingredient's number.
        // The batch goes out as soon as it reaches 50,000, so the buffer never grows past that.
        made.productId = ingredientId(ingredient);
        made.productName = ingredientName(ingredient);
        m_movementEntries.emplace_back(recordKey(made.id), std::make_shared<StockMovementModel>(StockMovementModel::fromEntity(made)));
        if (int(m_movementEntries.size()) >= kMovementsPerWrite) m_movements.putAll(std::exchange(m_movementEntries, {}));
    }

    // The dish's consumption and its audit entry, as the recipe poster leaves them once pushed.
    void consumption(int n, int d, const QDateTime& at) {
        const int dish = dishOf(n, d);
        const std::string bill = benchBillNo(n).toStdString();
        const std::string context =
            RecipeEngine::saleContextId(benchBillNo(n), restaurantDishId(dish), 0, 1).toStdString();
        const std::string id = stableId(QStringLiteral("consumption %1 %2").arg(n).arg(d)).toStdString();
        const std::int64_t atMs = at.toMSecsSinceEpoch();
        Json items = Json::array();
        Json snapshot = Json::array();
        for (int line = 0; line < kLinesPerRecipe; ++line) {
            const std::string ingredient = ingredientId(ingredientOf(dish, line)).toStdString();
            items.push_back({{"ingredientId", ingredient}, {"qty", recipeQty(line)}, {"unit", "g"},
                             {"unitCost", kUnitCost}, {"cost", recipeQty(line) * kUnitCost}});
            snapshot.push_back({{"ingredientId", ingredient}, {"quantity", recipeQty(line)}, {"unit", "g"},
                                {"wastagePercent", 0.0}, {"stockUnit", "g"}, {"menuScale", 1.0}});
        }
        // The ordered JSON keeps the keys in the order written here, and the box gets the document
        // as text. Its sourceId is the bill's number, not the bill's id. The sync status is set by
        // hand because the document goes straight into the box, past the recipe store.
        const Json doc{{"id", id},
                       {"sourceType", "SALE"},
                       {"sourceId", bill},
                       {"clientTransactionId", context},
                       {"menuItemId", restaurantDishId(dish).toStdString()},
                       {"menuItemName", dishName(dish).toStdString()},
                       {"note", ""},
                       {"menuQty", 1.0},
                       {"recipeId", QStringLiteral("r-%1").arg(dish).toStdString()},
                       {"recipeVersionId", QStringLiteral("r-%1-v1").arg(dish).toStdString()},
                       {"items", items},
                       {"snapshot", snapshot},
                       {"warnings", Json::array()},
                       {"createdAtMs", atMs},
                       {"kind", "consumption"},
                       {"updatedAtMs", atMs},
                       {"syncStatus", "SYNCED"},
                       {"deviceId", m_device},
                       {"outletId", m_outlet},
                       {"userName", "owner"},
                       {RecipeStore::kBatchMovesKey, Json::array()}};
        m_docEntries.emplace_back(Key(id), Value(doc.dump()));
        // A different word in the name gives the audit entry an id of its own, needed because it
        // goes into the same box as the consumption; `kind` tells the two apart and entityId leads
        // from one to the other.
        const std::string auditId = stableId(QStringLiteral("audit %1 %2").arg(n).arg(d)).toStdString();
        const Json audit{{"kind", "audit"}, {"id", auditId},
                         {"action", recipeAuditActionName(RecipeAuditAction::consumptionPosted).toStdString()},
                         {"entityId", id}, {"detail", context}, {"userName", "owner"}, {"createdAtMs", atMs},
                         {"updatedAtMs", atMs}, {"syncStatus", "SYNCED"}, {"outletId", m_outlet}};
        m_docEntries.emplace_back(Key(auditId), Value(audit.dump()));
        // Each call adds two documents, so the limit of 50,000 is reached after 25,000 dishes, and
        // a consumption and its audit entry leave in the same batch.
        if (int(m_docEntries.size()) >= kMovementsPerWrite) m_docs.putAll(std::exchange(m_docEntries, {}));
    }

    // Declared in the order they are built: the meta takes the queue, and the restaurant store
    // takes the meta. Members are initialised in this order, whatever order the constructor lists
    // them in.
    SyncQueue m_queue;
    SyncMeta m_meta;
    RestaurantStore m_restaurant;
    EndedSessionDays m_days;
    MovementBox m_movements;
    stowbox::LazyBox<Value> m_docs;
    const std::string m_device;
    const std::string m_outlet;
    QList<TableSession> m_ended;  // left the floor, not yet kept
    QList<TableSession> m_floor;  // of yesterday and today
    MovementBox::Entries m_movementEntries;
    stowbox::LazyBox<Value>::Entries m_docEntries;
};

}  // namespace

// Computes bill `n` without writing it. Table, waiter, guests, session and lines come from the
// same functions and formulas as in tableSession(), so a change to one has to be made in the
// other.
Bill restaurantBill(int n, const QDateTime& at) {
    const int table = tableOf(n);
    Bill bill{.id = billId(n), .billNo = benchBillNo(n), .createdAt = at, .customerName = QStringLiteral("Dine-in Guest"),
              .tableId = tableId(table), .tableLabel = tableLabel(table), .waiterName = waiterOf(n),
              .guestCount = 2 + n % 3, .sessionId = sessionId(n)};
    for (const TableOrderLine& line : orderLines(n, kRestaurantDishesPerBill)) {
        bill.items.append({.productId = line.productId, .name = line.name, .price = line.price, .quantity = line.quantity,
                           .hsnCode = line.hsnCode, .gstRate = line.gstRate, .unit = QStringLiteral("plate")});
        bill.subtotal += line.price * line.quantity;
    }
    bill.gstPercent = 5;
    // The 0.05 has to match the 5 percent above and on the lines. A subtotal of 600 gives 30 of
    // tax, 15 to each half, and a total of 630.
    bill.gstAmount = bill.subtotal * 0.05;
    bill.cgstAmount = bill.gstAmount / 2;
    bill.sgstAmount = bill.gstAmount / 2;
    bill.shopGstin = QStringLiteral("27AAPFU0939F1ZV");
    bill.total = bill.subtotal + bill.gstAmount;
    // Half pay by UPI, a third in cash, the rest by card.
    if (n % 6 < 3) bill.upiAmount = bill.total;
    else if (n % 6 < 5) bill.cashAmount = bill.total;
    else bill.cardAmount = bill.total;
    // Comes after the split, since the method is derived from the amounts. Bill 10 leaves a
    // remainder of 4, so it is paid in cash.
    bill.paymentMethod = Bill::deriveMethod(bill.cashAmount, bill.cardAmount, bill.upiAmount, 0);
    return bill;
}

void writeRestaurantSetup() {
    SystemClock clock;
    DayWriter writer(clock);
    writeMenu(writer.meta(), clock.nowMs());
    writeRecipes(clock);
    RestaurantStore& restaurant = writer.restaurant();
    QList<DiningTable> tables;
    for (int table = 1; table <= kRestaurantTables; ++table)
        tables.append({.id = tableId(table), .label = tableLabel(table), .capacity = table % 5 == 0 ? 6 : 4,
                       .sortOrder = table});
    // Seated within the last hour, under numbers no bill will take.
    constexpr int kRunningNumbers = 9'000'000;
    QList<TableSession> running;
    // Session `k` sits at table k + 1, which is tables[k]. Its table is passed in rather than
    // taken from its number, and table and session have to name each other.
    for (int k = 0; k < kRunningTables; ++k) {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - k * 5 * kMinuteMs);
        running.append(tableSession(kRunningNumbers + k, k + 1, at, false));
        tables[k].status = TableStatus::runningOrder;
        tables[k].activeSessionId = running.back().id;
    }
    restaurant.saveTables(tables, false);
    restaurant.saveSessions(running, false);
}

void addRestaurantDays(const BenchTradeSpan& span, int billsPerDay, int numbered) {
    SystemClock clock;
    const qint64 today = span.lastDay();
    {
        DayWriter writer(clock);
        for (qint64 day = span.firstDay(); day <= today; ++day) {
            // The last day of the span and the one before it stay on the floor; older sessions go
            // to the kept days.
            const bool onTheFloor = day >= today - 1;
            for (int i = 0; i < billsPerDay; ++i) {
                const QDateTime at = benchBillTime(day, i, billsPerDay);
                // The number moves on only for a bill within the span, so the numbers have no
                // gaps. Bills made with restaurantBill have to be counted the same way to match
                // these records.
                if (span.holds(at)) writer.bill(numbered++, at, onTheFloor);
            }
            writer.dayStock(day, span);
            // Counting from 1, this is true on the 30th day, the 60th and so on; a shorter
            // remainder is left to finish().
            if ((day - span.firstDay() + 1) % kDaysPerWrite == 0) writer.keepEnded();
        }
        writer.finish(clock);
    }
    // Written past the store: its open makes the kept index again, and the consumption totals with it.
    openRecipeStore(clock);
}

}  // namespace morvane::bench
