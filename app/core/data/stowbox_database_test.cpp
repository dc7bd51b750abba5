// Opening the shop's database: a new install, the move of the money boxes to enciphered files and
// every stop inside it, refusals over a lost data key, the launch profile, and the clean-up and
// repair of values that can no longer be read.
#include "core/data/stowbox_database.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/sync/bill_stamps.h"
#include "core/sync/stock_stamps.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_model_adapter.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/customer/data/customer_payment_model_adapter.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/product/data/product_model.h"
#include "features/product/data/product_model_adapter.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"
#include "stowbox/testing/fault_injecting_file_system.h"
#include "tests/support/memory_secure_store.h"

namespace morvane {
namespace {

using stowbox::Key;
using stowbox::Value;

// The secure store's entry for the data key, kept as base64url text. Tests read, replace or remove
// it here to play a lost or damaged key. Under a launch profile the same name gets a prefix, as in
// "p_north_stowbox_ledger_key_v1".
const QString kKeyEntry = QStringLiteral("stowbox_ledger_key_v1");
// Present with the value "1" once the bills are enciphered. It equals "stowbox_enc_" joined to the
// box name, which is how the loops over kEnciphered build the same entry for each box.
const QString kBillsMarker = QStringLiteral("stowbox_enc_bills");
// Each name serves twice: with ".stowbox" it is the box's file, and after "stowbox_enc_" it is its
// marker. The new install test compares the whole list of secure entries, so a further enciphered
// box has to be added here too.
const QStringList kEnciphered = {"bills", "customers", "customer_payments"};
// A name that sits in the plain files and must never show in an enciphered one.
constexpr const char* kCustomerName = "Sharma Traders";

// --- files ---

QByteArray readBytes(const QString& path) {
    // A missing file reads as empty bytes, just like an empty one. A check that some text is
    // absent therefore also passes when the file does not exist, so tests that rely on the file
    // being there must check for that separately.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERT macros need a function returning void, and they leave only this helper: the calling
// test records the failure and carries on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every file of the folder with its bytes. Lock files come and go with every open; they hold nothing.
std::map<QString, QByteArray> snapshot(const QString& folder) {
    std::map<QString, QByteArray> files;
    // Only files directly in the folder are taken, not those in sub-folders. As a map from name to
    // bytes, two snapshots are equal just when the same files exist with the same content.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (!name.endsWith(QLatin1String(".lock"))) files[name] = readBytes(QDir(folder).filePath(name));
    return files;
}

QString keyOfBytes(int size, char fill) {
    // The padding is kept, so 32 bytes give 44 characters and 16 bytes give 24. The text is well
    // formed at every size, which lets a test get past the decoding and reach the check of the
    // length.
    return QString::fromLatin1(QByteArray(size, fill).toBase64(QByteArray::Base64UrlEncoding));
}

QByteArray decodedKey(const QString& text) {
    // Without the abort flag Qt skips characters that are not base64, so a right length here does
    // not prove that the text is valid. The new install test decodes the key strictly for that.
    return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding);
}

// --- records ---

std::shared_ptr<BillModel> bill(const char* id, double total) {
    // Built from the arguments and fixed values only, because expectRecords compares a stored bill
    // with a second one made by the same call. The one line has quantity 1 and the bill's total as
    // its price, so the sums agree.
    auto bill = std::make_shared<BillModel>();
    bill->id = QString::fromLatin1(id);
    bill->billNo = QStringLiteral("INV-") + bill->id;
    bill->customerName = QString::fromLatin1(kCustomerName);
    bill->total = total;
    BillLineItemModel line;
    line.productId = QStringLiteral("p1");
    line.name = QStringLiteral("Basmati rice 1 kg");
    line.price = total;
    line.quantity = 1;
    bill->items = {line};
    return bill;
}

std::shared_ptr<CustomerModel> customer(const char* id) {
    auto customer = std::make_shared<CustomerModel>();
    customer->id = QString::fromLatin1(id);
    customer->name = QString::fromLatin1(kCustomerName);
    customer->mobile = QStringLiteral("9876543210");
    return customer;
}

std::shared_ptr<CustomerPaymentModel> payment(const char* id) {
    auto payment = std::make_shared<CustomerPaymentModel>();
    payment->id = QString::fromLatin1(id);
    payment->customerId = QStringLiteral("c1");
    payment->customerMobile = QStringLiteral("9876543210");
    // The customer's name goes into the note so that the search for plain text has something to
    // find in the payments' file as well.
    payment->note = QString::fromLatin1(kCustomerName);
    payment->amount = 500;
    return payment;
}

std::shared_ptr<ProductModel> product(const char* id) {
    auto product = std::make_shared<ProductModel>();
    product->id = QString::fromLatin1(id);
    product->name = QStringLiteral("Basmati rice 1 kg");
    product->price = 120;
    return product;
}

template <class T>
using Records = std::vector<std::pair<Key, std::shared_ptr<T>>>;

// New objects on every call: a stored object belongs to the one box it was put into.
Records<BillModel> twoBills() {
    return {{"b1", bill("b1", 250)}, {"b2", bill("b2", 99.5)}};
}

// `BoxT`: a box of records, or the bills.
template <class BoxT, class T = std::remove_cvref_t<decltype(*std::declval<BoxT>().get(stowbox::Key("")))>>
void expectRecords(const BoxT& box, const Records<T>& expected) {
    // With the lengths equal and every expected key found, the box holds nothing beyond the
    // expected records, as long as the expected keys differ. The ASSERT leaves this helper at
    // once, so a wrong length is reported without a failure for each record.
    ASSERT_EQ(box.length(), expected.size());
    for (const auto& [key, record] : expected) {
        SCOPED_TRACE(key.toString());
        // The comparison below is by value, since the expected record is a separate object. A
        // missing record must stop here, before the null pointer is followed.
        const std::shared_ptr<T> stored = box.get(key);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(*stored, *record);
    }
}

// A record of a type this version no longer knows; only the engines that write old files register it.
struct RetiredRecord final : stowbox::Record {};

class RetiredRecordAdapter final : public stowbox::TypeAdapter<RetiredRecord> {
public:
    // Lies outside the ids 0 to 11 that the new install test finds registered, so it does not
    // collide with an adapter of the program and a value written under it cannot be read by the
    // database.
    int typeId() const override { return 200; }
    std::shared_ptr<RetiredRecord> read(stowbox::BinaryReader& reader) const override {
        // Takes the field count that write puts down as 0. A record without fields still has to
        // consume it, or the reader would stand at the wrong byte for whatever follows.
        reader.readByte();
        return std::make_shared<RetiredRecord>();
    }
    void write(stowbox::BinaryWriter& writer, const RetiredRecord&) const override { writer.writeFieldCount(0); }
};

// An engine over the folder with the adapters of the records the tests write, as an older
// version of the program would leave its boxes.
std::unique_ptr<stowbox::StowboxImpl> olderVersion(const QString& folder) {
    // The folder is set and the adapters are registered before the engine is handed out, so
    // callers can open boxes at once. No key is involved here: boxes opened through this engine
    // without a cipher are plain files, the state from which the move to enciphered files begins.
    auto engine = std::make_unique<stowbox::StowboxImpl>();
    engine->init(folder.toStdString());
    engine->registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
    engine->registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
    engine->registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
    engine->registerAdapter<CustomerModel>(std::make_shared<CustomerModelAdapter>());
    engine->registerAdapter<CustomerPaymentModel>(std::make_shared<CustomerPaymentModelAdapter>());
    engine->registerAdapter<RetiredRecord>(std::make_shared<RetiredRecordAdapter>());
    return engine;
}

template <class T>
void writePlain(const QString& folder, const char* box, Records<T> records) {
    // The engine lives only for this call, so its boxes and locks are gone before an Install
    // starts on the same folder. The records are taken by value and moved in, because a stored
    // object belongs to one box.
    auto engine = olderVersion(folder);
    stowbox::Box<T> plain = engine->openBox<T>(box);
    plain.putAll(std::move(records));
    plain.flush();
    plain.close();
}

void writeValues(const QString& folder, const char* box, std::vector<std::pair<Key, Value>> values) {
    auto engine = olderVersion(folder);
    // A box of plain values takes any kind of value, so one file can mix records with stray texts,
    // or hold a record of a retired type. A box typed to one record could not be used to write
    // such a file.
    stowbox::Box<Value> plain = engine->openBox<Value>(box);
    plain.putAll(std::move(values));
    plain.flush();
    plain.close();
}

// Captures the debug log while it lives.
class LogCapture final {
public:
    // Qt takes a bare function pointer as its handler, so the lambda can capture nothing and the
    // lines have to be static. They are cleared here so that one test does not see another's
    // messages. Two captures alive at once would share the one list.
    LogCapture() {
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            lines().append(text);
        });
    }
    // Puts back the handler that was in place before, so captures have to end in the reverse order
    // of their making.
    ~LogCapture() { qInstallMessageHandler(m_previous); }

    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler m_previous;
};

