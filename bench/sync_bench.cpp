// The sync engine at the size of a big shop: a snapshot pull of 10,000 products into a device
// whose ledger holds 100,000 movements of them (every product's stock reconciled with its own
// movements), a pull of five products with ten years of movements each, the push list of 5,000
// changed bills of 5 lines encoded as the push sends it, a push when nothing changed, which must
// not call the server, the queue's bookkeeping around a run beside a week of synced records, and
// the memory that reading a pull reply takes at its peak, for a busy shop's full snapshot and for
// replies of the same size made of the smallest values.
// The database lives on the first folder of MORVANE_BENCH_DIR, /dev/shm and the temporary folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

#include <malloc.h>

#include "bench/bench_secrets.h"
#include "bench/bench_stock_shop.h"
#include "bench/process_memory.h"
#include "core/business/business_profile_settings.h"
#include "core/data/stowbox_database.h"
#include "core/security/secure_store.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/product_pull.h"
#include "core/sync/pull_application.h"
#include "core/sync/server_sync_exchange.h"
#include "core/sync/sync_json.h"
#include "core/sync/sync_store_set.h"
#include "core/utils/bounded_json.h"
#include "features/inventory/data/movement_box.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/restaurant/data/restaurant_mode_settings.h"

namespace {

using namespace morvane;

constexpr int kProducts = 10'000;
constexpr int kMovementsPerProduct = 10;
constexpr int kBills = 5'000;
constexpr int kLines = 5;

using bench::BenchSecrets;

// Runs the coroutine on the event loop to its end, as the UI thread would.
template <class T>
void runToEnd(QCoro::Task<T> task) {
    bool done = false;
    const auto drive = [](QCoro::Task<T> work, bool& finished) -> QCoro::Task<> {
        co_await std::move(work);
        finished = true;
    };
    QCoro::Task<> driver = drive(std::move(task), done);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QString productId(int n) {
    return QStringLiteral("product-%1").arg(n, 5, 10, QLatin1Char('0'));
}

// The app's database with the stores the sync engine writes, and the engine itself, made once.
class BenchSyncShop {
public:
    static BenchSyncShop& instance() {
        static BenchSyncShop shop;
        return shop;
    }

    SyncStores stores() { return syncStores.stores(); }

    QTemporaryDir folder{bench::benchFolder() + QStringLiteral("/morvane-sync-bench-XXXXXX")};
    BenchSecrets secrets;
    stowbox::StowboxImpl engine;
    bool opened = open();
    SystemClock clock;
    SyncQueue queue{StowboxDatabase::syncQueueBox(), clock};
    SyncMeta meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                  StowboxDatabase::stockStampsBox(), queue, clock};
    RestaurantModeSettings restaurantMode{StowboxDatabase::settingsBox()};
    BusinessProfileSettings businessProfile{StowboxDatabase::settingsBox(), restaurantMode, clock};
    SyncStoreSet syncStores{meta, queue, businessProfile, clock};
    std::vector<PendingProductImage> pendingImages;

private:
    BenchSyncShop() = default;
    bool open() {
        StowboxDatabase::init({engine, folder.path(), secrets, {}});
        return true;
    }
};

void BM_PullOf10kProductsOver100kMovements(benchmark::State& state) {
    BenchSyncShop& shop = BenchSyncShop::instance();
    if (StowboxDatabase::stockMovementBox().length() < std::size_t(kProducts) * kMovementsPerProduct) {
        MovementBox::Entries movements;
        for (int p = 0; p < kProducts; ++p)
            for (int m = 0; m < kMovementsPerProduct; ++m) {
                auto movement = std::make_shared<StockMovementModel>();
                movement->id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                movement->productId = productId(p);
                movement->type = m == 0 ? QStringLiteral("opening") : QStringLiteral("sale");
                movement->quantity = m == 0 ? 100 : 1;
                movement->createdAt = 1'700'000'000'000 + m;
                movements.emplace_back(stowbox::Key(movement->id.toStdString()), std::move(movement));
            }
        StowboxDatabase::stockMovementBox().putAll(std::move(movements));
    }
    SyncJson products = SyncJson::array();
    for (int p = 0; p < kProducts; ++p)
        products.push_back({{"id", productId(p).toStdString()},
                            {"name", "Basmati rice premium " + std::to_string(p % 5 + 1) + " kg"},
                            {"barcode", "890" + std::to_string(1'000'000'000 + p)},
                            {"price", 40.0 + p % 300},
                            {"stock", 91.0},
                            {"category", "Grocery"},
                            {"gst_rate", 5.0},
                            {"updated_at_ms", 1'700'000'100'000},
                            {"version", 3}});
    const SyncJson pull{{"products", products}};
    PullApplication application(shop.stores(), shop.pendingImages, [] {});
    for (auto _ : state) runToEnd(application.apply(pull, {}));
    state.counters["products"] = kProducts;
    state.counters["movements"] = double(StowboxDatabase::stockMovementBox().length());
}
BENCHMARK(BM_PullOf10kProductsOver100kMovements)->Unit(benchmark::kMillisecond)->Iterations(3);

// A pull bringing back the few products a sale moved, each with ten years of movements (a
// restaurant's staples, 40,000 apiece), after a push that took every one of them: the stock
// reconciled from every movement of each product (kept_sums:0, as the pull did, and still does
// while the index is being made after an update) and from the index's kept sums (kept_sums:1).
void BM_PullOf5ProductsWith10YearsOfMovements(benchmark::State& state) {
    constexpr int kAgedProducts = 5;
    constexpr int kAgedMovements = 40'000;
    constexpr std::int64_t kNow = 1'780'000'000'000;
    constexpr std::int64_t kTenYears = 3'650LL * 86'400'000;
    BenchSyncShop& shop = BenchSyncShop::instance();
    const auto aged = [](int p) { return QStringLiteral("aged-%1").arg(p); };
    MovementBox movements = StowboxDatabase::stockMovementBox();
    SyncJson products = SyncJson::array();
    for (int p = 0; p < kAgedProducts; ++p) {
        if (!movements.containsKey(stowbox::Key(aged(p).toStdString() + "-0"))) {
            MovementBox::Entries entries;
            for (int m = 0; m < kAgedMovements; ++m) {
                auto movement = std::make_shared<StockMovementModel>();
                movement->id = aged(p) + QStringLiteral("-%1").arg(m);
                movement->productId = aged(p);
                movement->type = m == 0 ? QStringLiteral("opening") : QStringLiteral("sale");
                movement->quantity = m == 0 ? 100'000 : 0.5;
                movement->createdAt = kNow - kTenYears + m * (kTenYears / kAgedMovements);
                entries.emplace_back(stowbox::Key(movement->id.toStdString()), std::move(movement));
            }
            movements.putAll(std::move(entries));
            StowboxDatabase::productBox().put(
                stowbox::Key(aged(p).toStdString()),
                std::make_shared<ProductModel>(ProductModel::fromEntity(
                    {.id = aged(p), .name = QStringLiteral("Paneer"), .stock = 100'000 - 0.5 * (kAgedMovements - 1)})));
        }
        products.push_back({{"id", aged(p).toStdString()},
                            {"name", "Paneer"},
                            {"stock", 100'000 - 0.5 * (kAgedMovements - 1)},
                            {"updated_at_ms", kNow + 1'000},
                            {"version", 3}});
    }
    shop.meta.setLastPushMs(kNow);
    for (auto _ : state) {
        ProductPull pull(shop.meta, shop.pendingImages, {}, state.range(0) ? &shop.queue : nullptr);
        ProductPullBatch batch;
        for (const SyncJson& record : products) pull.applyOne(record, true, batch);
        benchmark::DoNotOptimize(batch.models.size());
    }
    state.counters["products"] = kAgedProducts;
    state.counters["movements_each"] = kAgedMovements;
}
BENCHMARK(BM_PullOf5ProductsWith10YearsOfMovements)->ArgName("kept_sums")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The snapshot a busy shop's full pull brings, as the server writes it: 10,000 products, 10,000
// customers, 5,000 bills of 5 lines and 100,000 stock movements.
std::string busyShopReply() {
    SyncJson products = SyncJson::array();
    for (int p = 0; p < kProducts; ++p)
        products.push_back({{"id", productId(p).toStdString()},
                            {"name", "Basmati rice premium " + std::to_string(p % 5 + 1) + " kg"},
                            {"barcode", "890" + std::to_string(1'000'000'000 + p)},
                            {"price", 40.0 + p % 300},
                            {"stock", 91.0},
                            {"category", "Grocery"},
                            {"gst_rate", 5.0},
                            {"updated_at_ms", 1'700'000'100'000},
                            {"version", 3}});
    SyncJson customers = SyncJson::array();
    for (int c = 0; c < kProducts; ++c)
        customers.push_back({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                             {"name", "Ravi Kumar " + std::to_string(c)},
                             {"mobile", std::to_string(9'800'000'000LL + c)},
                             {"address", "12 MG Road, Pune"},
                             {"credit_limit", 5000.0},
                             {"opening_due", 0.0},
                             {"updated_at_ms", 1'700'000'100'000}});
    SyncJson bills = SyncJson::array();
    for (int n = 0; n < kBills; ++n) {
        Bill bill{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                  .billNo = QStringLiteral("INV-A1B2-%1").arg(n + 1, 4, 10, QLatin1Char('0')),
                  .createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + n)};
        for (int i = 0; i < kLines; ++i)
            bill.items.append({.productId = productId((n * 7 + i) % kProducts),
                               .name = QStringLiteral("Basmati rice premium 5 kg"),
                               .price = 420,
                               .quantity = 1.0 + i % 3,
                               .hsnCode = QStringLiteral("1006"),
                               .gstRate = 5});
        bill.subtotal = bill.total = bill.cashAmount = 2'520;
        bills.push_back(billJson(BillModel::fromEntity(bill), 1'700'000'100'000));
    }
    SyncJson movements = SyncJson::array();
    for (int m = 0; m < kProducts * kMovementsPerProduct; ++m)
        movements.push_back({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                             {"product_id", productId(m % kProducts).toStdString()},
                             {"type", "sale"},
                             {"quantity", -1.0},
                             {"reference_no", "INV-A1B2-0001"},
                             {"created_at", 1'700'000'000'000 + m},
                             {"updated_at_ms", 1'700'000'100'000}});
    return SyncJson{{"ok", true},          {"products", products},   {"customers", customers},
                    {"bills", bills},      {"stock_movements", movements}, {"server_time_ms", 1'700'000'200'000}}
        .dump();
}

// A reply of `bytes` made of one value repeated in a list: the shape that takes the most memory
// per byte of text.
std::string repeatedValueReply(const std::string& value, std::size_t bytes) {
    std::string reply = R"({"ok":true,"products":[)";
    reply.reserve(bytes + value.size() + 4);
    while (reply.size() < bytes) reply += value + ',';
    reply += value + "]}";
    return reply;
}

// What reading a pull reply holds at its peak above what the process held before it, by the shape
// of the reply: a busy shop's records (shape 0), a list of 1s (1) or of {}s (2) of the same size;
// read as a reply is (budgeted 1) or whole, with no bound on its values (0), as replies were read
// before. Freed memory goes back to the system and the high-water mark is reset before each read,
// so each line reports its own peak.
void BM_ReadPullReplyPeakMemory(benchmark::State& state) {
    static const std::string busy = busyShopReply();
    const std::string body = state.range(0) == 0   ? busy
                             : state.range(0) == 1 ? repeatedValueReply("1", busy.size())
                                                   : repeatedValueReply("{}", busy.size());
    const QByteArray bytes = QByteArray::fromRawData(body.data(), qsizetype(body.size()));
    double peak = 0;
    bool read = false;
    for (auto _ : state) {
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly)) clear.write("5");
        clear.close();
        const double before = bench::statusMiB("VmRSS:");
        {
            if (state.range(1) == 1) {
                read = readReplyObject(bytes).has_value();
            } else {
                read = readBoundedJson(bytes).has_value();
            }
        }
        peak = bench::statusMiB("VmHWM:") - before;
    }
    // The least budget, per byte of text, that reads this reply: how close the records come to it.
    double least = 0;
    for (std::size_t tenths = 10; state.range(1) == 1 && tenths <= 300 && least == 0; tenths += 5)
        if (readBoundedJson(body, tenths * body.size() / 10)) least = double(tenths) / 10;
    state.counters["least_value_bytes_per_byte"] = least;
    state.counters["reply_MiB"] = double(body.size()) / (1 << 20);
    state.counters["peak_MiB"] = peak;
    state.counters["peak_per_reply_byte"] = peak / (double(body.size()) / (1 << 20));
    state.counters["read"] = read ? 1 : 0;
}
BENCHMARK(BM_ReadPullReplyPeakMemory)
    ->ArgNames({"shape", "budgeted"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PushListOf5kChangedBills(benchmark::State& state) {
    BenchSyncShop& shop = BenchSyncShop::instance();
    if (StowboxDatabase::billBox().length() < std::size_t(kBills)) {
        BillBox::Entries bills;
        for (int n = 0; n < kBills; ++n) {
            Bill bill{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                      .billNo = QStringLiteral("INV-A1B2-%1").arg(n + 1, 4, 10, QLatin1Char('0')),
                      .createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + n)};
            for (int i = 0; i < kLines; ++i) {
                const BillLineItem line{.productId = productId((n * 7 + i) % kProducts),
                                        .name = QStringLiteral("Basmati rice premium 5 kg"),
                                        .price = 420,
                                        .quantity = 1.0 + i % 3,
                                        .hsnCode = QStringLiteral("1006"),
                                        .gstRate = 5};
                bill.items.append(line);
            }
            bill.subtotal = bill.total = bill.cashAmount = 2'520;
            bills.emplace_back(stowbox::Key(bill.id.toStdString()), std::make_shared<BillModel>(BillModel::fromEntity(bill)));
        }
        StowboxDatabase::billBox().putAll(std::move(bills));
    }
    for (auto _ : state) {
        QCoro::Task<SyncJson> building = billsPayload(0, true, shop.meta);
        SyncJson list;
        runToEnd([](QCoro::Task<SyncJson> work, SyncJson& into) -> QCoro::Task<> { into = co_await std::move(work); }(
            std::move(building), list));
        const std::string body = SyncJson{{"push_id", "bench"}, {"bills", std::move(list)}}.dump();
        benchmark::DoNotOptimize(body.size());
    }
    state.counters["bills"] = kBills;
}
BENCHMARK(BM_PushListOf5kChangedBills)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PushWithNothingChangedCallsNoServer(benchmark::State& state) {
    BenchSyncShop& shop = BenchSyncShop::instance();
    // Nowhere to go: a push that sent anything would fail.
    qputenv("MORVANE_SERVER_URL", "http://127.0.0.1:9");
    shop.meta.setLastPushMs(shop.clock.nowMs() + 60'000);
    ServerSyncExchange exchange(shop.stores(), {});
    SyncResult result;
    for (auto _ : state) {
        runToEnd([](ServerSyncExchange& e, SyncResult& into) -> QCoro::Task<> {
            into = co_await e.push(QStringLiteral("bench-token"), false);
        }(exchange, result));
        if (result.message != QLatin1String("Nothing to push")) state.SkipWithError("the push called the server");
    }
}
BENCHMARK(BM_PushWithNothingChangedCallsNoServer)->Unit(benchmark::kMillisecond);

// What a run asks of the queue around its push, every few seconds, of a busy counter whose queue
// holds the week of synced records it keeps (a thousand bills a day with their products' stock)
// beside the few changes of the last seconds.
void BM_QueueAroundARunBesideAWeekOfSyncedRecords(benchmark::State& state) {
    constexpr int kSynced = 35'000;
    constexpr int kOpen = 5;
    BenchSyncShop& shop = BenchSyncShop::instance();
    SyncQueue& queue = shop.queue;
    queue.clear();
    std::vector<SyncRef> week;
    for (int n = 0; n < kSynced; ++n)
        week.push_back({n % 4 == 0 ? QStringLiteral("bill") : QStringLiteral("stock"), QStringLiteral("record-%1").arg(n)});
    queue.enqueueAll(week);
    queue.markOpenSynced(0);
    std::vector<SyncRef> recent;
    for (int n = 0; n < kOpen; ++n) recent.push_back({QStringLiteral("product"), productId(n)});
    for (auto _ : state) {
        queue.enqueueAll(recent);
        benchmark::DoNotOptimize(queue.msUntilDue());
        benchmark::DoNotOptimize(queue.hasImmediatePending());
        queue.markOpenSyncing();
        benchmark::DoNotOptimize(queue.openRecords().size());
        queue.markOpenSynced(0);
        queue.pruneSynced();
        benchmark::DoNotOptimize(queue.unsyncedCount());
    }
    state.counters["records"] = double(StowboxDatabase::syncQueueBox().length());
    queue.clear();
}
BENCHMARK(BM_QueueAroundARunBesideAWeekOfSyncedRecords)->Unit(benchmark::kMillisecond);

}  // namespace
