// Opening the database: adapters, boxes in their fixed order, the data key, the one-time move of
// the money boxes to enciphered files, and the clean-up and repair of unreadable values.
#include "core/data/stowbox_database.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/activity/activity_log.h"
#include "core/security/secure_store.h"
#include "core/sync/bill_picture_waits.h"
#include "core/sync/bill_stamps.h"
#include "core/sync/stock_stamps.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "features/customer/data/customer_model_adapter.h"
#include "features/customer/data/customer_payment_model_adapter.h"
#include "features/expense/data/expense_model_adapter.h"
#include "features/inventory/data/movement_box.h"
#include "features/inventory/data/stock_lot_model_adapter.h"
#include "features/inventory/data/stock_movement_model_adapter.h"
#include "features/order/data/bill_box.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/product/data/product_model_adapter.h"
#include "features/purchase/data/purchase_invoice_model_adapter.h"
#include "features/purchase/data/supplier_model_adapter.h"
#include "features/purchase/data/supplier_payment_model_adapter.h"
#include "features/recipe/data/recipe_doc_index.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/shop/data/shop_model_adapter.h"
#include "stowbox/backend/file_system.h"
#include "stowbox/binary/binary_reader_impl.h"
#include "stowbox/box/box_impl.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/stowbox_impl.h"

namespace morvane {

using stowbox::Box;
using stowbox::Key;
using stowbox::StowboxCipher;
using stowbox::StowboxError;
using stowbox::Value;

namespace {

constexpr const char* kProducts = "products";
constexpr const char* kShop = "shop";
constexpr const char* kSettings = "settings";
constexpr const char* kBills = BillBox::kBillsName;
constexpr const char* kStockMovements = MovementBox::kMovementsName;
constexpr const char* kExpenses = "expenses";
constexpr const char* kCustomers = "customers";
constexpr const char* kCustomerPayments = "customer_payments";
constexpr const char* kSuppliers = "suppliers";
constexpr const char* kPurchaseInvoices = "purchase_invoices";
constexpr const char* kSupplierPayments = "supplier_payments";
constexpr const char* kStockLots = "stock_lots";
constexpr const char* kSyncQueue = "sync_queue";
constexpr const char* kRecipeDocs = "recipe_docs";
constexpr const char* kBillStamps = BillStamps::kBoxName;
constexpr const char* kStockStamps = StockStamps::kBoxName;

constexpr std::array kEncipheredBoxes = {kBills, kCustomers, kCustomerPayments};
// The settings repair writes its new box under this name before it takes the old one's place.
constexpr const char* kRebuiltSettings = "settings_rebuild";

const QString kKeyEntry = QStringLiteral("stowbox_ledger_key_v1");
const QString kMarkerPrefix = QStringLiteral("stowbox_enc_");
const QString kMigrated = QStringLiteral("1");

bool isUnknownType(const StowboxError& error) {
    return error.message().find("unknown typeId") != std::string::npos;
}

// How a box file begins, told by its first frame's CRC: the seed is 0 without a cipher and the
// key's CRC with one, so one frame tells plain from enciphered and one key from another.
enum class FirstFrame {
    None,      // no file, an empty one, or a first frame a crash cut short: no record yet
    Plain,
    UnderKey,  // enciphered under the key asked about
    Foreign,   // whole, but neither plain nor under that key: another key's, or damaged
};

FirstFrame firstFrame(const std::string& path, StowboxCipher* cipher, const stowbox::TypeRegistry& registry) {
    QFile file(QString::fromStdString(path));
    if (!file.exists()) return FirstFrame::None;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Could not read " + path + ": " + file.errorString().toStdString());
    const qint64 size = file.size();
    if (size < 4) return FirstFrame::None;
    QByteArray bytes = file.read(4);
    const auto* head = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::uint32_t length = head[0] | head[1] << 8 | head[2] << 16 | std::uint32_t(head[3]) << 24;
    if (length < 8) return FirstFrame::Foreign;
    if (length > size) return FirstFrame::None;
    bytes += file.read(length - 4);
    if (bytes.size() != qsizetype(length))
        throw std::runtime_error("Could not read " + path + ": " + file.errorString().toStdString());

    const std::span frame(reinterpret_cast<const std::uint8_t*>(bytes.constData()), length);
    try {
        if (stowbox::BinaryReaderImpl(frame, registry).readFrame(nullptr, true)) return FirstFrame::Plain;
        if (cipher && stowbox::BinaryReaderImpl(frame, registry).readFrame(cipher, true))
            return FirstFrame::UnderKey;
    } catch (const StowboxError&) {
        // A key that does not decode inside a frame whose CRC held: damage, not a plain box.
    }
    return FirstFrame::Foreign;
}

// A copy belongs to no box: the enciphered box refuses records still stored in the plain one.
template <class T>
std::shared_ptr<T> detached(const std::shared_ptr<T>& value) {
    return value ? std::make_shared<T>(*value) : nullptr;
}

QString newKey() {
    std::array<unsigned char, stowbox::StowboxAesCipher::kKeySize> bytes{};
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        throw std::runtime_error("The system's random source could not make a data key.");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
                                   .toBase64(QByteArray::Base64UrlEncoding));
}

std::shared_ptr<StowboxCipher> cipherOver(const QByteArray& key) {
    return std::make_shared<stowbox::StowboxAesCipher>(
        std::span(reinterpret_cast<const std::uint8_t*>(key.constData()), std::size_t(key.size())));
}

template <class Model, class Adapter>
void registerOnce(stowbox::StowboxImpl& engine) {
    if (!engine.isAdapterRegistered(Adapter::kTypeId))
        engine.registerAdapter<Model>(std::make_shared<Adapter>());
}

// The steps of one init, with what they share.
class Opening final {
public:
    Opening(const StowboxDatabase::Setup& setup, std::string folder)
        : m_engine(setup.engine), m_store(setup.secureStore), m_profile(setup.profile),
          m_folder(std::move(folder)),
          m_summariesAtOpen(setup.oneTimeWorkAfterWindow ? BillBox::SummariesAtOpen::madeAfterWindow
                                                         : BillBox::SummariesAtOpen::madeNow),
          m_movementIndexAtOpen(setup.oneTimeWorkAfterWindow ? MovementBox::IndexAtOpen::madeAfterWindow
                                                             : MovementBox::IndexAtOpen::madeNow) {}