// One install of the program: its data folder and its secure store, started and stopped like the
// process, each start with an engine of its own.
class Install {
public:
    QString folder() const { return m_home.path(); }
    QString file(const QString& name) const { return m_home.filePath(name); }
    test::MemorySecureStore& store() { return m_store; }
    QMap<QString, QString>& entries() { return m_store.entries(); }

    // `disk` stands for the file system the engine writes through; the real one by default.
    void start(const DesktopProfile& profile = {}, std::shared_ptr<stowbox::FileSystem> disk = nullptr) {
        // Any engine of an earlier start is released by this assignment, before init opens the
        // folder again, so two engines of one install do not compete for the same lock files.
        m_engine = disk ? std::make_unique<stowbox::StowboxImpl>(std::make_shared<stowbox::BackendManager>(disk))
                        : std::make_unique<stowbox::StowboxImpl>();
        // When init throws, the new engine stays in m_engine with whatever it had opened. Tests of
        // a refused start therefore call stop() before they compare files or start again. After
        // stop() the static accessors must not be used until the next start, because
        // StowboxDatabase only borrows the engine.
        StowboxDatabase::init({*m_engine, folder(), m_store, profile});
    }
    // What a process leaves when it ends: the engine goes, and its boxes and locks with it.
    void stop() { m_engine.reset(); }

