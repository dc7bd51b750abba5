// The bill store at five years of a busy counter: 365,000 enciphered bills of 5 lines each, 200 a
// day, in the shop the program's start is measured on (bench_shop.h, written once into the build
// tree). The app database opened by its own init over that folder (the bills box lazily with its
// index by day and kept summaries), one day's list out of it, and, for comparison, the box opened
// eagerly and read by key. The resident memory of the process holding the open box is reported
// beside each open.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QFile>

#include <vector>

#include "bench/bench_shop.h"
#include "bench/process_memory.h"
#include "bench/bench_stock_shop.h"
#include "core/data/stowbox_database.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/order/data/order_repository_impl.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "tests/support/memory_secure_store.h"

namespace {

using namespace morvane;

constexpr int kBillsPerDay = bench::kFiveYearShop.billsPerDay;

void registerBillAdapters(stowbox::StowboxImpl& engine) {
    engine.registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
    engine.registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
}

// The five-year shop, with its secure store read from its file.
class FilledBills {
public:
    static FilledBills& instance() {
        static FilledBills filled;
        return filled;
    }
    QString documents() const { return m_shop.documents(); }
    test::MemorySecureStore& secrets() { return m_secrets; }
    int bills() const { return m_bills; }
    std::string boxFolder() const { return m_boxFolder; }
    qint64 fileBytes() const { return QFile(QString::fromStdString(m_boxFolder) + QStringLiteral("/bills.stowbox")).size(); }

private:
    FilledBills() : m_shop(bench::benchShop(QStringLiteral("five-years"), bench::kFiveYearShop)) {
        m_secrets.loadFrom(m_shop.secrets());
        stowbox::StowboxImpl engine;
        StowboxDatabase::init({engine, documents(), m_secrets, {}});
        m_boxFolder = StowboxDatabase::folder().toStdString();
        m_bills = int(StowboxDatabase::billBox().length());
    }

    bench::BenchShop m_shop;
    test::MemorySecureStore m_secrets;
    std::string m_boxFolder;
    int m_bills = 0;
};

// The program's start over the filled folder: every box opened by the app database's own init.
struct OpenDatabase {
    OpenDatabase() {
        FilledBills& filled = FilledBills::instance();
        StowboxDatabase::init({engine, filled.documents(), filled.secrets(), {}});
    }
    std::size_t bills() const { return StowboxDatabase::billBox().length(); }
    stowbox::StowboxImpl engine;
};

// The program's data key, as its init left it in the secure store.
std::shared_ptr<stowbox::StowboxCipher> dataCipher() {
    const QString text =
        FilledBills::instance().secrets().get(QStringLiteral("stowbox_ledger_key_v1"))->value_or(QString());
    const QByteArray key = QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding);
    return std::make_shared<stowbox::StowboxAesCipher>(
        std::span(reinterpret_cast<const std::uint8_t*>(key.constData()), std::size_t(key.size())));
}

// The bills box alone, opened eagerly by an engine of its own: every bill read and deciphered.
struct OpenBillsEagerly {
    OpenBillsEagerly() {
        engine.init(FilledBills::instance().boxFolder());
        registerBillAdapters(engine);
        box.emplace(engine.openBox<BillModel>("bills", dataCipher()));
    }
    std::size_t bills() const { return box->length(); }
    stowbox::StowboxImpl engine;
    std::optional<stowbox::Box<BillModel>> box;
};

// What the process holds now: memory freed earlier (the box written before the run) is given
// back first, so that it is not counted.
using bench::statusMiB;

double residentMiB() {
    malloc_trim(0);
    return statusMiB("VmRSS:");
}

// `Open` opens the filled box as its constructor runs and closes it as it goes.
template <class Open>
void openFilledBox(benchmark::State& state, const char* label) {
    const FilledBills& filled = FilledBills::instance();
    double resident = 0;
    for (auto _ : state) {
        Open open;
        if (int(open.bills()) != filled.bills()) state.SkipWithError("bills lost on reopen");
        state.PauseTiming();
        resident = residentMiB();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = static_cast<double>(filled.fileBytes()) / (1024 * 1024);
    state.counters["rss_MiB"] = resident;
    state.counters["peak_MiB"] = statusMiB("VmHWM:");
    state.SetLabel(label);
}

void BM_ProgramOpensItsDatabase(benchmark::State& state) {
    openFilledBox<OpenDatabase>(state, "every box, the bills (365,000 enciphered, 5 lines) lazily with their index");
}
BENCHMARK(BM_ProgramOpensItsDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GetBillsOfOneDay(benchmark::State& state) {
    OpenDatabase open;
    bench::BenchStockShop stock;
    OrderRepositoryImpl repository(OrderBoxes::ofDatabase(),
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
    // A whole local day of trade, some days ago.
    const auto dayOf = [](int daysAgo) {
        const QDate day = QDate::currentDate().addDays(-daysAgo);
        return BillPeriod{QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59, 999))};
    };
    int day = 1;
    for (auto _ : state) {
        const auto bills = repository.getBills(dayOf(day));
        if (!bills || bills->size() != kBillsPerDay) state.SkipWithError("the day's bills were not found");
        benchmark::DoNotOptimize(bills);
        day = 1 + (day + 97) % (bench::kFiveYearShop.days - 2);
    }
    state.counters["rss_MiB"] = residentMiB();
    state.SetLabel("200 bills of one day out of 365,000, through the index by day");
}
BENCHMARK(BM_GetBillsOfOneDay)->Unit(benchmark::kMillisecond);

void BM_OpenBillsBoxEagerly(benchmark::State& state) {
    openFilledBox<OpenBillsEagerly>(state, "365,000 enciphered bills of 5 lines, every one deciphered");
}
BENCHMARK(BM_OpenBillsBoxEagerly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