    void run() {
        m_engine.init(m_folder);
        registerAdapters();

        openPlainTyped<ProductModel>(kProducts);
        openPlainTyped<ShopModel>(kShop);
        openPlain();
        moveActivityLog();
        openStampBoxes();
        const std::shared_ptr<StowboxCipher> cipher = dataCipher();
        // Opened lazily, so a start reads no bill; its index drops unreadable ones when it is mended.
        BillBox::open(m_engine, secretCipher<BillModel>(kBills, cipher), m_summariesAtOpen);
        // Lazily, as the bills: years of movements stay on disk, found through their index.
        MovementBox::open(m_engine, m_movementIndexAtOpen);
        openPlainTyped<ExpenseModel>(kExpenses);
        m_engine.openBox<CustomerModel>(kCustomers, secretCipher<CustomerModel>(kCustomers, cipher));
        dropUnreadable<CustomerModel>(kCustomers);
        m_engine.openBox<CustomerPaymentModel>(kCustomerPayments,
                                               secretCipher<CustomerPaymentModel>(kCustomerPayments, cipher));
        dropUnreadable<CustomerPaymentModel>(kCustomerPayments);
        openPlainTyped<SupplierModel>(kSuppliers);
        openPlainTyped<PurchaseInvoiceModel>(kPurchaseInvoices);
        openPlainTyped<SupplierPaymentModel>(kSupplierPayments);
        openPlainTyped<StockLotModel>(kStockLots);
        m_engine.openBox<Value>(kSyncQueue);
        // Lazily, as the bills: years of sales' consumption stay on disk, found through the index.
        m_engine.openLazyBox<Value>(kRecipeDocs);
        m_engine.openLazyBox<Value>(RecipeDocIndex::kBoxName);
        m_engine.openLazyBox<Value>(BillPictureWaits::kBoxName);
        m_engine.openBox<Value>(FloorSessionBox::kBoxName);
        // Lazily: years of ended table sessions stay on disk, a day read at a time.
        m_engine.openLazyBox<Value>(EndedSessionDays::kBoxName);
        moveRestaurantSessions();
    }

private:
    // In type-id order 0 to 11; a second init in one process finds them registered.
    void registerAdapters() {
        registerOnce<ProductModel, ProductModelAdapter>(m_engine);
        registerOnce<ShopModel, ShopModelAdapter>(m_engine);
        registerOnce<BillLineItemModel, BillLineItemModelAdapter>(m_engine);
        registerOnce<BillModel, BillModelAdapter>(m_engine);
        registerOnce<StockMovementModel, StockMovementModelAdapter>(m_engine);
        registerOnce<ExpenseModel, ExpenseModelAdapter>(m_engine);
        registerOnce<CustomerModel, CustomerModelAdapter>(m_engine);
        registerOnce<CustomerPaymentModel, CustomerPaymentModelAdapter>(m_engine);
        registerOnce<SupplierModel, SupplierModelAdapter>(m_engine);
        registerOnce<PurchaseInvoiceModel, PurchaseInvoiceModelAdapter>(m_engine);
        registerOnce<SupplierPaymentModel, SupplierPaymentModelAdapter>(m_engine);
        registerOnce<StockLotModel, StockLotModelAdapter>(m_engine);
    }