    // Valid only between start and stop; there is no engine to refer to otherwise.
    stowbox::StowboxImpl& engine() { return *m_engine; }

private:
    // The order of the members matters: they are destroyed from last to first, so the engine
    // closes its boxes while the secure store and the folder still exist, and the temporary folder
    // is removed last.
    QTemporaryDir m_home;
    test::MemorySecureStore m_store;
    std::unique_ptr<stowbox::StowboxImpl> m_engine;
};

// The bytes a plain bills box and its finished migration leave, and the key of that migration.
struct MigratedBills {
    QByteArray plain;
    QByteArray enciphered;
    QString key;
};

MigratedBills migratedBills() {
    // Runs one real move and keeps both states of the file. The plain bytes are read before the
    // start that replaces them, and the enciphered ones after stop(), when the engine has let go
    // of the file. The key has to travel with the enciphered bytes, since another key does not
    // open them.
    Install install;
    writePlain(install.folder(), "bills", twoBills());
    MigratedBills made{readBytes(install.file("bills.stowbox")), {}, {}};
    install.start();
    install.stop();
    made.enciphered = readBytes(install.file("bills.stowbox"));
    made.key = install.entries().value(kKeyEntry);
    return made;
}

// --- a new install ---

TEST(StowboxDatabase, ANewInstallOpensEveryBoxEmptyAndMarksTheEncipheredOnes) {
    Install install;
    install.start();

    // The accessors return different types, so each is wrapped in a function that answers only
    // whether its box is empty. The name beside it is both the box's name in the engine and the
    // stem of its file.
    const std::vector<std::pair<const char*, std::function<bool()>>> boxes = {
        {"products", [] { return StowboxDatabase::productBox().isEmpty(); }},
        {"shop", [] { return StowboxDatabase::shopBox().isEmpty(); }},
        {"settings", [] { return StowboxDatabase::settingsBox().isEmpty(); }},
        {"bill_stamps", [] { return StowboxDatabase::billStampsBox().isEmpty(); }},
        {"stock_stamps", [] { return StowboxDatabase::stockStampsBox().isEmpty(); }},
        {"bills", [] { return StowboxDatabase::billBox().isEmpty(); }},
        {"stock_movements", [] { return StowboxDatabase::stockMovementBox().isEmpty(); }},
        {"expenses", [] { return StowboxDatabase::expenseBox().isEmpty(); }},
        {"customers", [] { return StowboxDatabase::customerBox().isEmpty(); }},
        {"customer_payments", [] { return StowboxDatabase::customerPaymentBox().isEmpty(); }},
        {"suppliers", [] { return StowboxDatabase::supplierBox().isEmpty(); }},
        {"purchase_invoices", [] { return StowboxDatabase::purchaseInvoiceBox().isEmpty(); }},
        {"supplier_payments", [] { return StowboxDatabase::supplierPaymentBox().isEmpty(); }},
        {"stock_lots", [] { return StowboxDatabase::stockLotBox().isEmpty(); }},
        {"sync_queue", [] { return StowboxDatabase::syncQueueBox().isEmpty(); }},
        {"recipe_docs", [] { return StowboxDatabase::recipeBox().isEmpty(); }},
        {"recipe_doc_index_v1", [] { return StowboxDatabase::recipeIndexBox().isEmpty(); }},
    };
    for (const auto& [name, isEmpty] : boxes) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(install.engine().isBoxOpen(name));
        EXPECT_TRUE(isEmpty());
        EXPECT_TRUE(QFile::exists(install.file(QString::fromLatin1(name) + ".stowbox")));
    }
    for (int typeId = 0; typeId <= 11; ++typeId) EXPECT_TRUE(install.engine().isAdapterRegistered(typeId)) << typeId;

    // The list is compared whole, so one key and three markers are expected and a fifth entry
    // would fail the test. It is sorted because a QMap returns its keys in ascending order.
    QStringList expectedEntries = {kKeyEntry};
    for (const QString& box : kEnciphered) {
        expectedEntries.append(QStringLiteral("stowbox_enc_") + box);
        EXPECT_EQ(install.entries().value(QStringLiteral("stowbox_enc_") + box), QStringLiteral("1"));
    }
    expectedEntries.sort();
    EXPECT_EQ(install.entries().keys(), expectedEntries);

    const QString key = install.entries().value(kKeyEntry);
    // 32 bytes in base64: the first 30 give 40 characters, the last 2 give three more and one "=",
    // 44 in all.
    EXPECT_EQ(key.size(), 44);
    EXPECT_TRUE(key.endsWith(QLatin1Char('=')));
    EXPECT_EQ(decodedKey(key).size(), 32);
    // A strict decoding, which reports a character outside the base64url alphabet instead of
    // skipping it as decodedKey does.
    EXPECT_EQ(QByteArray::fromBase64Encoding(key.toLatin1(), QByteArray::Base64UrlEncoding |
                                                                 QByteArray::AbortOnBase64DecodingErrors)
                  .decodingStatus,
              QByteArray::Base64DecodingStatus::Ok);

    // A second install must get a different key, which rules out one built into the program or
    // derived from something both installs share.
    Install other;
    other.start();
    EXPECT_NE(other.entries().value(kKeyEntry), key);
}

