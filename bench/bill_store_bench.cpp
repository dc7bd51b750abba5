// The bill store at five years of a busy counter: 365,000 enciphered bills of 5 lines each, 200 a
// day. The program's start (the app database opened by its own init over a folder that holds
// those bills, the bills box lazily with its index by day), one day's list out of it, and, for
// comparison, the box opened eagerly and read by key. The resident memory of the process holding
// the open box is reported beside each open.
// The box lives on the first folder of MORVANE_BENCH_DIR, /dev/shm and the temporary folder.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <QFile>
#include <QUuid>

#include <vector>

#include "bench/bench_secrets.h"
#include "bench/bench_stock_shop.h"
#include "core/data/stowbox_database.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/order/data/order_repository_impl.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"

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

// The app database written once per run, in its own folder, with its key in `secrets`.
class FilledBills {
public:
    static const FilledBills& instance() {
        static const FilledBills filled;
        return filled;
    }
    QString folder() const { return m_folder.path(); }
    std::string boxFolder() const { return m_boxFolder; }
    bench::BenchSecrets& secrets() const { return m_secrets; }
    // The keys of the bills made on `day`, in the order they were made.
    const std::vector<stowbox::Key>& keysOfDay(int day) const { return m_keysByDay[static_cast<std::size_t>(day)]; }
    qint64 fileBytes() const { return QFile(QString::fromStdString(m_boxFolder) + QStringLiteral("/bills.stowbox")).size(); }

private:
    FilledBills() : m_folder(bench::benchFolder() + QStringLiteral("/morvane-bills-XXXXXX")) {
        stowbox::StowboxImpl engine;
        StowboxDatabase::init({engine, folder(), m_secrets, {}});
        m_boxFolder = StowboxDatabase::folder().toStdString();
        BillBox bills = StowboxDatabase::billBox();
        constexpr int kChunk = 5000;
        for (int start = 0; start < kBills; start += kChunk) {
            BillBox::Entries chunk;
            for (int n = start; n < start + kChunk && n < kBills; ++n) {
                std::shared_ptr<BillModel> bill = billOf(n);
                m_keysByDay[static_cast<std::size_t>(n / kBillsPerDay)].push_back(billKey(bill->id));
                chunk.emplace_back(billKey(bill->id), std::move(bill));
            }
            bills.putAll(std::move(chunk));
        }
        bills.flush();
    }

    QTemporaryDir m_folder;
    std::string m_boxFolder;
    mutable bench::BenchSecrets m_secrets;
    std::vector<std::vector<stowbox::Key>> m_keysByDay = std::vector<std::vector<stowbox::Key>>(kBills / kBillsPerDay);
};

// The program's start over the filled folder: every box opened by the app database's own init.
struct OpenDatabase {
    OpenDatabase() {
        const FilledBills& filled = FilledBills::instance();
        StowboxDatabase::init({engine, filled.folder(), filled.secrets(), {}});
    }
    std::size_t bills() const { return StowboxDatabase::billBox().length(); }
    stowbox::StowboxImpl engine;
};

// The program's data key, as its init left it in the secure store.
std::shared_ptr<stowbox::StowboxCipher> dataCipher() {
    const QString text = FilledBills::instance().secrets().get(QStringLiteral("stowbox_ledger_key_v1"))->value_or(QString());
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
double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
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
        if (open.bills() != kBills) state.SkipWithError("bills lost on reopen");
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
    const auto dayOf = [](int day) {
        return BillPeriod{QDateTime::fromMSecsSinceEpoch(kFirstDayMs + day * kDayMs),
                          QDateTime::fromMSecsSinceEpoch(kFirstDayMs + (day + 1) * kDayMs - 1)};
    };
    int day = 0;
    for (auto _ : state) {
        const auto bills = repository.getBills(dayOf(day));
        if (!bills || bills->size() != kBillsPerDay) state.SkipWithError("the day's bills were not found");
        benchmark::DoNotOptimize(bills);
        day = (day + 97) % (kBills / kBillsPerDay);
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
