// The local backup of a big shop: 10,000 products, 5,000 customers with 20,000 payments and
// 100,000 bills read, encoded and written as the backup file (its size is reported), and the
// restore of the products and customers of such a file, every entry checked before anything is
// written. The database lives on the first folder of MORVANE_BENCH_DIR, /dev/shm and the
// temporary folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include "bench/bench_secrets.h"
#include "bench/bench_stock_shop.h"
#include "core/backup/backup_document.h"
#include "core/backup/local_backup_service.h"
#include "core/data/stowbox_database.h"
#include "core/media/file_export.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/order/data/bill_model.h"
#include "stowbox/stowbox_impl.h"

namespace {

using namespace morvane;

constexpr int kProducts = 10'000;
constexpr int kCustomers = 5'000;
constexpr int kPayments = 20'000;
constexpr int kBills = 100'000;

// Answers every save request with an empty path and every folder request with false, so no window
// can hold up a timed run.
class NoSaveDialog final : public FileExport {
public:
    QString askSavePath(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool openFolder(const QString&) override { return false; }
};

// Runs a coroutine to its end from plain code: a small driver coroutine awaits it and puts the
// value in `result`, while the loop below turns the event loop until the value is there. It needs
// the process's application object to exist, and a T that can be copied, since the value is
// returned by copy.
template <class T>
T runToEnd(QCoro::Task<T> task) {
    std::optional<T> result;
    // The lambda captures nothing: the task moves into the driver's own frame, and `out` refers to
    // a local that outlives the wait, because the loop ends only once it is filled.
    const auto drive = [](QCoro::Task<T> work, std::optional<T>& out) -> QCoro::Task<> { out = co_await std::move(work); };
    QCoro::Task<> driver = drive(std::move(task), result);
    while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *result;
}

// Pads the number to six digits, so id("bill", 42) gives bill-000042 and the keys of one kind sort
// in the order of their numbers.
QString id(const char* kind, int n) { return QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(n, 6, 10, QLatin1Char('0')); }

// A shop of the sizes above in a folder of its own, written once.
class BenchBackupShop {
public:
    BenchBackupShop() {
        stowbox::Box<ProductModel>::Entries products;
        for (int n = 0; n < kProducts; ++n) {
            Product p{.id = id("product", n), .name = QStringLiteral("Basmati rice premium %1 kg").arg(n % 5 + 1),
                      .barcode = QString::number(8'901'000'000'000LL + n), .price = 40.0 + n % 300, .stock = 91};
            products.emplace_back(stowbox::Key(p.id.toStdString()), std::make_shared<ProductModel>(ProductModel::fromEntity(p)));
        }
        StowboxDatabase::productBox().putAll(std::move(products));
        stowbox::Box<CustomerModel>::Entries customers;
        for (int n = 0; n < kCustomers; ++n) {
            auto c = std::make_shared<CustomerModel>();
            c->id = id("customer", n);
            c->name = QStringLiteral("Customer %1").arg(n);
            c->mobile = QString::number(9'800'000'000LL + n);
            c->createdAtMs = c->updatedAtMs = 1'700'000'000'000 + n;
            customers.emplace_back(stowbox::Key(c->id.toStdString()), std::move(c));
        }
        StowboxDatabase::customerBox().putAll(std::move(customers));
        stowbox::Box<CustomerPaymentModel>::Entries payments;
        for (int n = 0; n < kPayments; ++n) {
            auto p = std::make_shared<CustomerPaymentModel>();
            p->id = id("payment", n);
            // The remainder deals the payments round the customers: 20,000 over 5,000 gives each
            // one four, with payment 5,003 going to customer 3.
            p->customerId = id("customer", n % kCustomers);
            p->amount = 100 + n % 50;
            p->paymentMode = QStringLiteral("cash");
            p->createdAtMs = 1'700'000'000'000 + n;
            payments.emplace_back(stowbox::Key(p->id.toStdString()), std::move(p));
        }
        StowboxDatabase::customerPaymentBox().putAll(std::move(payments));
        BillBox bills = StowboxDatabase::billBox();
        // Twenty batches of 5,000 keep down the number of models held for one write. kBills has to
        // stay a multiple of the batch, since the inner loop always fills a whole one.
        for (int start = 0; start < kBills; start += 5'000) {
            BillBox::Entries chunk;
            for (int n = start; n < start + 5'000; ++n) {
                auto b = std::make_shared<BillModel>();
                b->id = id("bill", n);
                b->billNo = QStringLiteral("INV/25-26/%1").arg(n);
                // The LL is needed: the last bill's offset, 99,999 minutes, is 5,999,940,000 ms,
                // more than a 32-bit int holds.
                b->createdAtMs = 1'700'000'000'000 + n * 60'000LL;
                b->total = 250 + n % 900;
                chunk.emplace_back(stowbox::Key(b->id.toStdString()), std::move(b));
            }
            bills.putAll(std::move(chunk));
        }
        bills.flush();
    }

    // The order of the members is the order of set-up: the folder, secrets and engine exist before
    // `opened` opens the database, and the queue, the meta and the backup service, which are built
    // on its boxes, come after. The constructor's body then finds it all ready.
    QTemporaryDir folder{bench::benchFolder() + QStringLiteral("/morvane-backup-bench-XXXXXX")};
    bench::BenchSecrets secrets;
    stowbox::StowboxImpl engine;
    bool opened = open();
    SystemClock clock;
    SyncQueue queue{StowboxDatabase::syncQueueBox(), clock};
    SyncMeta meta{StowboxDatabase::settingsBox(), StowboxDatabase::billStampsBox(),
                  StowboxDatabase::stockStampsBox(), queue, clock};
    NoSaveDialog files;
    LocalBackupService backup{{.meta = meta,
                               .clock = clock,
                               .files = files,
                               .privateFolder = folder.filePath(QStringLiteral("backups")),
                               .documentsFolder = folder.path()}};

private:
    // Returns a value only so that the opening can be a member's initialiser and run between the
    // engine and the queue.
    bool open() {
        StowboxDatabase::init({engine, folder.path(), secrets, {}});
        return true;
    }
};

void BM_BackupOf10kProducts5kCustomers20kPayments100kBills(benchmark::State& state) {
    BenchBackupShop shop;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString file = runToEnd(shop.backup.exportToFile());
        bytes = QFile(file).size();
    }
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_BackupOf10kProducts5kCustomers20kPayments100kBills)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RestoreOf10kProductsAnd5kCustomers(benchmark::State& state) {
    BenchBackupShop shop;
    nlohmann::ordered_json document = shop.backup.buildBackupMap();
    for (const char* section : {"stock_lots", "expenses", "customer_payments", "suppliers", "purchase_invoices", "bills_summary"})
        document[section] = nlohmann::ordered_json::object();
    const QString text = QString::fromUtf8(backupFileBytes(document));
    for (auto _ : state) {
        const RestoreResult result = shop.backup.restoreFromJsonString(text);
        // 10,000 products and 5,000 customers make 15,000. The shop still holds records under the
        // same ids, so these too have to count as imported, on the first pass as on the second.
        if (result.imported != kProducts + kCustomers) state.SkipWithError("not every record was restored");
    }
}
BENCHMARK(BM_RestoreOf10kProductsAnd5kCustomers)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