TEST(StowboxDatabase, ASecondInitInTheSameProcessFindsEverythingInPlace) {
    Install install;
    install.start();
    StowboxDatabase::billBox().put("b1", bill("b1", 250));
    // The same engine is passed again while its boxes are open and its adapters registered.
    // Registering or opening twice must not throw, and the bill put in before must still be there
    // afterwards.
    EXPECT_NO_THROW(StowboxDatabase::init({install.engine(), install.folder(), install.store(), {}}));
    expectRecords(StowboxDatabase::billBox(), {{"b1", bill("b1", 250)}});
}

TEST(StowboxDatabase, MoneyRecordsAreEncipheredOnDiskAndReadBackAfterARestart) {
    Install install;
    install.start();
    StowboxDatabase::billBox().putAll(twoBills());
    StowboxDatabase::customerBox().put("c1", customer("c1"));
    StowboxDatabase::customerPaymentBox().put("cp1", payment("cp1"));
    StowboxDatabase::productBox().put("p1", product("p1"));
    // The files are read only after the engine is gone, so that they hold what a finished process
    // leaves on disk.
    install.stop();

    for (const QString& box : kEnciphered) {
        SCOPED_TRACE(box.toStdString());
        const QByteArray bytes = readBytes(install.file(box + ".stowbox"));
        // Needed because the next check would also pass on a missing or empty file.
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_FALSE(bytes.contains(kCustomerName));
    }
    // The same check finds plain text where a box is not enciphered.
    EXPECT_TRUE(readBytes(install.file("products.stowbox")).contains("Basmati rice"));

    install.start();
    expectRecords(StowboxDatabase::billBox(), twoBills());
    expectRecords(StowboxDatabase::customerBox(), {{"c1", customer("c1")}});
    expectRecords(StowboxDatabase::customerPaymentBox(), {{"cp1", payment("cp1")}});
}

TEST(StowboxDatabase, ALaunchProfileGetsItsOwnFolderAndSecureKeys) {
    Install install;
    // start hands over the unjoined folder, so it is init that adds the sub-folder "morvane_north"
    // and the prefix "p_north_". A profile thus has its own data key, not only its own files.
    install.start(DesktopProfile::readArgs({"--profile", "north"}));

    EXPECT_EQ(install.entries().keys(),
              QStringList({"p_north_stowbox_enc_bills", "p_north_stowbox_enc_customer_payments",
                           "p_north_stowbox_enc_customers", "p_north_stowbox_ledger_key_v1"}));
    EXPECT_TRUE(QFile::exists(install.file("morvane_north/bills.stowbox")));
    // Nothing may land in the parent folder, where the boxes of a start without a profile lie.
    EXPECT_TRUE(QDir(install.folder()).entryList(QDir::Files).isEmpty());
}

TEST(StowboxDatabase, AnUnreachableSecureStoreEndsTheStartWithItsReasonAndMakesNoKey) {
    Install install;
    // A store that cannot be reached is not the same as a store without a key. Were the two
    // confused, a new key would be made and could take the place of one that still opens existing
    // files.
    install.store().failWith(QStringLiteral("The name org.freedesktop.secrets was not provided"));
    try {
        install.start();
        FAIL() << "the database opened";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "The secure store could not be read: The name org.freedesktop.secrets was not provided");
    }
    install.store().failWith(std::nullopt);
    EXPECT_TRUE(install.entries().isEmpty());
    // No bills file may be left by a start that had no key to encipher it with.
    EXPECT_FALSE(QFile::exists(install.file("bills.stowbox")));
}

// --- moving plain money boxes to enciphered files ---

