// The sale engine as the counter drives it:
// - adding a product to a cart of 100 lines, with stock tracked and overselling blocked, so the
//   add reads the product's live stock and counts what the cart already holds;
// - the totals of a 200-line cart of which 50 lines carry a buy-2-get-1 scheme and a modifier
//   note, against the same cart without them, as every change of the sale recomputes them;
// - the durable commit of a 20-line bill: the checkout's whole save (number, journal, bill,
//   stock, every box it wrote flushed) on the machine's disk, with the activity log as full as a
//   counter's is after its first days, against SQLite writing the same records durably in the
//   same run, and the engine writing them alone into boxes of their names, beside what one flush
//   costs there; and what the disk is asked between two bills, as the program's event loop runs
//   then (the commit log's checkpoint ahead of need a file a turn, the compactions that waited for
//   it), with the bytes the sale wrote in all and the longest turn it left to the event loop.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_sale_shop.h"
#include "bench/box_tails.h"
#include "bench/disk_sync_count.h"
#include "bench/engine_records_store.h"
#include "bench/process_writes.h"
#include "bench/sqlite_store.h"
#include "core/data/box_files_sync.h"
#include "features/billing/domain/bill_totals.h"
#include "features/billing/domain/sale_printer.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/order/data/order_repository_impl.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/domain/usecases/get_product_by_barcode_use_case.h"
#include "features/shop/data/shop_model_adapter.h"
#include "stowbox/box/compaction_hold.h"