    template <class T>
    void openPlainTyped(const char* name) {
        m_engine.openBox<T>(name);
        dropUnreadable<T>(name);
    }

    // --- the secure store ---

    std::optional<QString> readEntry(const QString& name) {
        auto entry = m_store.get(m_profile.secureKey(name));
        if (!entry)
            throw std::runtime_error("The secure store could not be read: " + entry.error().toStdString());
        return std::move(*entry);
    }

    void writeEntry(const QString& name, const QString& value) {
        const auto written = m_store.set(m_profile.secureKey(name), value);
        if (!written)
            throw std::runtime_error("The secure store could not be written: " + written.error().toStdString());
    }

    bool isMigrated(const char* box) { return readEntry(kMarkerPrefix + QLatin1String(box)) == kMigrated; }
    void markMigrated(const char* box) { writeEntry(kMarkerPrefix + QLatin1String(box), kMigrated); }

    // --- the data key ---

    std::shared_ptr<StowboxCipher> dataCipher() {
        const std::optional<QString> text = readEntry(kKeyEntry);
        const bool missing = !text || text->isEmpty();
        QByteArray key;
        if (!missing) {
            auto decoded = QByteArray::fromBase64Encoding(
                text->toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                throw std::runtime_error(
                    "The data key in the secure store is not valid base64url text. "
                    "The box files were left as they are.");
            key = std::move(*decoded);
        }

        if (key.size() == qsizetype(stowbox::StowboxAesCipher::kKeySize)) {
            std::shared_ptr<StowboxCipher> cipher = cipherOver(key);
            if (const char* box = boxNotOpenedBy(cipher.get())) throw std::runtime_error(notOpenedBy(box));
            return cipher;
        }

        // A new key would make every record enciphered under the old one unreadable for good.
        if (const char* box = boxNotOpenedBy(nullptr))
            throw std::runtime_error(std::string(missing ? "The data key is missing from the secure store"
                                                         : "The data key in the secure store is not 32 bytes long") +
                                     ", but the box \"" + box +
                                     "\" holds enciphered records. The box files were left as they are.");
        const QString fresh = newKey();
        writeEntry(kKeyEntry, fresh);
        return cipherOver(QByteArray::fromBase64(fresh.toLatin1(), QByteArray::Base64UrlEncoding));
    }

    static std::string notOpenedBy(const char* box) {
        return std::string("The data key in the secure store does not open the box \"") + box +
               "\": its file was written under another key, or its start is damaged. "
               "The box files were left as they are.";
    }

    // The first enciphered box whose file holds a record that is neither plain nor under the
    // cipher's key (with no cipher: any enciphered record), or nullptr. A box whose migration
    // stopped half-way does not count: its plain copy will take the place of its file.
    const char* boxNotOpenedBy(StowboxCipher* cipher) {
        for (const char* box : kEncipheredBoxes) {
            if (!isMigrated(box) && m_fs.exists(plainCopyOf(box))) continue;
            if (firstFrame(logOf(box), cipher, m_engine) == FirstFrame::Foreign) return box;
        }
        return nullptr;
    }

    // --- enciphered boxes ---

    std::string logOf(const std::string& box) const { return m_folder + "/" + box + ".stowbox"; }
    std::string plainCopyOf(const std::string& box) const { return logOf(box) + ".plainbak"; }

    // The migration states, by file and marker: plain (no marker, plain file); set aside (no
    // marker, plain copy, enciphered file partly written or absent); complete (marker, plain copy
    // maybe still there); done (marker only). The cipher to open the box with: none while a
    // migration that failed leaves it plain for this run.
    template <class T>
    std::shared_ptr<StowboxCipher> secretCipher(const char* name, const std::shared_ptr<StowboxCipher>& cipher) {
        const bool migrated = isMigrated(name);
        if (m_fs.exists(plainCopyOf(name))) {
            if (migrated)
                // The marker is written only once the enciphered file is whole and synced.
                removeFile(plainCopyOf(name));
            else
                restorePlainCopy(name);
        }
        if (!migrated) {
            switch (firstFrame(logOf(name), cipher.get(), m_engine)) {
                case FirstFrame::Plain:
                    if (!migrate<T>(name, cipher)) return nullptr;
                    break;
                case FirstFrame::Foreign:
                    throw std::runtime_error(notOpenedBy(name));
                case FirstFrame::None:
                case FirstFrame::UnderKey:  // only the marker was lost, by a stop right before it
                    markMigrated(name);
                    break;
            }
        }
        return cipher;
    }

    // Copies the plain box into a new enciphered file; false when that failed and the box stays
    // plain for this run (the next start tries again).
    template <class T>
    bool migrate(const char* name, const std::shared_ptr<StowboxCipher>& cipher) {
        try {
            std::vector<std::pair<Key, std::shared_ptr<T>>> records;
            Box<T> plain = m_engine.openBox<T>(name);
            for (auto& [key, value] : plain.toMap()) records.emplace_back(key, detached(value));
            plain.close();

            m_fs.rename(logOf(name), plainCopyOf(name));
            m_fs.syncDirectory(m_folder);

            Box<T> enciphered = m_engine.openBox<T>(name, cipher);
            if (!records.empty()) enciphered.putAll(std::move(records));
            enciphered.flush();
            enciphered.close();
        } catch (const std::exception& error) {
            qWarning().noquote() << QStringLiteral("Could not encipher the box %1, it stays plain for now: %2")
                                        .arg(QLatin1String(name), QString::fromUtf8(error.what()));
            closeIfOpen(name);
            if (m_fs.exists(plainCopyOf(name))) restorePlainCopy(name);
            return false;
        }
        // Before the plain copy goes: once it is gone, only the marker tells the file is enciphered.
        markMigrated(name);
        removeFile(plainCopyOf(name));
        return true;
    }

    // Puts the plain copy of a migration that did not finish back in the box file's place. The
    // engine deletes the partial file under the box's lock: a running copy of the program that
    // holds the box makes this fail instead of losing its file.
    void restorePlainCopy(const char* name) {
        closeIfOpen(name);
        m_engine.deleteBoxFromDisk(name);
        m_fs.rename(plainCopyOf(name), logOf(name));
        m_fs.syncDirectory(m_folder);
    }

    void removeFile(const std::string& path) {
        m_fs.remove(path);
        m_fs.syncDirectory(m_folder);
    }

    void closeIfOpen(const char* name) {
        if (!m_engine.isBoxOpen(name)) return;
        m_engine.getBoxWithoutCheckInternal(name)->close();
    }

    // --- clean-up ---

    // Records a box of T cannot use (another value kind, a record of another class) would fail
    // every reader of the box; they are deleted in one write.
    template <class T>
    void dropUnreadable(const char* name) {
        if (!m_engine.isBoxOpen(name)) return;
        Box<T> box = m_engine.box<T>(name);
        std::vector<Key> unreadable;
        for (const Key& key : box.keys()) {
            bool readable = false;
            try {
                readable = box.get(key) != nullptr;
            } catch (const std::exception&) {
            }
            if (!readable) unreadable.push_back(key);
        }
        if (unreadable.empty()) return;
        box.deleteAll(unreadable);
        qDebug().noquote()
            << QStringLiteral("Removed %1 unreadable %2 record(s)").arg(unreadable.size()).arg(QLatin1String(name));
    }

    // --- settings ---

    // Older versions kept every table session in one setting that each table action rewrote
    // whole; it moves once into the floor and the kept days.
    void moveRestaurantSessions() {
        Box<Value> settings = m_engine.box<Value>(kSettings);
        if (!settings.containsKey(RestaurantStore::kSessionsKey)) return;
        const SystemClock clock;
        SyncQueue queue(m_engine.box<Value>(kSyncQueue), clock);
        SyncMeta meta(settings, m_engine.lazyBox<Value>(kBillStamps), m_engine.lazyBox<Value>(kStockStamps),
                      queue, clock);
        RestaurantStore store({settings, m_engine.box<Value>(FloorSessionBox::kBoxName),
                               m_engine.lazyBox<Value>(EndedSessionDays::kBoxName)},
                              meta, clock, {});
        const std::size_t moved = store.migrateStoredList();
        qDebug().noquote() << QStringLiteral("Moved %1 table session(s) out of the settings").arg(moved);
    }

    // Lazily, so that a start reads none of the trail.
    void moveActivityLog() {
        stowbox::LazyBox<Value> entries = m_engine.openLazyBox<Value>(ActivityLog::kBoxName);
        if (const std::size_t moved = ActivityLog::moveStoredList(m_engine.box<Value>(kSettings), entries))
            qDebug().noquote() << QStringLiteral("Moved %1 activity entries out of the settings").arg(moved);
    }

    // Before anything stamps a bill or a movement: the stamps that older versions kept among the
    // settings move into their own boxes first. Lazily: a stamp for every bill of ten years is tens
    // of megabytes, and for every movement hundreds.
    void openStampBoxes() {
        Box<Value> settings = m_engine.box<Value>(kSettings);
        BillStamps bills(m_engine.openLazyBox<Value>(kBillStamps));
        StockStamps movements(m_engine.openLazyBox<Value>(kStockStamps));
        for (auto [stamps, what] :
             {std::pair<StampBuckets*, const char*>{&bills, "bill"}, {&movements, "stock movement"}})
            if (const std::size_t moved = moveStampsFromSettings(settings, *stamps))
                qDebug().noquote() << QStringLiteral("Moved %1 %2 change stamp(s) into their own box")
                                          .arg(moved)
                                          .arg(QLatin1String(what));
    }

    void openPlain() {
        try {
            m_engine.openBox<Value>(kSettings);
            return;
        } catch (const StowboxError& error) {
            if (!isUnknownType(error)) throw;
        }
        rebuildPlainBox();
    }

    // Keeps every setting that still reads and drops those of record types that no longer exist.
    // The kept settings are written whole under another box name, synced, and only then moved
    // over the old file, so a stop anywhere in the repair leaves one complete settings file.
    void rebuildPlainBox() {
        closeIfOpen(kSettings);
        std::vector<std::pair<Key, Value>> kept;
        {
            stowbox::LazyBox<Value> old = m_engine.openLazyBox<Value>(kSettings);
            try {
                for (const Key& key : old.keys()) {
                    try {
                        if (std::optional<Value> value = old.get(key)) kept.emplace_back(key, std::move(*value));
                    } catch (const StowboxError& error) {
                        if (!isUnknownType(error)) throw;
                    }
                }
            } catch (...) {
                old.close();
                throw;
            }
            old.close();
        }

        // Left over when a repair stopped before its move.
        m_engine.deleteBoxFromDisk(kRebuiltSettings);
        Box<Value> rebuilt = m_engine.openBox<Value>(kRebuiltSettings);
        for (auto& [key, value] : kept) {
            try {
                rebuilt.putAll({{key, std::move(value)}});
            } catch (const StowboxError& error) {
                qDebug().noquote() << QStringLiteral("Skipped unreadable setting %1: %2")
                                          .arg(QString::fromStdString(key.toString()),
                                               QString::fromStdString(error.message()));
            }
        }
        rebuilt.flush();
        rebuilt.close();
        m_fs.rename(logOf(kRebuiltSettings), logOf(kSettings));
        m_fs.syncDirectory(m_folder);
        m_engine.openBox<Value>(kSettings);
    }

    stowbox::StowboxImpl& m_engine;
    SecureStore& m_store;
    const DesktopProfile& m_profile;
    const std::string m_folder;
    const BillBox::SummariesAtOpen m_summariesAtOpen;
    const MovementBox::IndexAtOpen m_movementIndexAtOpen;
    stowbox::PosixFileSystem m_fs;
};

}  // namespace

stowbox::StowboxImpl* StowboxDatabase::m_engine = nullptr;
bool StowboxDatabase::m_oneTimeWorkAfterWindow = false;

void StowboxDatabase::init(const DesktopProfile& profile, SecureStore& secureStore) {
    init(Setup{stowbox::StowboxImpl::instance(),
               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), secureStore, profile});
}

