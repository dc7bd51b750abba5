// The stock writer at the sizes a busy shop reaches:
// - deducting a 50-line sale (1,000 products, each with a batch lot and an open lot) as one
//   journaled change, its flushes included;
// - one product's movements out of a ledger of 1,000,000 movements over 1,000 products, once the
//   ledger is indexed by product (the first look-up of a run does that);
// - the stock screens' state holder loading the ledger of 1,000,000 movements, as every
//   quick-printed sale asks it to, the stock history screen opening over it and a pause in its
//   search;
// - the stock side of a start over that ledger, kept on disk with its index, beside the same box
//   opened eagerly as every start opened it before, with the memory each holds.
// The boxes live on the first folder of MORVANE_BENCH_DIR, /dev/shm and the temporary folder that
// exists, so that a sync costs what the engine makes it cost rather than what this disk does.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "bench/bench_stock_shop.h"
#include "bench/process_memory.h"
#include "core/utils/timer_source.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/inventory/presentation/pages/inventory_history_page.h"
#include "features/inventory/presentation/widgets/stock_movement_list_model.h"

namespace {

using namespace morvane;

constexpr int kProducts = 1000;
constexpr int kSaleLines = 50;
constexpr int kLedgerMovements = 1'000'000;

QString productId(int i) {
    return QStringLiteral("product-%1").arg(i, 4, 10, QLatin1Char('0'));
}

class BenchShop : public bench::BenchStockShop {
public:
    // Products with stock enough for every round, each held in a batch lot and an open lot.
    void stockProducts() {
        StockBoxes stock = boxes();
        stowbox::Box<ProductModel>::Entries products;
        stowbox::Box<StockLotModel>::Entries lots;
        for (int i = 0; i < kProducts; ++i) {
            Product product;
            product.id = productId(i);
            product.name = QStringLiteral("Item %1").arg(i);
            product.price = 50;
            product.purchasePrice = 40;
            product.stock = 2e9;
            products.emplace_back(recordKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
            for (const bool batched : {true, false}) {
                auto lot = std::make_shared<StockLotModel>();
                lot->id = product.id + (batched ? QStringLiteral("-batch") : QStringLiteral("-open"));
                lot->productId = product.id;
                lot->batchNo = batched ? QStringLiteral("B%1").arg(i) : QString();
                lot->expiryMs = batched ? std::optional<std::int64_t>(clock().nowMs() + 90LL * 86'400'000) : std::nullopt;
                lot->qty = 1e9;
                lot->unitCost = 40;
                lot->source = batched ? QStringLiteral("PURCHASE") : QStringLiteral("OPEN");
                lots.emplace_back(recordKey(lot->id), lot);
            }
        }
        stock.products.putAll(std::move(products));
        stock.lots.putAll(std::move(lots));
    }

    void fillLedger(int count) {
        StockBoxes stock = boxes();
        constexpr int kChunk = 10'000;
        for (int start = 0; start < count; start += kChunk) {
            MovementBox::Entries movements;
            for (int i = start; i < start + kChunk && i < count; ++i) {
                auto model = std::make_shared<StockMovementModel>();
                model->id = QStringLiteral("m-%1").arg(i, 7, 10, QLatin1Char('0'));
                model->productId = productId(i % kProducts);
                model->productName = QStringLiteral("Item %1").arg(i % kProducts);
                model->type = QStringLiteral("sale");
                model->quantity = 1;
                model->previousStock = 100;
                model->newStock = 99;
                model->referenceNo = QStringLiteral("INV-%1").arg(i / 3);
                model->note = QStringLiteral("POS sale");
                // Ten years of a busy restaurant: one movement every five minutes or so.
                model->createdAt = 1'700'000'000'000 + std::int64_t(i) * 315'360;
                movements.emplace_back(recordKey(model->id), std::move(model));
            }
            stock.movements.putAll(std::move(movements));
        }
    }
};

void BM_ApplySale50Lines(benchmark::State& state) {
    BenchShop shop;
    shop.stockProducts();
    QList<SaleStockLine> lines;
    for (int i = 0; i < kSaleLines; ++i)
        lines.append({.productId = productId(i * (kProducts / kSaleLines)), .quantity = 1.0 + i % 3});
    int bill = 0;
    for (auto _ : state) {
        const auto applied = shop.repository().applySale(false, QStringLiteral("INV-%1").arg(++bill), lines);
        if (!applied) state.SkipWithError(applied.error().message.toStdString().c_str());
    }
    state.SetLabel("50 lines, 1,000 products with 2 lots each, flushed");
}
// The boxes grow with every round (the sync queue is never drained, as on a counter that stays
// offline), so a round costs more the more rounds run; a fixed count keeps runs comparable
// whatever speed the tool would have picked a count for.
BENCHMARK(BM_ApplySale50Lines)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_MovementsOfOneProductIn1MLedger(benchmark::State& state) {
    BenchShop shop;
    shop.fillLedger(kLedgerMovements);
    // The first look-up of a run walks the ledger once to index it by product; this measures the
    // ones after it.
    benchmark::DoNotOptimize(shop.repository().getMovements(productId(0)));
    for (auto _ : state) {
        const auto movements = shop.repository().getMovements(productId(7));
        if (!movements || movements->size() != kLedgerMovements / kProducts)
            state.SkipWithError("the product's movements were not found");
        benchmark::DoNotOptimize(movements);
    }
    state.SetLabel("1,000,000 movements over 1,000 products, 1,000 of them listed");
}
BENCHMARK(BM_MovementsOfOneProductIn1MLedger)->Unit(benchmark::kMillisecond);

// What the counter asks of the stock screens' state holder after every quick-printed sale, and a
// stock screen when it opens: the ledger as the screens list it, newest first, over a year of a
// busy counter's movements.
void BM_InventoryStateLoadsAfterASaleIn1MLedger(benchmark::State& state) {
    BenchShop shop;
    shop.stockProducts();
    shop.fillLedger(kLedgerMovements);
    InventoryBloc inventory(shop.repository());
    // A stock screen opened once already: the counter's later sales each ask for the ledger again.
    inventory.add(LoadInventoryMovements{false});
    int sale = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto sold = shop.repository().createMovement(
            {.productId = productId(++sale % kProducts), .type = StockMovementType::stockOut, .quantity = 1});
        state.ResumeTiming();
        if (!sold) state.SkipWithError(sold.error().message.toStdString().c_str());
        inventory.add(LoadInventoryMovements{false});
        if (inventory.state().movements.size() != std::size_t(kLedgerMovements + sale))
            state.SkipWithError("the ledger did not load the sale");
    }
    state.SetLabel("1,000,000 movements over 1,000 products, one more before each load");
}
BENCHMARK(BM_InventoryStateLoadsAfterASaleIn1MLedger)->Unit(benchmark::kMillisecond)->Iterations(20);

// The stock history screen opened over the year's ledger: built, shown and laid out, until its
// list can be scrolled.
void BM_StockHistoryOpensOver1MLedger(benchmark::State& state) {
    BenchShop shop;
    shop.fillLedger(kLedgerMovements);
    InventoryBloc inventory(shop.repository());
    inventory.add(LoadInventoryMovements{false});
    for (auto _ : state) {
        auto page = std::make_unique<InventoryHistoryPage>(InventoryHistoryPage::Setup{
            .startQuery = {}, .inventory = inventory, .timers = QtTimerSource::instance(), .navigation = {}});
        page->resize(1200, 800);
        page->show();
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
        if (page->rows().rowCount() != kLedgerMovements) state.SkipWithError("the history did not list the ledger");
    }
    state.SetLabel("1,000,000 movements listed");
}
BENCHMARK(BM_StockHistoryOpensOver1MLedger)->Unit(benchmark::kMillisecond)->Iterations(3);

// One pause in the stock history's search: the ledger filtered by a text, as the screen sends it
// 200 ms after the last keystroke, until the rows it keeps are shown; the pass runs on a worker,
// and `screen_held_ms` is the longest the screen thread was held by the filter's event.
void BM_StockHistorySearchOver1MLedger(benchmark::State& state) {
    BenchShop shop;
    shop.fillLedger(kLedgerMovements);
    InventoryBloc inventory(shop.repository());
    inventory.add(LoadInventoryMovements{false});
    // The query's state at once, then the pass's result.
    int emitted = 0;
    int awaited = 0;
    QEventLoop shown;
    QObject::connect(&inventory, &InventoryBloc::stateChanged, [&] {
        if (++emitted == awaited) shown.quit();
    });
    int typed = 0;
    double heldMs = 0;
    for (auto _ : state) {
        awaited = emitted + 2;
        QElapsedTimer held;
        held.start();
        inventory.add(FilterInventoryMovements{.type = std::nullopt, .query = QStringLiteral("item 7%1").arg(++typed % 10)});
        heldMs = std::max(heldMs, double(held.nsecsElapsed()) / 1e6);
        if (emitted < awaited) shown.exec();
        benchmark::DoNotOptimize(inventory.state().filtered.size());
    }
    state.counters["screen_held_ms"] = heldMs;
    state.SetLabel("1,000,000 movements searched by product name, reference, supplier and note");
}
BENCHMARK(BM_StockHistorySearchOver1MLedger)->Unit(benchmark::kMillisecond)->Iterations(10);

// A folder holding the ledger of 1,000,000 movements, written once through the app's boxes and
// kept for the benchmarks that open it as a start does.
class FilledLedger {
public:
    static FilledLedger& instance() {
        static FilledLedger filled;
        return filled;
    }
    std::string folder() const { return m_shop->engine().homePath().value(); }
    // Closes the writer's movement boxes, so another engine may open them.
    void closeWriter() {
        if (m_closed) return;
        const MovementBox movements = m_shop->boxes().movements;
        movements.movements().impl()->close();
        movements.index().impl()->close();
        m_closed = true;
    }

private:
    FilledLedger() : m_shop(std::make_unique<BenchShop>()) { m_shop->fillLedger(kLedgerMovements); }
    std::unique_ptr<BenchShop> m_shop;
    bool m_closed = false;
};

void registerStockAdapters(stowbox::StowboxImpl& engine) {
    engine.registerAdapter<StockMovementModel>(std::make_shared<StockMovementModelAdapter>());
}

// The stock side of a start over the ledger: its boxes opened by an engine of their own, as the
// program's start opens them, and the first sale's look-up of its bill's movements.
struct OpenLedgerLazily {
    OpenLedgerLazily() {
        engine.init(FilledLedger::instance().folder());
        registerStockAdapters(engine);
        box.emplace(MovementBox::open(engine));
        found = box->ofReference(QStringLiteral("INV-4242")).size();
    }
    std::size_t movements() const { return box->length(); }
    stowbox::StowboxImpl engine;
    std::optional<MovementBox> box;
    std::size_t found = 0;
};

// The same box opened eagerly, as every start opened it before it stayed on disk: every movement
// read and held, then walked once to find a bill's.
struct OpenLedgerEagerly {
    OpenLedgerEagerly() {
        engine.init(FilledLedger::instance().folder());
        registerStockAdapters(engine);
        box.emplace(engine.openBox<StockMovementModel>(MovementBox::kMovementsName));
        for (const std::shared_ptr<StockMovementModel>& movement : box->values())
            found += movement->referenceNo == QLatin1String("INV-4242");
    }
    std::size_t movements() const { return box->length(); }
    stowbox::StowboxImpl engine;
    std::optional<stowbox::Box<StockMovementModel>> box;
    std::size_t found = 0;
};

double residentMiB() {
    malloc_trim(0);
    return bench::statusMiB("VmRSS:");
}

template <class Open>
void openFilledLedger(benchmark::State& state, const char* label) {
    FilledLedger::instance().closeWriter();
    double resident = 0;
    const double before = residentMiB();
    for (auto _ : state) {
        Open open;
        if (open.movements() != std::size_t(kLedgerMovements) || open.found != 3)
            state.SkipWithError("the ledger did not open whole");
        state.PauseTiming();
        resident = residentMiB() - before;
        state.ResumeTiming();
    }
    state.counters["held_MiB"] = resident;
    state.SetLabel(label);
}

void BM_StockLedgerOpensAtAStart(benchmark::State& state) {
    openFilledLedger<OpenLedgerLazily>(state, "1,000,000 movements, kept on disk with their index; a bill's found");
}
BENCHMARK(BM_StockLedgerOpensAtAStart)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StockLedgerOpensEagerlyAsBefore(benchmark::State& state) {
    openFilledLedger<OpenLedgerEagerly>(state, "1,000,000 movements, every one read and held; a bill's found");
}
BENCHMARK(BM_StockLedgerOpensEagerlyAsBefore)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