namespace {

using namespace morvane;
using bench::BenchSaleShop;
using bench::diskFolder;
constexpr int kProducts = bench::kSaleShopProducts;

void fillCart(BillingBloc& bloc, const BenchSaleShop& shop, int lines) {
    for (int i = 0; i < lines; ++i) bloc.add(AddProductToCartEvent{.product = shop.product(i), .quantity = 1});
}

void BM_AddProductTo100LineCart(benchmark::State& state) {
    BenchSaleShop shop;
    BillingBloc& bloc = shop.bloc();
    fillCart(bloc, shop, 100);
    const Product added = shop.product(200);
    for (auto _ : state) {
        bloc.add(AddProductToCartEvent{.product = added, .quantity = 1});
        state.PauseTiming();
        if (bloc.state().cartItems.size() != 101) state.SkipWithError("the product was not added");
        bloc.add(RemoveProductFromCartEvent{added.id});
        state.ResumeTiming();
    }
    state.SetLabel("a new line beside 100, stock read and counted");
}
BENCHMARK(BM_AddProductTo100LineCart)->Unit(benchmark::kMicrosecond);

QList<CartItem> cartOf(int lines, int schemeLines) {
    QList<CartItem> cart;
    for (int i = 0; i < lines; ++i) {
        Product product{.id = QStringLiteral("p%1").arg(i), .name = QStringLiteral("Item %1").arg(i),
                        .price = 20.0 + i % 90, .gstRate = i % 2 == 0 ? 5.0 : 18.0};
        const bool scheme = schemeLines > 0 && i % (lines / schemeLines) == 0;
        if (scheme) product.attributesJson = QStringLiteral(R"({"scheme_buy":"2","scheme_free":"1","size":"M"})");
        cart << CartItem::fromProduct(product, scheme ? QStringLiteral("Extra cheese, Large") : QString(), 3);
    }
    return cart;
}

// The cart stays as it is between recomputations, as most of a counter's cart does from one
// change to the next.
void BM_SaleTotals200Lines(benchmark::State& state) {
    const QList<CartItem> cart = cartOf(200, static_cast<int>(state.range(0)));
    const BillCharges charges{.discountType = morvane::DiscountType::percent, .discountValue = 5};
    const BillPricing pricing{.gstOnBills = true, .roundOff = true};
    for (auto _ : state) benchmark::DoNotOptimize(BillTotals::compute(cart, charges, pricing));
    state.SetLabel(state.range(0) > 0 ? "50 lines with schemes and modifiers" : "plain lines");
}
BENCHMARK(BM_SaleTotals200Lines)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

// As many bills as the log holds, each line as long as a bill's.
void fillActivityLog(ActivityLog& log) {
    for (int i = 0; i < ActivityLog::kMaxEntries; ++i)
        log.record(QStringLiteral("created"), QStringLiteral("bills"), QStringLiteral("Bill INV-A1B2-%1 · ₹1,234.50").arg(i),
                   {.entityId = QUuid::createUuid().toString(QUuid::WithoutBraces), .after = QStringLiteral("₹1,234.50 · CASH")});
    log.flush();
}

double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The bytes of the frames a sale appended to each box's file, summed by box over the run.
class BoxFileBytes {
public:
    void add(const std::vector<std::pair<std::string, std::string>>& records) {
        for (const auto& [key, frame] : records) {
            m_bytes[key.substr(0, key.find('/'))] += std::int64_t(frame.size());
            m_total += std::int64_t(frame.size());
        }
    }
    std::int64_t total() const { return m_total; }
    // "stock_movements_index 8.3, sync_queue 8.4, ..." in KB a sale, the largest first.
    QString largest(double sales, std::size_t count) const {
        std::vector<std::pair<std::int64_t, std::string>> boxes;
        for (const auto& [box, bytes] : m_bytes) boxes.emplace_back(bytes, box);
        std::sort(boxes.rbegin(), boxes.rend());
        QStringList parts;
        for (std::size_t i = 0; i < std::min(count, boxes.size()); ++i)
            parts << QStringLiteral("%1 %2").arg(QString::fromStdString(boxes[i].second)).arg(double(boxes[i].first) / 1e3 / sales, 0, 'f', 1);
        return parts.join(QStringLiteral(", "));
    }

private:
    std::map<std::string, std::int64_t> m_bytes;
    std::int64_t m_total = 0;
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The processor time this thread has spent, in and out of the kernel: what a save costs beside
// its waits for the disk.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Beside each sale, SQLite in WAL mode at synchronous=FULL, on the same disk, writes the records
// the sale appended to the boxes (every frame one row under its box and key) in one transaction,
// so both sides meet the same moments of the disk. Wall time, as each waits for the disk. The
// sale's save also works out those records, which SQLite is handed made; the engine is handed
// them too, like for like, each frame's bytes one value under its key in a box of its box's name,
// flushed together in one commit; as SQLite is handed its rows, the engine is handed its entries
// made.
//
// `cartOfRound` fills the cart of the round's bill; `what` opens the label.
void measureDurableSales(benchmark::State& state, BenchSaleShop& shop,
                         const std::function<void(int)>& cartOfRound, const QString& what) {
    fillActivityLog(shop.activityLog());
    BillingBloc& bloc = shop.bloc();
    const std::string folder = *shop.engine().homePath();
    // In a folder of its own, as the same records are: its syncs are not the shop's.
    std::filesystem::create_directory(folder + "/peer");
    SqliteStore sqlite(folder + "/peer/peer.sqlite", SqliteStore::Sync::full);
    bench::EngineRecordsStore sameRecords(folder + "/same-records");
    const BoxFilesSync boxFiles(shop.engine());
    int round = 0;
    bench::DiskSyncs engineSyncs;
    bench::DiskSyncs sqliteSyncs;
    bench::DiskSyncs sameRecordsSyncs;
    std::int64_t betweenFlushes = 0;
    std::int64_t betweenBytes = 0;
    std::int64_t saveBytes = 0;
    BoxFileBytes boxFileBytes;
    double longestTurnMs = 0;
    std::size_t engineFiles = 0;
    std::vector<double> engineMs;
    std::vector<double> sqliteMs;
    std::vector<double> sameRecordsMs;
    std::vector<double> engineCpuMs;
    for (auto _ : state) {
        bloc.add(ClearCartEvent{});
        cartOfRound(round++);
        const bench::BoxTails tails(folder);
        const bench::DiskSyncs before = bench::diskSyncsSoFar();
        {
            const bench::SyncedFiles files;
            // Only the shop writes in the process while it saves.
            const std::int64_t bytesBefore = bench::bytesWrittenSoFar();
            const auto started = std::chrono::steady_clock::now();
            const double cpuStarted = threadCpuMs();
            bloc.add(CompleteBillEvent{});
            engineMs.push_back(millisecondsSince(started));
            engineCpuMs.push_back(threadCpuMs() - cpuStarted);
            saveBytes += bench::bytesWrittenSoFar() - bytesBefore;
            engineFiles += files.count();
        }
        const bench::DiskSyncs during = bench::diskSyncsSoFar();
        engineSyncs = engineSyncs + (during - before);
        // No server number is asked for, so the save runs to its end inside the call.
        if (!bloc.state().billCompleted || bloc.isSaving()) state.SkipWithError("the bill was not saved");

        // The counter's event loop between two bills: the bill's activity line is made durable
        // where its commit did not take it along, the boxes it wrote compacted where they call
        // for it, and the checkpoint ahead of need taken a step a turn once the commit log asks
        // for it. Before the comparisons write: the compactions their writes call for would wait
        // for the end of the sale's hold on them and run in the shop's turn.
        {
            const bench::FolderDiskUse shopDisk(folder);
            do {
                const auto turnStarted = std::chrono::steady_clock::now();
                QCoreApplication::processEvents();
                longestTurnMs = std::max(longestTurnMs, millisecondsSince(turnStarted));
            } while (boxFiles.checkpointing());
            betweenFlushes += shopDisk.flushes();
            betweenBytes += shopDisk.bytesWritten();
        }

        const std::vector<std::pair<std::string, std::string>> records = tails.appended();
        boxFileBytes.add(records);
        const auto peerStarted = std::chrono::steady_clock::now();
        sqlite.putAll(records);
        sqliteMs.push_back(millisecondsSince(peerStarted));
        const bench::DiskSyncs afterPeer = bench::diskSyncsSoFar();
        sqliteSyncs = sqliteSyncs + (afterPeer - during);
        bench::EngineRecordsStore::Change change = bench::EngineRecordsStore::changeOf(records);
        {
            // Their compactions run after the timed write, as the sale's do, at the hold's end.
            const stowbox::CompactionHold compactionsAfterWrite;
            const auto sameRecordsStarted = std::chrono::steady_clock::now();
            sameRecords.putAll(std::move(change));
            sameRecordsMs.push_back(millisecondsSince(sameRecordsStarted));
            sameRecordsSyncs = sameRecordsSyncs + (bench::diskSyncsSoFar() - afterPeer);
        }
        state.SetIterationTime(engineMs.back() / 1000);
    }
    const double sales = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double engine = medianOf(engineMs);
    const double peer = medianOf(sqliteMs);
    const double sameRecordsMedian = medianOf(sameRecordsMs);
    state.counters["median_ms"] = engine;
    state.counters["sqlite_median_ms"] = peer;
    state.counters["same_records_median_ms"] = sameRecordsMedian;
    state.counters["cpu_median_ms"] = medianOf(engineCpuMs);
    state.counters["between_bills_fdatasyncs"] = double(betweenFlushes) / sales;
    state.counters["written_KB_a_sale"] = double(saveBytes + betweenBytes) / 1e3 / sales;
    state.counters["longest_turn_between_bills_ms"] = longestTurnMs;
    state.SetLabel(
        QStringLiteral(
            "%1, bills enciphered, a full activity log, on %2: median %3 ms with %4 "
            "fdatasyncs of %5 files and %6 write-backs a sale; SQLite WAL FULL, the same records "
            "in one transaction: median %7 ms with %8 fdatasyncs; SQLite's time / the engine's: %9; "
            "the engine writing the same records in one commit: median %10 ms with %11 fdatasyncs, "
            "SQLite's time / its: %12; between two bills, %13 fdatasyncs a sale, %14 fdatasyncs a sale in "
            "all; %15 KB written a sale (%16 KB in the save, %17 KB between bills), the longest turn "
            "of the event loop between bills %18 ms; of them %19 KB a sale in the boxes' files (the largest, in KB: "
            "%20), the other %21 KB in the commit log and the boxes' key indexes")
            .arg(what, diskFolder())
            .arg(engine, 0, 'f', 2)
            .arg(double(engineSyncs.flushes) / sales, 0, 'f', 2)
            .arg(double(engineFiles) / sales, 0, 'f', 2)
            .arg(double(engineSyncs.writeBacks) / sales, 0, 'f', 2)
            .arg(peer, 0, 'f', 2)
            .arg(double(sqliteSyncs.flushes) / sales, 0, 'f', 2)
            .arg(peer / engine, 0, 'f', 2)
            .arg(sameRecordsMedian, 0, 'f', 2)
            .arg(double(sameRecordsSyncs.flushes) / sales, 0, 'f', 2)
            .arg(peer / sameRecordsMedian, 0, 'f', 2)
            .arg(double(betweenFlushes) / sales, 0, 'f', 2)
            .arg(double(engineSyncs.flushes + betweenFlushes) / sales, 0, 'f', 2)
            .arg(double(saveBytes + betweenBytes) / 1e3 / sales, 0, 'f', 1)
            .arg(double(saveBytes) / 1e3 / sales, 0, 'f', 1)
            .arg(double(betweenBytes) / 1e3 / sales, 0, 'f', 1)
            .arg(longestTurnMs, 0, 'f', 1)
            .arg(double(boxFileBytes.total()) / 1e3 / sales, 0, 'f', 1)
            .arg(boxFileBytes.largest(sales, 8))
            .arg(double(saveBytes + betweenBytes - boxFileBytes.total()) / 1e3 / sales, 0, 'f', 1)
            .toStdString());
}
// Both durable saves below run a fixed count of bills: every bill grows the boxes (the sync queue
// is never drained, as on a counter that stays offline), so a fixed count keeps runs comparable
// whatever speed the tool would have picked a count for.
void BM_DurableCommitOf20LineBill(benchmark::State& state) {
    BenchSaleShop shop(diskFolder());
    measureDurableSales(
        state, shop,
        [&](int round) {
            for (int i = 0; i < 20; ++i)
                shop.bloc().add(AddProductToCartEvent{.product = shop.product((round * 20 + i) % kProducts),
                                                      .quantity = 1});
        },
        QStringLiteral("20 lines"));
}
BENCHMARK(BM_DurableCommitOf20LineBill)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime();

// A restaurant's bill: every line a dish whose recipe's ingredients the sale posts with it.
void BM_DurableCommitOfRestaurantBill(benchmark::State& state) {
    constexpr int kDishes = 60;
    constexpr int kDishesPerBill = 6;
    constexpr int kIngredientsPerDish = 5;
    BenchSaleShop shop(diskFolder());
    shop.sellFromRecipes(kDishes, 30, kIngredientsPerDish);
    measureDurableSales(
        state, shop,
        [&](int round) {
            for (int i = 0; i < kDishesPerBill; ++i)
                shop.bloc().add(AddProductToCartEvent{
                    .product = shop.product((round * kDishesPerBill + i) % kDishes), .quantity = 1});
        },
        QStringLiteral("%1 dishes of %2 ingredients each").arg(kDishesPerBill).arg(kIngredientsPerDish));
}
BENCHMARK(BM_DurableCommitOfRestaurantBill)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime();

// What the commit's flushes stand on: one small settings value written and made durable.
void BM_FlushOfOneBox(benchmark::State& state) {
    bench::BenchStockShop shop(diskFolder());
    stowbox::Box<stowbox::Value> settings = shop.engine().openBox<stowbox::Value>("settings");
    std::int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settings.put(stowbox::Key(std::string("bench_flush")), stowbox::Value(++n));
        state.ResumeTiming();
        settings.flush();
    }
    state.SetLabel("one fdatasync after one small write, on " + diskFolder().toStdString());
}
BENCHMARK(BM_FlushOfOneBox)->Unit(benchmark::kMillisecond);

}  // namespace