void StowboxDatabase::init(const Setup& setup) {
    m_engine = &setup.engine;
    m_oneTimeWorkAfterWindow = setup.oneTimeWorkAfterWindow;
    Opening(setup, setup.profile.dataFolder(setup.documentsFolder).toStdString()).run();
}

stowbox::StowboxImpl& StowboxDatabase::engine() {
    return m_engine ? *m_engine : stowbox::StowboxImpl::instance();
}

QString StowboxDatabase::folder() {
    const std::optional<std::string>& home = engine().homePath();
    if (!home) throw std::logic_error("StowboxDatabase used before init");
    return QString::fromStdString(*home);
}

void StowboxDatabase::copyBoxFiles(const std::vector<std::shared_ptr<stowbox::BoxBaseImpl>>& boxes,
                                   const QString& targetFolder) {
    constexpr std::size_t kChunk = 1 << 20;
    const std::string from = folder().toStdString();
    const std::string to = QDir::cleanPath(targetFolder).toStdString();
    stowbox::PosixFileSystem fs;
    fs.createDirectories(to);
    std::vector<std::uint8_t> buffer(kChunk);
    for (const std::shared_ptr<stowbox::BoxBaseImpl>& box : boxes) {
        if (!box->isOpen()) throw std::logic_error("copyBoxFiles needs open boxes: " + box->name());
        box->flush();
        const std::string file = "/" + box->name() + ".stowbox";
        const std::unique_ptr<stowbox::File> source = fs.openForRead(from + file);
        const std::unique_ptr<stowbox::File> copy =
            fs.openForWrite(to + file, stowbox::FileSystem::WriteMode::Empty);
        for (std::uint64_t offset = 0;;) {
            const std::size_t read = source->readAt(offset, buffer);
            if (read == 0) break;
            copy->writeAt(offset, std::span(buffer.data(), read));
            offset += read;
        }
        copy->sync();
        copy->close();
        source->close();
    }
    // The copies, then the new folder's own entry in its parent.
    fs.syncDirectory(to);
    fs.syncDirectory(QFileInfo(QString::fromStdString(to)).absolutePath().toStdString());
}