TEST(StowboxDatabase, PlainMoneyBoxesAreEncipheredOnceWithTheirRecordsUnderTheirKeys) {
    Install install;
    writePlain(install.folder(), "bills", twoBills());
    // One key is a text and the other the integer 7, so the move has to carry over both kinds
    // unchanged. The record type is written out because it cannot be deduced from a braced list.
    writePlain<CustomerModel>(install.folder(), "customers", {{"c1", customer("c1")}, {7, customer("c7")}});
    writePlain<CustomerPaymentModel>(install.folder(), "customer_payments", {{"cp1", payment("cp1")}});
    // Shows that the name can be found in the plain file, without which its absence after the move
    // would prove nothing.
    ASSERT_TRUE(readBytes(install.file("bills.stowbox")).contains(kCustomerName));

    install.start();
    expectRecords(StowboxDatabase::billBox(), twoBills());
    expectRecords(StowboxDatabase::customerBox(), {{"c1", customer("c1")}, {7, customer("c7")}});
    expectRecords(StowboxDatabase::customerPaymentBox(), {{"cp1", payment("cp1")}});
    install.stop();

    for (const QString& box : kEnciphered) {
        SCOPED_TRACE(box.toStdString());
        EXPECT_FALSE(readBytes(install.file(box + ".stowbox")).contains(kCustomerName));
        EXPECT_FALSE(QFile::exists(install.file(box + ".stowbox.plainbak")));
        EXPECT_EQ(install.entries().value(QStringLiteral("stowbox_enc_") + box), QStringLiteral("1"));
    }

    // The second start finds the markers set and must not move anything again: every file except
    // the locks stays the same byte for byte.
    const auto migrated = snapshot(install.folder());
    install.start();
    install.stop();
    EXPECT_EQ(snapshot(install.folder()), migrated);
}

TEST(StowboxDatabase, AStopAtAnyStepOfTheMoveLosesNoBill) {
    // The stops are not made by ending a process. Each row lays out the files and entries that
    // such a stop leaves, cut from the bytes of one finished move, and then starts normally.
    const MigratedBills made = migratedBills();
    ASSERT_FALSE(made.enciphered.isEmpty());

    struct Stop {
        const char* name;
        std::optional<QByteArray> log;  // bills.stowbox; none when absent
        bool plainCopy;                 // bills.stowbox.plainbak holds the plain box
        bool lock;                      // the lock file the stopped process left
        bool marked;
    };
    // The rows follow the order of the move: the plain file is set aside as .plainbak, the
    // enciphered file is made, filled and closed, the marker is written, and the copy goes last.
    // While the marker is missing the copy is the source to fall back on. The last row has neither
    // copy nor marker, so the enciphered file itself must be recognised as such.
    const Stop stops[] = {
        {"after the plain file was set aside", std::nullopt, true, false, false},
        {"after the enciphered file was made", QByteArray(), true, true, false},
        {"halfway through writing the records", made.enciphered.left(made.enciphered.size() / 2), true, true, false},
        {"after the records were written", made.enciphered, true, true, false},
        {"after the box was closed", made.enciphered, true, false, false},
        {"after the marker was written", made.enciphered, true, false, true},
        {"after the plain copy was removed by an older version, before its marker", made.enciphered, false, false,
         false},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        Install install;
        // No value means that the file does not exist, while an empty array makes a file of zero
        // bytes; the first two rows differ in just this.
        if (stop.log) writeBytes(install.file("bills.stowbox"), *stop.log);
        if (stop.plainCopy) writeBytes(install.file("bills.stowbox.plainbak"), made.plain);
        if (stop.lock) writeBytes(install.file("bills.lock"), {});
        // The key is in the store in every row, as it is needed before the first record can be
        // enciphered. The start must go on with it: in the last row it is the only way to read the
        // bills.
        install.entries().insert(kKeyEntry, made.key);
        if (stop.marked) install.entries().insert(kBillsMarker, QStringLiteral("1"));

        install.start();
        // In the row cut halfway the log has lost half its bytes and cannot give back both bills,
        // so they have to come from the plain copy.
        expectRecords(StowboxDatabase::billBox(), twoBills());
        install.stop();
        EXPECT_EQ(install.entries().value(kBillsMarker), QStringLiteral("1"));
        EXPECT_EQ(install.entries().value(kKeyEntry), made.key);
        // A copy left behind would keep the customers' names readable on disk beside the
        // enciphered file.
        EXPECT_FALSE(QFile::exists(install.file("bills.stowbox.plainbak")));
        EXPECT_FALSE(readBytes(install.file("bills.stowbox")).contains(kCustomerName));
    }
}

