// The bill store at five years of a busy counter: 365,000 enciphered bills of 5 lines each, 200 a
// day. Opening the box (every bill read and deciphered once, as the program's start does), and
// one day's list out of it once the store has indexed the box by time (the first look-up of a run
// does that). The resident memory of the process holding the open box is reported beside the open.
// The box lives on the first folder of MORVANE_BENCH_DIR, /dev/shm and the temporary folder.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QFile>
#include <QUuid>

#include <vector>

#include "bench/bench_stock_shop.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/order/data/order_repository_impl.h"
#include "features/shop/data/shop_model_adapter.h"

namespace {

using namespace morvane;

constexpr int kBills = 365'000;
constexpr int kBillsPerDay = 200;
constexpr int kLines = 5;
constexpr std::int64_t kFirstDayMs = 1'577'836'800'000;  // 1 January 2020, UTC
constexpr std::int64_t kDayMs = 86'400'000;

void registerBillAdapters(stowbox::StowboxImpl& engine) {
    engine.registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
    engine.registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
}

std::int64_t atOf(int bill) {
    // The day's bills spread over twelve hours of trading.
    return kFirstDayMs + (bill / kBillsPerDay) * kDayMs + (bill % kBillsPerDay) * (12LL * 3'600'000 / kBillsPerDay);
}

// A counter sale as the checkout writes it: five catalogue lines with GST, paid in cash.
std::shared_ptr<BillModel> billOf(int n) {
    Bill bill{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
              .billNo = QStringLiteral("INV-A1B2-%1").arg(n + 1, 6, 10, QLatin1Char('0')),
              .createdAt = QDateTime::fromMSecsSinceEpoch(atOf(n))};
    for (int i = 0; i < kLines; ++i) {
        const int product = (n * 7 + i * 13) % 2000;
        bill.items.append({.productId = QStringLiteral("product-%1").arg(product, 4, 10, QLatin1Char('0')),
                           .name = QStringLiteral("Basmati rice premium %1 kg").arg(product % 5 + 1),
                           .barcode = QStringLiteral("890%1").arg(1'000'000'000 + product, 10, 10, QLatin1Char('0')),
                           .price = 40.0 + product % 300,
                           .quantity = 1.0 + i % 3,
                           .hsnCode = QStringLiteral("1006"),
                           .gstRate = 5,
                           .mrp = 45.0 + product % 300,
                           .unit = QStringLiteral("pcs")});
        bill.subtotal += bill.items.back().price * bill.items.back().quantity;
    }
    bill.gstPercent = 5;
    bill.gstAmount = bill.subtotal * 0.05;
    bill.cgstAmount = bill.gstAmount / 2;
    bill.sgstAmount = bill.gstAmount / 2;
    bill.shopGstin = QStringLiteral("27AAPFU0939F1ZV");
    bill.total = bill.subtotal + bill.gstAmount;
    bill.cashAmount = bill.total;
    return std::make_shared<BillModel>(BillModel::fromEntity(bill));
}

// The bills box written once per run, in its own folder.
class FilledBills {
public:
    static const FilledBills& instance() {
        static const FilledBills filled;
        return filled;
    }
    std::string folder() const { return m_folder.path().toStdString(); }
    // The keys of the bills made on `day`, in the order they were made.
    const std::vector<stowbox::Key>& keysOfDay(int day) const { return m_keysByDay[static_cast<std::size_t>(day)]; }
    qint64 fileBytes() const { return QFile(m_folder.filePath(QStringLiteral("bills.stowbox"))).size(); }

private:
    FilledBills() : m_folder(bench::benchFolder() + QStringLiteral("/morvane-bills-XXXXXX")) {
        stowbox::StowboxImpl engine;
        engine.init(folder());
        registerBillAdapters(engine);
        stowbox::Box<BillModel> bills = engine.openBox<BillModel>("bills", bench::billCipher());
        constexpr int kChunk = 5000;
        for (int start = 0; start < kBills; start += kChunk) {
            stowbox::Box<BillModel>::Entries chunk;
            for (int n = start; n < start + kChunk && n < kBills; ++n) {
                std::shared_ptr<BillModel> bill = billOf(n);
                m_keysByDay[static_cast<std::size_t>(n / kBillsPerDay)].push_back(billKey(bill->id));
                chunk.emplace_back(billKey(bill->id), std::move(bill));
            }
            bills.putAll(std::move(chunk));
        }
        bills.close();
    }

    QTemporaryDir m_folder;
    std::vector<std::vector<stowbox::Key>> m_keysByDay = std::vector<std::vector<stowbox::Key>>(kBills / kBillsPerDay);
};

// The filled box opened by an engine of its own, as a start of the program opens it.
struct OpenBills {
    OpenBills() {
        engine.init(FilledBills::instance().folder());
        registerBillAdapters(engine);
        bills.emplace(engine.openBox<BillModel>("bills", bench::billCipher()));
    }
    stowbox::StowboxImpl engine;
    std::optional<stowbox::Box<BillModel>> bills;
};

// What the process holds now: memory freed earlier (the box written before the run) is given
// back first, so that it is not counted.
double residentMiB() {
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

struct OpenLazyBills {
    OpenLazyBills() {
        engine.init(FilledBills::instance().folder());
        registerBillAdapters(engine);
        bills.emplace(engine.openLazyBox<BillModel>("bills", bench::billCipher()));
    }
    stowbox::StowboxImpl engine;
    std::optional<stowbox::LazyBox<BillModel>> bills;
};

// `Open` opens the filled box as its constructor runs and closes it as it goes.
template <class Open>
void openFilledBox(benchmark::State& state, const char* label) {
    const FilledBills& filled = FilledBills::instance();
    double resident = 0;
    for (auto _ : state) {
        Open open;
        if (open.bills->length() != kBills) state.SkipWithError("bills lost on reopen");
        state.PauseTiming();
        resident = residentMiB();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = static_cast<double>(filled.fileBytes()) / (1024 * 1024);
    state.counters["rss_MiB"] = resident;
    state.SetLabel(label);
}

void BM_OpenBillsBox(benchmark::State& state) {
    openFilledBox<OpenBills>(state, "365,000 enciphered bills of 5 lines");
}
BENCHMARK(BM_OpenBillsBox)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenBillsBoxLazily(benchmark::State& state) {
    openFilledBox<OpenLazyBills>(state, "365,000 enciphered bills of 5 lines, keys only");
}
BENCHMARK(BM_OpenBillsBoxLazily)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadOneDayFromTheLazyBox(benchmark::State& state) {
    const FilledBills& filled = FilledBills::instance();
    OpenLazyBills open;
    int day = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<BillModel>> found;
        for (const stowbox::Key& key : filled.keysOfDay(day)) found.push_back(open.bills->get(key));
        if (found.size() != kBillsPerDay || !found.back()) state.SkipWithError("the day's bills were not read");
        benchmark::DoNotOptimize(found);
        day = (day + 97) % (kBills / kBillsPerDay);
    }
    state.SetLabel("200 bills read and deciphered by key out of 365,000");
}
BENCHMARK(BM_ReadOneDayFromTheLazyBox)->Unit(benchmark::kMillisecond);

void BM_GetBillsOfOneDay(benchmark::State& state) {
    OpenBills open;
    bench::BenchStockShop stock;
    stock.engine().registerAdapter<ShopModel>(std::make_shared<ShopModelAdapter>());
    OrderRepositoryImpl repository(
        {*open.bills, stock.engine().openBox<stowbox::Value>("settings"), stock.engine().openBox<ProductModel>("products"),
         stock.engine().openBox<ShopModel>("shop")},
        {.syncMeta = stock.syncMeta(),
         .clock = stock.clock(),
         .activityLog = stock.activityLog(),
         .inventory = stock.repository(),
         .scheduleOrderSync = [] {},
         .tracksStock = [] { return true; },
         .allowOversell = [] { return true; },
         .salePricing = [] { return SalePricing{}; },
         .deviceId = [] { return QStringLiteral("a1b2"); },
         .sessionToken = [] { return QString(); }});
    const auto dayOf = [](int day) {
        return BillPeriod{QDateTime::fromMSecsSinceEpoch(kFirstDayMs + day * kDayMs),
                          QDateTime::fromMSecsSinceEpoch(kFirstDayMs + (day + 1) * kDayMs - 1)};
    };
    benchmark::DoNotOptimize(repository.getBills(dayOf(0)));  // indexes the box by time
    int day = 0;
    for (auto _ : state) {
        const auto bills = repository.getBills(dayOf(day));
        if (!bills || bills->size() != kBillsPerDay) state.SkipWithError("the day's bills were not found");
        benchmark::DoNotOptimize(bills);
        day = (day + 97) % (kBills / kBillsPerDay);
    }
    state.SetLabel("200 bills of one day out of 365,000");
}
BENCHMARK(BM_GetBillsOfOneDay)->Unit(benchmark::kMillisecond);

}  // namespace