Box<ProductModel> StowboxDatabase::productBox() { return engine().box<ProductModel>(kProducts); }
Box<ShopModel> StowboxDatabase::shopBox() { return engine().box<ShopModel>(kShop); }
Box<Value> StowboxDatabase::settingsBox() { return engine().box<Value>(kSettings); }
stowbox::LazyBox<Value> StowboxDatabase::activityLogBox() { return engine().lazyBox<Value>(ActivityLog::kBoxName); }
stowbox::LazyBox<Value> StowboxDatabase::billStampsBox() { return engine().lazyBox<Value>(kBillStamps); }
stowbox::LazyBox<Value> StowboxDatabase::stockStampsBox() {
    return engine().lazyBox<Value>(kStockStamps);
}
std::optional<Box<Value>> StowboxDatabase::settingsBoxIfOpen() {
    try {
        Box<Value> box = settingsBox();
        if (box.isOpen()) return box;
    } catch (const std::exception&) {
        // Not open yet.
    }
    return std::nullopt;
}
BillBox StowboxDatabase::billBox() { return BillBox::of(engine()); }
MovementBox StowboxDatabase::stockMovementBox() {
    return MovementBox(engine().lazyBox<StockMovementModel>(kStockMovements),
                       engine().lazyBox<Value>(MovementBox::kIndexName));
}
Box<ExpenseModel> StowboxDatabase::expenseBox() { return engine().box<ExpenseModel>(kExpenses); }
Box<CustomerModel> StowboxDatabase::customerBox() { return engine().box<CustomerModel>(kCustomers); }
Box<CustomerPaymentModel> StowboxDatabase::customerPaymentBox() {
    return engine().box<CustomerPaymentModel>(kCustomerPayments);
}
Box<SupplierModel> StowboxDatabase::supplierBox() { return engine().box<SupplierModel>(kSuppliers); }
Box<PurchaseInvoiceModel> StowboxDatabase::purchaseInvoiceBox() {
    return engine().box<PurchaseInvoiceModel>(kPurchaseInvoices);
}
Box<SupplierPaymentModel> StowboxDatabase::supplierPaymentBox() {
    return engine().box<SupplierPaymentModel>(kSupplierPayments);
}
Box<StockLotModel> StowboxDatabase::stockLotBox() { return engine().box<StockLotModel>(kStockLots); }
Box<Value> StowboxDatabase::syncQueueBox() { return engine().box<Value>(kSyncQueue); }
stowbox::LazyBox<Value> StowboxDatabase::recipeBox() { return engine().lazyBox<Value>(kRecipeDocs); }
stowbox::LazyBox<Value> StowboxDatabase::billPictureWaitsBox() {
    return engine().lazyBox<Value>(BillPictureWaits::kBoxName);
}
stowbox::LazyBox<Value> StowboxDatabase::recipeIndexBox() { return engine().lazyBox<Value>(RecipeDocIndex::kBoxName); }
RestaurantBoxes StowboxDatabase::restaurantBoxes() {
    return {settingsBox(), engine().box<Value>(FloorSessionBox::kBoxName),
            engine().lazyBox<Value>(EndedSessionDays::kBoxName)};
}

}  // namespace morvane
