// The recipe side of a busy restaurant's year: 40,000 bills of 4 recipe dishes each, so 160,000
// sale consumption documents and 160,000 audit entries beside 300 recipes of 5 ingredients, and
// 1,000,000 stock movements (the dishes' own and their ingredients', the purchases and three
// wastage entries a day). Measured:
// - the start's open of that box and its kept index (their keys read) and of the recipe store
//   over them (the index agreeing, so only the recipes are read); and the first open after an
//   update, the index to be made, made in the open or after it off the screen thread;
// - `align` of a new bill of 5 recipe dishes through the stock writer: 25 ingredient movements,
//   each a journaled change, and 5 consumption documents;
// - `shortageMessage` of a 5-line bill under the "block" policy;
// - the recipe home screen's redraw for one keystroke in its search, and the recipe reports screen
//   opened on its first tab, built, laid out and drawn over the year's documents (and the rest
//   of that tab's rows, which come in after it, with the longest turn meanwhile), and each of its
//   other tabs opened after it: the wastage over the ledger's index by kind, the menu over the
//   list-price sales kept beside the 40,000 bills.
// The boxes live on the first folder of MORVANE_BENCH_DIR, /dev/shm and the temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>

#include <algorithm>
#include <memory>
#include <optional>

#include "bench/bench_stock_shop.h"
#include "features/order/data/list_price_sales_index.h"
#include "features/inventory/domain/ingredient_note.h"
#include "features/recipe/data/recipe_index_rebuild.h"
#include "features/recipe/data/wastage_movements.h"
#include "features/recipe/presentation/pages/recipe_home_page.h"
#include "features/recipe/presentation/pages/recipe_reports_page.h"

namespace {

using namespace morvane;
using Json = nlohmann::ordered_json;

constexpr int kDishes = 300;
constexpr int kIngredients = 60;
constexpr int kLinesPerRecipe = 5;
constexpr int kBills = 40'000;
constexpr int kDishesPerBill = 4;
constexpr int kMovements = 1'000'000;
constexpr int kMovementsPerWastage = 36;  // of the 40,000 past the sales: three a day
constexpr std::int64_t kYearStartMs = 1'704'067'200'000;

QString dishId(int i) { return QStringLiteral("dish-%1").arg(i, 3, 10, QLatin1Char('0')); }
QString ingredientId(int i) { return QStringLiteral("ing-%1").arg(i, 2, 10, QLatin1Char('0')); }
QString billNo(int i) { return QStringLiteral("INV-%1").arg(i, 6, 10, QLatin1Char('0')); }
int ingredientOf(int dish, int line) { return (dish * 7 + line * 11) % kIngredients; }

stowbox::Key textKey(const QString& key) { return stowbox::Key(key.toStdString()); }

// The restaurant's engine, filled once per benchmark.
class RecipeYear {
public:
    // The time zone is pinned as the program's start pins it (see BenchStockShop).
    RecipeYear() {
        pinProcessTimeZone();
        stockProducts();
        saveRecipes();
        fillConsumption();
        fillLedger();
    }