TEST(StowboxDatabase, AMoveWhoseWriteFailsKeepsTheBoxPlainForThisRunAndIsDoneAtTheNextStart) {
    using Disk = stowbox::FaultInjectingFileSystem;
    for (const auto& [name, operation] : {std::pair{"append", Disk::Operation::Write},
                                          std::pair{"sync", Disk::Operation::Sync}}) {
        SCOPED_TRACE(name);
        Install install;
        writePlain(install.folder(), "bills", twoBills());
        auto disk = std::make_shared<Disk>();
        // The second of these in a start over empty boxes is the one that writes the enciphered
        // bills; the first is the commit log's, naming the boxes before that first write.
        disk->failNth(operation, 2);

        install.start({}, disk);
        // Confirms that the planned fault was reached. If a start made fewer than two such
        // operations, the move would go through undisturbed and the test would not exercise a
        // failure at all.
        EXPECT_EQ(disk->faultsFired(), 1u);
        // A failed move must not end the start: the bills stay usable from the plain box for this
        // run.
        expectRecords(StowboxDatabase::billBox(), twoBills());
        install.stop();
        // Without the marker the next start tries the move again. With it, a plain file would be
        // taken for an enciphered one.
        EXPECT_FALSE(install.entries().contains(kBillsMarker));
        // The copy has been put back under the box's own name, as the plain text found there by
        // the next check shows.
        EXPECT_FALSE(QFile::exists(install.file("bills.stowbox.plainbak")));
        EXPECT_TRUE(readBytes(install.file("bills.stowbox")).contains(kCustomerName));

        // Started without the faulty disk, so this move runs on the real file system and must
        // finish.
        install.start();
        expectRecords(StowboxDatabase::billBox(), twoBills());
        install.stop();
        EXPECT_EQ(install.entries().value(kBillsMarker), QStringLiteral("1"));
        EXPECT_FALSE(readBytes(install.file("bills.stowbox")).contains(kCustomerName));
    }
}

// --- the data key ---

TEST(StowboxDatabase, AKeyThatCannotOpenTheEncipheredFilesIsRefusedAndTouchesNothing) {
    struct StoredKey {
        const char* name;
        // A missing entry and an empty one are set up differently but must give the same message,
        // that the key is missing.
        std::optional<QString> text;  // none: no entry at all
        const char* error;
    };
    const StoredKey keys[] = {
        {"no entry", std::nullopt,
         "The data key is missing from the secure store, but the box \"bills\" holds enciphered records."},
        {"empty entry", QString(),
         "The data key is missing from the secure store, but the box \"bills\" holds enciphered records."},
        {"16 bytes", keyOfBytes(16, 'k'),
         "The data key in the secure store is not 32 bytes long, but the box \"bills\" holds enciphered records."},
        {"another 32-byte key", keyOfBytes(32, 'k'),
         "The data key in the secure store does not open the box \"bills\": its file was written under another "
         "key, or its start is damaged."},
        {"not base64url", QStringLiteral("not a key!"), "The data key in the secure store is not valid base64url text."},
    };
    for (const StoredKey& key : keys) {
        SCOPED_TRACE(key.name);
        Install install;
        install.start();
        StowboxDatabase::billBox().putAll(twoBills());
        install.stop();
        // Kept aside so that the end of the round can show the files still open under it.
        const QString rightKey = install.entries().value(kKeyEntry);
        if (key.text)
            install.entries().insert(kKeyEntry, *key.text);
        else
            install.entries().remove(kKeyEntry);
        // Both are taken after the key was spoilt and before the refused start, so any entry or
        // file changed by that start shows up in the comparison.
        const auto entries = install.entries();
        const auto files = snapshot(install.folder());

        try {
            install.start();
            // Records the failure without leaving the test, so the remaining keys are still tried;
            // FAIL would return here.
            ADD_FAILURE() << "the database opened";
        } catch (const std::runtime_error& error) {
            // Searching backwards from position 0 can only match at the very start, so this asks
            // whether the message begins with the expected text. Whatever follows it is free to
            // vary.
            EXPECT_EQ(std::string(error.what()).rfind(key.error, 0), 0u) << error.what();
        }
        install.stop();
        EXPECT_EQ(install.entries(), entries);
        EXPECT_EQ(snapshot(install.folder()), files);

        // With the right key back both bills must be readable, so the refusal was a matter of the
        // key alone and cost no data.
        install.entries().insert(kKeyEntry, rightKey);
        install.start();
        expectRecords(StowboxDatabase::billBox(), twoBills());
    }
}