    stowbox::StowboxImpl& engine() { return m_engine.engine; }
    stowbox::LazyBox<stowbox::Value> docs() { return engine().openLazyBox<stowbox::Value>("recipe_docs"); }
    stowbox::LazyBox<stowbox::Value> index() { return engine().openLazyBox<stowbox::Value>(RecipeDocIndex::kBoxName); }
    stowbox::Box<stowbox::Value> settings() { return engine().openBox<stowbox::Value>("settings"); }
    stowbox::Box<ProductModel> products() { return engine().openBox<ProductModel>("products"); }
    StockBoxes stockBoxes() {
        return {products(),
                MovementBox::open(engine()),
                engine().openBox<StockLotModel>("stock_lots"),
                engine().openBox<PurchaseInvoiceModel>("purchase_invoices"),
                settings(),
                engine().openBox<stowbox::Value>("sync_queue"),
                engine().openLazyBox<stowbox::Value>("stock_stamps")};
    }
    const Clock& clock() const { return m_clock; }
    QList<Product> storedProducts() {
        QList<Product> out;
        for (const std::shared_ptr<ProductModel>& model : products().values()) out.append(model->toEntity());
        return out;
    }
    // The sales kept beside the year's bills, as the order store keeps them: each bill's 4 dishes
    // at 120. Taken in once.
    stowbox::Box<stowbox::Value> listSales() {
        stowbox::Box<stowbox::Value> box = engine().openBox<stowbox::Value>("bills_list_sales_v1");
        if (!box.isEmpty()) return box;
        ListPriceSalesEdit edit(box);
        for (int bill = 0; bill < kBills; ++bill) {
            Bill made{.id = billNo(bill), .billNo = billNo(bill),
                      .createdAt = QDateTime::fromMSecsSinceEpoch(kYearStartMs + bill * 780'000LL)};
            for (int d = 0; d < kDishesPerBill; ++d) {
                const int dish = (bill * 13 + d * 71) % kDishes;
                const BillLineItem line{
                    .productId = dishId(dish), .name = dishId(dish), .price = 120, .quantity = 1};
                made.items.append(line);
            }
            made.subtotal = made.total = made.cashAmount = 120.0 * kDishesPerBill;
            edit.update(nullptr, &made);
        }
        edit.write();
        return box;
    }

private:
    void stockProducts() {
        stowbox::Box<ProductModel>::Entries entries;
        const auto add = [&entries](const QString& id, double stock, const char* unit) {
            Product product;
            product.id = id;
            product.name = id;
            product.price = 120;
            product.purchasePrice = 0.2;
            product.stock = stock;
            product.unit = QString::fromLatin1(unit);
            entries.emplace_back(recordKey(id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        };
        for (int i = 0; i < kDishes; ++i) add(dishId(i), 1e12, "pcs");
        for (int i = 0; i < kIngredients; ++i) add(ingredientId(i), 1e12, "g");
        products().putAll(std::move(entries));
    }

    void saveRecipes() {
        RecipeStore store(docs(), index(), settings(), products(), m_clock, [] { return std::optional<AuthUser>(); });
        for (int dish = 0; dish < kDishes; ++dish) {
            RecipeDoc recipe{.id = QStringLiteral("r-%1").arg(dish), .name = dishId(dish), .menuItemId = dishId(dish),
                             .status = RecipeStatus::active};
            RecipeVersion version{.id = QStringLiteral("r-%1-v1").arg(dish), .status = RecipeStatus::active};
            for (int line = 0; line < kLinesPerRecipe; ++line)
                version.ingredients.append(
                    {.ingredientId = ingredientId(ingredientOf(dish, line)), .quantity = 20.0 + line, .unit = "g"});
            recipe.versions = {version};
            store.save(recipe, RecipeAuditAction::recipeCreated);
        }
    }

    // Written as the poster and the store write them, straight into the box.
    void fillConsumption() {
        stowbox::LazyBox<stowbox::Value>::Entries entries;
        entries.reserve(2 * kBills * kDishesPerBill);
        for (int bill = 0; bill < kBills; ++bill) {
            const std::int64_t at = kYearStartMs + bill * 780'000LL;
            for (int d = 0; d < kDishesPerBill; ++d) {
                const int dish = (bill * 13 + d * 71) % kDishes;
                const QString id = QStringLiteral("c-%1-%2").arg(bill).arg(d);
                const QString context = QStringLiteral("SALE:%1:%2:0.000:1.000").arg(billNo(bill), dishId(dish));
                Json items = Json::array();
                Json snapshot = Json::array();
                for (int line = 0; line < kLinesPerRecipe; ++line) {
                    const std::string ingredient = ingredientId(ingredientOf(dish, line)).toStdString();
                    items.push_back({{"ingredientId", ingredient}, {"qty", 20.0 + line}, {"unit", "g"},
                                     {"unitCost", 0.2}, {"cost", 4.0}});
                    snapshot.push_back({{"ingredientId", ingredient}, {"quantity", 20.0 + line}, {"unit", "g"},
                                        {"wastagePercent", 0.0}, {"stockUnit", "g"}, {"menuScale", 1.0}});
                }
                const Json doc{{"id", id.toStdString()}, {"sourceType", "SALE"},
                               {"sourceId", billNo(bill).toStdString()}, {"clientTransactionId", context.toStdString()},
                               {"menuItemId", dishId(dish).toStdString()}, {"menuItemName", dishId(dish).toStdString()},
                               {"note", ""}, {"menuQty", 1.0}, {"recipeId", QStringLiteral("r-%1").arg(dish).toStdString()},
                               {"recipeVersionId", QStringLiteral("r-%1-v1").arg(dish).toStdString()},
                               {"items", items}, {"snapshot", snapshot}, {"warnings", Json::array()},
                               {"createdAtMs", at}, {"kind", "consumption"}, {"updatedAtMs", at},
                               {"syncStatus", "SYNCED"}, {"deviceId", "counter-1"}, {"outletId", "outlet-1"},
                               {"userName", "Asha"}};
                entries.emplace_back(textKey(id), stowbox::Value(doc.dump()));
                const QString auditId = QStringLiteral("a-%1-%2").arg(bill).arg(d);
                const Json audit{{"kind", "audit"}, {"id", auditId.toStdString()}, {"action", "consumptionPosted"},
                                 {"entityId", id.toStdString()}, {"detail", context.toStdString()},
                                 {"userName", "Asha"}, {"createdAtMs", at}, {"updatedAtMs", at},
                                 {"syncStatus", "SYNCED"}, {"outletId", "outlet-1"}};
                entries.emplace_back(textKey(auditId), stowbox::Value(audit.dump()));
            }
        }
        docs().putAll(std::move(entries));
        // Written past the store, so its first open makes the index, as the first start after an
        // update does; the benchmarks then find it agreeing, as every later start does.
        RecipeStore indexing(docs(), index(), settings(), products(), m_clock, [] { return std::optional<AuthUser>(); });
    }

    // Each bill: its 4 dishes and their 20 ingredient movements; the rest purchases.
    void fillLedger() {
        MovementBox movements = MovementBox::open(engine());
        MovementBox::Entries entries;
        int made = 0;
        const auto add = [&](const QString& productId, const char* type, double qty, const QString& reference,
                             const QString& note) {
            auto model = std::make_shared<StockMovementModel>();
            model->id = QStringLiteral("m-%1").arg(made, 7, 10, QLatin1Char('0'));
            model->productId = productId;
            model->productName = productId;
            model->type = QString::fromLatin1(type);
            model->quantity = qty;
            model->referenceNo = reference;
            model->note = note;
            model->createdAt = kYearStartMs + made * 31'000LL;
            entries.emplace_back(recordKey(model->id), std::move(model));
            if (++made % 50'000 == 0) movements.putAll(std::exchange(entries, {}));
        };
        for (int bill = 0; bill < kBills; ++bill)
            for (int d = 0; d < kDishesPerBill; ++d) {
                const int dish = (bill * 13 + d * 71) % kDishes;
                add(dishId(dish), "sale", 1, billNo(bill), QStringLiteral("POS sale"));
                const QString note =
                    ingredientNote(QStringLiteral("SALE:%1:%2:0.000:1.000").arg(billNo(bill), dishId(dish)));
                for (int line = 0; line < kLinesPerRecipe; ++line)
                    add(ingredientId(ingredientOf(dish, line)), "sale", 20.0 + line, billNo(bill), note);
            }
        // Three wastage entries a day among the purchases.
        while (made < kMovements) {
            if (made % kMovementsPerWastage == 0)
                add(ingredientId(made % kIngredients), "wastage", 250, QString(), QStringLiteral("Wastage: Spoiled"));
            else
                add(ingredientId(made % kIngredients), "purchase", 5000, QStringLiteral("PUR-%1").arg(made / 10),
                    QStringLiteral("Purchase"));
        }
        movements.putAll(std::move(entries));
    }

    bench::BenchEngine m_engine;
    SystemClock m_clock;
};

RecipeYear& year() {
    static RecipeYear filled;
    return filled;
}

QList<SaleStockLine> fiveDishes(int seed) {
    QList<SaleStockLine> lines;
    for (int i = 0; i < 5; ++i) lines.append({.productId = dishId((seed * 5 + i * 37) % kDishes), .quantity = 1});
    return lines;
}

void BM_RecipeStoreOpensOverAYear(benchmark::State& state) {
    RecipeYear& shop = year();
    for (auto _ : state) {
        // A start opens both boxes, reading their keys, and then the store.
        state.PauseTiming();
        shop.docs().close();
        shop.index().close();
        state.ResumeTiming();
        std::optional<RecipeStore> store;
        store.emplace(shop.docs(), shop.index(), shop.settings(), shop.products(), shop.clock(),
                      [] { return std::optional<AuthUser>(); });
        benchmark::DoNotOptimize(store->recipes().size());
        state.PauseTiming();  // the program never closes the store; its teardown is no part of the open
        store.reset();
        state.ResumeTiming();
    }
    state.SetLabel("300 recipes, 160,000 consumption and 160,000 audit documents");
}

// The first start after an update: the kept index is gone. Made in the open, as a start without
// a window makes it; then put off, as the program's start puts it off: the open alone, and the
// making after it, its documents read on a worker and its entries written back a slice per turn,
// with a sale's first read of the recipes the moment it starts, which waits for the worker's
// first walk.
void BM_RecipeStoreOpensWithItsIndexToMake(benchmark::State& state) {
    RecipeYear& shop = year();
    const auto when = RecipeStore::IndexAtOpen(state.range(0));
    double made = 0;
    double firstWalk = 0;
    double longestSlice = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shop.index().clear();
        shop.docs().close();
        shop.index().close();
        state.ResumeTiming();
        std::optional<RecipeStore> store;
        store.emplace(shop.docs(), shop.index(), shop.settings(), shop.products(), shop.clock(),
                      [] { return std::optional<AuthUser>(); }, when);
        state.PauseTiming();
        if (store->indexMaking()) {
            RecipeIndexRebuild rebuild(*store);
            QElapsedTimer total;
            total.start();
            rebuild.start();
            benchmark::DoNotOptimize(store->recipes().size());
            firstWalk = std::max(firstWalk, double(total.nsecsElapsed()) / 1e6);
            // Each turn of the screen thread's loop timed, the worker's reading going on meanwhile.
            while (rebuild.running()) {
                QElapsedTimer turn;
                turn.start();
                QCoreApplication::processEvents();
                longestSlice = std::max(longestSlice, double(turn.nsecsElapsed()) / 1e6);
            }
            made = std::max(made, double(total.nsecsElapsed()) / 1e6);
        }
        benchmark::DoNotOptimize(store->recipes().size());
        store.reset();
        state.ResumeTiming();
    }
    if (made > 0) {
        state.counters["making_ms"] = made;
        state.counters["first_walk_ms"] = firstWalk;
        state.counters["longest_turn_ms"] = longestSlice;
    }
    state.SetLabel(when == RecipeStore::IndexAtOpen::madeNow ? "320,000 documents, made in the open"
                                                             : "320,000 documents, made after the window");
}

// The stock writer, the store and the poster over the year, as the program holds them.
struct Counter {
    explicit Counter(RecipeYear& shop)
        : queue(shop.engine().openBox<stowbox::Value>("sync_queue"), shop.clock()),
          meta(shop.settings(), shop.engine().openLazyBox<stowbox::Value>("bill_stamps"),
               shop.engine().openLazyBox<stowbox::Value>("stock_stamps"), queue, shop.clock()),
          activity(shop.engine().openLazyBox<stowbox::Value>(ActivityLog::kBoxName), shop.clock()),
          store(shop.docs(), shop.index(), shop.settings(), shop.products(), shop.clock(),
                [] { return std::optional<AuthUser>(); }),
          settings(shop.settings()),
          sales(store, settings, shop.clock()),
          repository(shop.stockBoxes(), {.syncMeta = meta,
                                         .clock = shop.clock(),
                                         .activityLog = activity,
                                         .tracksStock = [] { return true; },
                                         .addNotice = [](const InboxNotice&) {},
                                         .scheduleSync = [] {},
                                         .recipes = sales,
                                         .recipePoster = sales}) {}

    SyncQueue queue;
    SyncMeta meta;
    ActivityLog activity;
    RecipeStore store;
    RecipeSettings settings;
    RecipeSales sales;
    InventoryRepositoryImpl repository;
};

void BM_AlignOfANewFiveDishBill(benchmark::State& state) {
    RecipeYear& shop = year();
    Counter counter(shop);
    int bill = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString number = QStringLiteral("NEW-%1").arg(++bill);
        const QList<SaleStockLine> lines = fiveDishes(bill);
        for (const SaleStockLine& line : lines)
            counter.repository.createMovement({.productId = line.productId, .type = StockMovementType::sale,
                                               .quantity = line.quantity, .referenceNo = number, .note = "POS sale"});
        state.ResumeTiming();
        const auto aligned = counter.repository.repairRecipeConsumption(number, lines);
        if (!aligned) state.SkipWithError(aligned.error().message.toStdString().c_str());
        if (counter.store.postedMenuQty(number, lines.first().productId) < 1) state.SkipWithError("nothing was posted");
    }
    state.SetLabel("5 dishes, 25 ingredient movements in one journaled change per dish; 1,000,000 movements");
}

void BM_ShortageMessageOfAFiveDishBill(benchmark::State& state) {
    RecipeYear& shop = year();
    Counter counter(shop);
    counter.settings.setPolicy(RecipeShortPolicy::blockSale);
    int bill = 0;
    for (auto _ : state) benchmark::DoNotOptimize(counter.sales.shortageMessage(fiveDishes(++bill)));
    counter.settings.setPolicy(RecipeShortPolicy::warnOnly);
    state.SetLabel("5 dishes of 5 ingredients, 300 recipes");
}

// What the recipe screens are given, over the counter's store and stock writer.
RecipeScreenServices screenServices(RecipeYear& shop, Counter& counter) {
    return {.store = counter.store,
            .settings = counter.settings,
            .clock = shop.clock(),
            .inventory = [&counter]() -> InventoryRepository& { return counter.repository; },
            .products = [&shop] { return shop.storedProducts(); },
            .wastage = [&shop] { return WastageMovements(MovementBox::open(shop.engine())).all(); },
            .menuSales = [&shop] { return ListPriceSalesEdit::sales(shop.listSales()); },
            .can = [](AppPermission) { return true; },
            .deniedMessage = [](AppPermission) { return QString(); },
            .navigation = {},
            .routeExists = [](const QString&) { return true; }};
}

void BM_RecipeHomeRedrawsForASearchKeystroke(benchmark::State& state) {
    RecipeYear& shop = year();
    Counter counter(shop);
    RecipeHomePage page(screenServices(shop, counter));
    page.resize(1440, 900);
    page.show();
    QApplication::processEvents();
    QLineEdit* search = page.findChild<QLineEdit*>(QStringLiteral("recipe_search"));
    const QString keys[] = {QStringLiteral("dish-1"), QStringLiteral("dish-12"), QStringLiteral("dish-1"),
                            QString()};
    int typed = 0;
    for (auto _ : state) {
        search->setText(keys[typed++ % 4]);
        QApplication::processEvents();  // the list laid out again
        benchmark::DoNotOptimize(page.grab());
    }
    state.SetLabel("300 recipes of 5 ingredients, drawn at 1440x900");
}

void BM_RecipeReportsScreenOpens(benchmark::State& state) {
    RecipeYear& shop = year();
    Counter counter(shop);
    shop.listSales();  // taken in once, as the order store keeps them
    double allRows = 0;
    double longestTurn = 0;
    for (auto _ : state) {
        QElapsedTimer opening;
        opening.start();
        std::optional<RecipeReportsPage> page;
        page.emplace(screenServices(shop, counter));
        page->resize(1440, 900);
        page->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(page->grab());
        state.PauseTiming();
        // The rest of the first tab's rows, each turn of the screen thread's loop timed.
        while (page->findChildren<QWidget*>(QStringLiteral("report_cost_row")).size() < kDishes) {
            QElapsedTimer turn;
            turn.start();
            QApplication::processEvents();
            longestTurn = std::max(longestTurn, double(turn.nsecsElapsed()) / 1e6);
        }
        allRows = std::max(allRows, double(opening.nsecsElapsed()) / 1e6);
        page.reset();  // the screen's teardown is no part of its opening
        state.ResumeTiming();
    }
    state.counters["all_rows_ms"] = allRows;
    state.counters["longest_turn_ms"] = longestTurn;
    state.SetLabel("300 recipes, 320,000 documents, the sales of 40,000 bills of 4 dishes");
}

// Each tab after the first, the first time it is shown, as the screen opened on the first.
void BM_RecipeReportsOtherTabsOpen(benchmark::State& state) {
    RecipeYear& shop = year();
    Counter counter(shop);
    shop.listSales();
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<RecipeReportsPage> page;
        page.emplace(screenServices(shop, counter));
        page->resize(1440, 900);
        page->show();
        QApplication::processEvents();
        auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("recipe_report_tabs"));
        state.ResumeTiming();
        for (int tab = 1; tab < tabs->count(); ++tab) {
            QElapsedTimer shown;
            shown.start();
            tabs->setCurrentIndex(tab);
            QApplication::processEvents();
            benchmark::DoNotOptimize(page->grab());
            longest = std::max(longest, double(shown.nsecsElapsed()) / 1e6);
        }
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["longest_tab_ms"] = longest;
    state.SetLabel("consumption, 1,100 wastage entries, variance, preparation, 300 menu rows");
}

}  // namespace

BENCHMARK(BM_RecipeStoreOpensOverAYear)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecipeStoreOpensWithItsIndexToMake)
    ->Arg(int(RecipeStore::IndexAtOpen::madeNow))
    ->Arg(int(RecipeStore::IndexAtOpen::madeAfterWindow))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_AlignOfANewFiveDishBill)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_ShortageMessageOfAFiveDishBill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecipeHomeRedrawsForASearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_RecipeReportsScreenOpens)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecipeReportsOtherTabsOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