TEST(StowboxDatabase, ANewKeyIsMadeOnlyWhereNoEncipheredRecordExists) {
    const MigratedBills made = migratedBills();
    struct Case {
        const char* name;
        std::function<void(Install&)> prepare;
        // No value leaves the store without an entry, while an empty text makes an entry with
        // nothing in it. Both count as having no usable key.
        std::optional<QString> key;
        Records<BillModel> bills;
    };
    // In each case a new key loses nothing: there are no files, or the bills are still plain, or a
    // plain copy of them exists, or the enciphered files are empty. These are the exceptions to
    // the refusals tested above.
    const Case cases[] = {
        {"no box files yet", [](Install&) {}, keyOfBytes(16, 'k'), {}},
        {"bills still plain",
         [](Install& install) { writePlain(install.folder(), "bills", twoBills()); }, keyOfBytes(16, 'k'), twoBills()},
        {"a move stopped with its plain copy set aside",
         [&](Install& install) {
             // The key of these bytes is not in the store, so they cannot be read again. Both
             // bills are still in the plain copy, and the move can start over from it under a new
             // key.
             writeBytes(install.file("bills.stowbox"), made.enciphered);
             writeBytes(install.file("bills.stowbox.plainbak"), made.plain);
         },
         std::nullopt, twoBills()},
        {"enciphered boxes that never held a record",
         [](Install& install) {
             // The files are marked as enciphered but have zero bytes. The marker alone must not
             // cause a refusal, since no record depends on the lost key.
             for (const QString& box : kEnciphered) {
                 writeBytes(install.file(box + ".stowbox"), {});
                 install.entries().insert(QStringLiteral("stowbox_enc_") + box, QStringLiteral("1"));
             }
         },
         QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install install;
        c.prepare(install);
        if (c.key) install.entries().insert(kKeyEntry, *c.key);

        install.start();
        expectRecords(StowboxDatabase::billBox(), c.bills);
        install.stop();
        const QString key = install.entries().value(kKeyEntry);
        EXPECT_EQ(decodedKey(key).size(), 32);
        // Where the case had no key or an empty one, this compares with an empty text and so asks
        // that a key was written. Where it had 16 bytes, it asks that the short key was replaced.
        EXPECT_NE(key, c.key.value_or(QString()));
        EXPECT_NE(key, made.key);

        // The new key must have been stored as well as used: this start reads it back and has to
        // open the boxes with it.
        install.start();
        expectRecords(StowboxDatabase::billBox(), c.bills);
    }
}

// --- values a box cannot use ---

// The movements' stamps move too, and the lots', whose keys begin as theirs do, stay.
TEST(StowboxDatabase, AnOlderShopsBillAndMovementStampsMoveOutOfTheSettingsAtStart) {
    Install install;
    // The stamps come in two shapes, a bare number of milliseconds and a map with "server_ms", and
    // m2 has the second. The product's stamp and the deletion mark of m3 are here to show that
    // keys of other kinds stay in the settings.
    writeValues(install.folder(), "settings",
                {{"sync_updated_bill_b1", Value(std::int64_t(1'700))},
                 {"sync_updated_product_p1", Value(std::int64_t(1'800))},
                 {"sync_updated_stock_m1", Value(std::int64_t(1'750))},
                 {"sync_updated_stock_m2",
                  Value(stowbox::ValueMap{{Value("server_ms"), Value(std::int64_t(1'760))}})},
                 {"sync_updated_stock_lot_l1", Value(std::int64_t(1'900))},
                 {"deleted_stock_m3", Value(std::int64_t(1'600))},
                 {"app_language_v1", Value("hi")}});

    LogCapture log;
    install.start();
    // The keys come back in ascending order and not in the order written, so "app_language_v1",
    // written last, is expected first.
    EXPECT_EQ(StowboxDatabase::settingsBox().keys(),
              (std::vector<Key>{"app_language_v1", "deleted_stock_m3", "sync_updated_product_p1",
                                "sync_updated_stock_lot_l1"}));
    EXPECT_EQ(BillStamps(StowboxDatabase::billStampsBox()).find("b1"),
              std::optional<BillStamps::Kept>(ChangeStamp{.atMs = 1'700}));
    const StockStamps movements(StowboxDatabase::stockStampsBox());
    EXPECT_EQ(movements.find("m1"), std::optional<StampBuckets::Kept>(ChangeStamp{.atMs = 1'750}));
    // The map's number becomes the time, 1,760, and its "server_ms" key becomes the server origin.
    // The bare number of m1 keeps the default origin.
    EXPECT_EQ(movements.find("m2"),
              std::optional<StampBuckets::Kept>(ChangeStamp{.atMs = 1'760, .origin = ChangeOrigin::server}));
    // The lot's key cut after "sync_updated_stock_" would leave the id "lot_l1". Finding nothing
    // under it shows that the lot was not taken for a movement.
    EXPECT_EQ(movements.find("lot_l1"), std::nullopt);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Moved ")),
              QStringList({QStringLiteral("Moved 1 bill change stamp(s) into their own box"),
                           QStringLiteral("Moved 2 stock movement change stamp(s) into their own box")}));
}

// A stamp for every bill of ten years would sit in memory from the start; they stay on disk, and
// a file left without its key index (an older version's) opens by a walk of its log.
TEST(StowboxDatabase, BillStampsStayOnDiskAndReadBackAfterARestartWithOrWithoutTheirKeyIndex) {
    Install install;
    install.start();
    std::vector<std::pair<std::string, BillStamps::Kept>> stamps;
    // Enough for a log the engine keeps a key index beside.
    for (int i = 0; i < 60'000; ++i) stamps.emplace_back("bill-" + std::to_string(i), ChangeStamp{.atMs = 1'000 + i});
    BillStamps(StowboxDatabase::billStampsBox()).put(stamps);
    // Writes bill-7 a second time: its stamp goes from 1,007 to 9 with the server as origin. The
    // later write must win although its time is lower, both through the key index and by the walk
    // of the log.
    BillStamps(StowboxDatabase::billStampsBox()).put({{"bill-7", ChangeStamp{.atMs = 9, .origin = ChangeOrigin::server}}});
    stamps[7].second = ChangeStamp{.atMs = 9, .origin = ChangeOrigin::server};

    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with its key index" : "without it");
        // The engine has to be gone before the index file is looked for or removed, so that the
        // next start reads the box from disk alone.
        install.stop();
        ASSERT_EQ(QFile::exists(install.file("bill_stamps.stowboxi")), true);
        if (!withIndex) {
            ASSERT_TRUE(QFile::remove(install.file("bill_stamps.stowboxi")));
        }
        install.start();
        // A lazy box keeps its values on disk and reads them when asked. This is what keeps 60,000
        // stamps out of memory at the start.
        EXPECT_TRUE(install.engine().getBoxWithoutCheckInternal(BillStamps::kBoxName)->lazy());
        const BillStamps reopened(StowboxDatabase::billStampsBox());
        for (const auto& [id, stamp] : stamps)
            EXPECT_EQ(reopened.find(id), std::optional<BillStamps::Kept>(stamp)) << id;
        EXPECT_EQ(reopened.find("never"), std::nullopt);
    }
}

TEST(StowboxDatabase, ValuesThatAreNotTheBoxsRecordsAreRemovedAndCounted) {
    Install install;
    // Two good records surround a stray text, so the clean-up has to take out the one in the
    // middle and go on to the next. The count in the log must be 1.
    writeValues(install.folder(), "products",
                {{"p1", Value(product("p1"))}, {"note", Value("a stray text")}, {"p2", Value(product("p2"))}});
    writePlain(install.folder(), "bills", twoBills());

    LogCapture log;
    install.start();
    expectRecords(StowboxDatabase::productBox(), {{"p1", product("p1")}, {"p2", product("p2")}});
    expectRecords(StowboxDatabase::billBox(), twoBills());
    // The whole list of such messages is compared, so moving the plain bills to their enciphered
    // file must not report any record as removed.
    EXPECT_EQ(log.lines().filter(QStringLiteral("Removed ")),
              QStringList({QStringLiteral("Removed 1 unreadable products record(s)")}));
}

TEST(StowboxDatabase, ASettingOfARetiredRecordTypeIsDroppedAndEveryOtherSettingKept) {
    // One value of each kind the repair has to carry over: text, integer, map, list, null and
    // bytes, the last under an integer key.
    const std::vector<std::pair<Key, Value>> settings = {
        {"app_language_v1", Value("hi")},
        {"last_sync_ms", Value(std::int64_t(1717171717171))},
        {"business_flags_v1", Value(stowbox::ValueMap{{Value("restaurant"), Value(true)}})},
        {"held_carts_v2", Value(stowbox::ValueList{Value("cart-1"), Value(2.5)})},
        {"sync_pending_offline", Value()},
        {7, Value(stowbox::Bytes{1, 2, 3})},
    };
    struct Stop {
        const char* name;
        bool leftOver;  // a repair stopped after writing part of its new box, before the move
    };
    for (const Stop stop : {Stop{"first repair", false}, Stop{"a repair stopped before its move", true}}) {
        SCOPED_TRACE(stop.name);
        Install install;
        std::vector<std::pair<Key, Value>> written = settings;
        // The retired record is written between the second and third setting, so two values lie
        // before it and four after it. A repair that stopped at the first unreadable value would
        // lose those four.
        written.insert(written.begin() + 2, {"printer_profiles_v0", Value(std::make_shared<RetiredRecord>())});
        writeValues(install.folder(), "settings", written);
        // What the stopped repair left must be thrown away, not continued. If it were merged in,
        // "stale" would make the length 7 instead of 6, and the language could come out as "en"
        // instead of "hi".
        if (stop.leftOver)
            writeValues(install.folder(), "settings_rebuild", {{"app_language_v1", Value("en")}, {"stale", Value(1)}});

        install.start();
        stowbox::Box<Value> box = StowboxDatabase::settingsBox();
        EXPECT_TRUE(box.isOpen());
        // The length also counts the setting whose value is null, which a look at its value alone
        // might not tell from a missing one.
        ASSERT_EQ(box.length(), settings.size());
        for (const auto& [key, value] : settings) EXPECT_EQ(box.get(key), value) << key.toString();
        install.stop();
        // The pattern also matches a lock file or any other companion of the temporary box, so
        // nothing of the repair may remain.
        EXPECT_EQ(QDir(install.folder()).entryList({"settings_rebuild*"}, QDir::Files), QStringList());

        install.start();
        // The repaired file must open as an ordinary box at the next start, with the same six
        // settings.
        EXPECT_EQ(StowboxDatabase::settingsBox().length(), settings.size());
    }
}

}  // namespace
}  // namespace morvane
