/*
 * Brings a backup file back in two steps. readBackup parses the text, checks the format and builds
 * a plan in memory with a stamp beside each record; writeRestorePlan puts the plan into the boxes,
 * sets the stamps and flushes. Products are read leniently on top of the stored product, while in
 * the other sections a field of the wrong kind generally refuses the whole file. Broken JSON and
 * bad entries throw BackupRestoreError; sound JSON that is not such a backup comes back as a
 * refusal without a plan.
 */
#include "core/backup/backup_restore.h"

#include <QHash>
#include <QSet>

#include <cmath>

#include "core/backup/backup_document.h"
#include "core/data/stowbox_database.h"
#include "core/media/picture_folders.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/sync_meta.h"
#include "core/utils/bounded_json.h"
#include "core/utils/json_text.h"
#include "core/utils/number_text.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// The value under `key`, none when it is missing or null.
const Json* present(const Json& entry, const char* key) {
    // Reading null as missing matches the writer, which puts null for an absent value. The pointer
    // leads into the entry itself, so it lasts no longer than the document does.
    const auto found = entry.find(key);
    if (found == entry.end() || found->is_null()) return nullptr;
    return &*found;
}

// The entry's own id wins over the key it is filed under, and a number is turned into text. An id
// that is present but gives empty text does not fall back on the key, so the callers have to test
// for an empty result.
QString recordId(const Json& entry, const std::string& key) {
    if (const Json* id = present(entry, "id")) return jsonValueText(*id);
    return QString::fromStdString(key);
}

// An id too long for the keys its record and stamp are stored under would fail its write after
// the records before it were written: the whole file is refused before anything is.
void requireStorableId(const char* section, const char* entity, const QString& id) {
    if (SyncMeta::stampKeyFits(QString::fromLatin1(entity), id)) return;
    // Cuts the id for the message, as it may be of any length: one of 41 characters is shown as
    // its first 40 and an ellipsis.
    const QString shown = id.size() > 40 ? id.left(40) + QStringLiteral("…") : id;
    throw BackupRestoreError(QStringLiteral("Backup entry %1 of %2: the id is too long to be kept")
                                 .arg(shown, QString::fromLatin1(section))
                                 .toStdString());
}

// Adds `record` under `id`, in the place of an earlier entry of the same id: the later entry is
// the one that would stand, and the record counts once.
template <class Model>
void addRecord(std::vector<Stamped<Model>>& records, QHash<QString, std::size_t>& placeOf, const QString& id,
               Stamped<Model> record) {
    // placeOf holds indexes, which stay right when the vector grows and moves its records. With
    // the ids a, b, a the third entry overwrites index 0, and two records remain in the order a,
    // b.
    if (const auto place = placeOf.constFind(id); place != placeOf.constEnd()) {
        records[place.value()] = std::move(record);
        return;
    }
    // The size before the push is the index the new record will get, so the insert has to come
    // first.
    placeOf.insert(id, records.size());
    records.push_back(std::move(record));
}

// Products: lenient readers that fall back on the stored value ------------------------------------

QString textOr(const Json& entry, const char* key, const QString& fallback) {
    // Falls back only on a missing or null value. Whatever else is there is turned into text and
    // taken, so an empty text in the file clears the stored one.
    const Json* value = present(entry, key);
    return value ? jsonValueText(*value) : fallback;
}

// Takes a number or a text that holds one, with blanks around it trimmed: " 12.5 " gives 12.5.
// What cannot be read as a finite number leaves the stored value, and the file is not refused for
// it.
double numberOr(const Json& entry, const char* key, double fallback) {
    const Json* value = present(entry, key);
    if (!value) return fallback;
    if (value->is_number()) {
        const double number = value->get<double>();
        return std::isfinite(number) ? number : fallback;
    }
    return parseFiniteNumber(jsonValueText(*value).trimmed()).value_or(fallback);
}

// Text must be a whole number that fits 64 bits: "12" gives 12, while "12.5" or a longer run of
// digits than fits falls back. A JSON number goes through jsonInteger and falls back where that
// gives none.
std::int64_t integerOr(const Json& entry, const char* key, std::int64_t fallback) {
    const Json* value = present(entry, key);
    if (!value) return fallback;
    if (value->is_number()) return jsonInteger(*value).value_or(fallback);
    bool ok = false;
    const qlonglong parsed = jsonValueText(*value).trimmed().toLongLong(&ok);
    return ok ? parsed : fallback;
}

// Accepts several spellings of a flag: a boolean, a number where anything but 0 is true, or one of
// six words in any case. "Yes" gives true, and "maybe" keeps the fallback.
bool flagOr(const Json& entry, const char* key, bool fallback) {
    const Json* value = present(entry, key);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0;
    const QString text = jsonValueText(*value).trimmed().toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes")) return true;
    if (text == QLatin1String("0") || text == QLatin1String("false") || text == QLatin1String("no")) return false;
    return fallback;
}

// A photo path from a file is kept only when it names a file inside the picture folders; any
// other path reads as missing, so the stored photo stays and no outside file is ever read.
std::optional<QString> photoPath(const Json& entry, const std::optional<QString>& existing) {
    const Json* value = present(entry, "imagePath");
    if (!value) return existing;
    const QString path = jsonValueText(*value).trimmed();
    // An empty path is an answer and removes the photo, whereas a missing or null one has already
    // returned the stored photo above.
    if (path.isEmpty()) return std::nullopt;
    // Keeps the path that resolve gives back, not the text from the file.
    if (std::optional<QString> inside = PictureFolders::resolve(path)) return inside;
    return existing;
}

// The strict sections: each field of its JSON kind or missing ------------------------------------

class StrictEntry final {
public:
    // Keeps a reference to the entry and the bare section pointer, so both must outlive this
    // object. The id is used for messages alone.
    StrictEntry(const char* section, const QString& id, const Json& entry)
        : m_section(section), m_id(id), m_entry(entry) {}

    // Missing and null give the fallback; another kind is refused instead of converted. A customer
    // c1 with the name 5 ends the reading with: Backup entry c1 of customers: "name" is not text.
    QString text(const char* key, const QString& fallback = {}) const {
        const Json* value = present(m_entry, key);
        if (!value) return fallback;
        if (!value->is_string()) fail(key, "text");
        return QString::fromStdString(value->get<std::string>());
    }
    // Unlike numberOr, this refuses a number written as text: "12" in quotes is an error here.
    double number(const char* key, double fallback = 0) const {
        const Json* value = present(m_entry, key);
        if (!value) return fallback;
        if (!value->is_number() || !std::isfinite(value->get<double>())) fail(key, "a number");
        return value->get<double>();
    }
    // The fallback has no default, so a caller has to choose one; for times it is the moment of
    // the restore.
    std::int64_t integer(const char* key, std::int64_t fallback) const {
        const Json* value = present(m_entry, key);
        if (!value) return fallback;
        const std::optional<std::int64_t> whole = value->is_number() ? jsonInteger(*value) : std::nullopt;
        if (!whole) fail(key, "a whole number");
        // Reached only with a value, because fail does not return.
        return *whole;
    }
    // Keeps a missing time apart from 0. The 0 passed on is never used, since has has already
    // found a value.
    std::optional<std::int64_t> optionalInteger(const char* key) const {
        if (!has(key)) return std::nullopt;
        return integer(key, 0);
    }
    bool has(const char* key) const { return present(m_entry, key) != nullptr; }
    const Json& json() const { return m_entry; }
    // Open to the builders, for a reason that does not concern the kind of a single field, as when
    // a bill cannot be read.
    [[noreturn]] void refuse(const QString& why) const {
        throw BackupRestoreError(
            QStringLiteral("Backup entry %1 of %2: %3").arg(m_id, QString::fromLatin1(m_section), why).toStdString());
    }

private:
    [[noreturn]] void fail(const char* key, const char* kind) const {
        refuse(QStringLiteral("\"%1\" is not %2").arg(QString::fromLatin1(key), QString::fromLatin1(kind)));
    }

    const char* m_section;
    QString m_id;
    // A reference, not a copy: the entry stays in the parsed document, which outlives the reading
    // of its section.
    const Json& m_entry;
};

// The id comes in ready-made and is not read again through text, which would refuse an id given as
// a number. The other builders do the same.
CustomerModel customerFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    CustomerModel c;
    c.id = id;
    c.name = e.text("name");
    c.mobile = e.text("mobile");
    c.gstin = e.text("gstin");
    c.address = e.text("address");
    c.notes = e.text("notes");
    c.creditLimit = e.number("creditLimit");
    // Accepts two spellings of the key. openingDue wins when both are there, and with neither the
    // due is 0.
    c.openingDue = e.has("openingDue") ? e.number("openingDue") : e.number("opening_due");
    c.createdAtMs = e.integer("createdAtMs", now);
    c.updatedAtMs = e.integer("updatedAtMs", now);
    return c;
}

// A payment without a mode counts as cash, as it does for expenses, purchases and supplier
// payments.
CustomerPaymentModel paymentFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    CustomerPaymentModel p;
    p.id = id;
    p.customerId = e.text("customerId");
    p.customerMobile = e.text("customerMobile");
    p.billId = e.text("billId");
    p.note = e.text("note");
    p.amount = e.number("amount");
    p.paymentMode = e.text("paymentMode", QStringLiteral("cash"));
    p.createdAtMs = e.integer("createdAtMs", now);
    return p;
}

ExpenseModel expenseFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    ExpenseModel x;
    x.id = id;
    x.title = e.text("title");
    x.notes = e.text("notes");
    x.category = e.text("category", QStringLiteral("other"));
    x.amount = e.number("amount");
    // An expense without a date is placed at the time of the restore, not at 0, which would put it
    // in 1970.
    x.dateMs = e.integer("dateMs", now);
    x.createdAtMs = e.integer("createdAtMs", now);
    x.paymentMode = e.text("paymentMode", QStringLiteral("cash"));
    return x;
}

SupplierModel supplierFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    SupplierModel s;
    s.id = id;
    s.name = e.text("name");
    s.mobile = e.text("mobile");
    s.address = e.text("address");
    s.notes = e.text("notes");
    s.gstin = e.text("gstin");
    s.createdAtMs = e.integer("createdAtMs", now);
    return s;
}

PurchaseInvoiceModel purchaseFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    PurchaseInvoiceModel p;
    p.id = id;
    p.invoiceNo = e.text("invoiceNo");
    p.supplierId = e.text("supplierId");
    p.supplierName = e.text("supplierName");
    p.notes = e.text("notes");
    p.dateMs = e.integer("dateMs", now);
    p.createdAtMs = e.integer("createdAtMs", now);
    // The lines are JSON kept as text, so a missing value becomes an empty list and not an empty
    // text, which would not parse. Here the content is checked for being text and no further.
    p.linesJson = e.text("linesJson", QStringLiteral("[]"));
    p.subtotal = e.number("subtotal");
    p.paidAmount = e.number("paidAmount");
    p.dueAmount = e.number("dueAmount");
    p.paymentMode = e.text("paymentMode", QStringLiteral("cash"));
    // A file made before the part paid at entry was kept holds none: the reports then tell it
    // from the supplier's payments, as for such an invoice on this counter.
    if (e.has("paidAtEntry")) p.paidAtEntry = e.number("paidAtEntry");
    // Nor did it hold the GST of its purchases: they come back as "no GST recorded".
    if (e.has("supplierGstin")) {
        // An empty text counts as recorded, so the field is set and the two flags are read.
        p.supplierGstin = e.text("supplierGstin");
        // Compares with the JSON value true, so 1, "true" or null read as false without refusing
        // the file. The same goes for the interstate flag below.
        p.costIncludesGst = e.json().value("costIncludesGst", Json(false)) == Json(true);
        p.interstate = e.json().value("interstate", Json(false)) == Json(true);
    }
    return p;
}

SupplierPaymentModel supplierPaymentFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    SupplierPaymentModel p;
    p.id = id;
    p.supplierId = e.text("supplierId");
    p.invoiceId = e.text("invoiceId");
    p.amount = e.number("amount");
    p.paymentMode = e.text("paymentMode", QStringLiteral("cash"));
    p.note = e.text("note");
    p.createdAtMs = e.integer("createdAtMs", now);
    return p;
}

StockLotModel stockLotFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    StockLotModel l;
    l.id = id;
    l.productId = e.text("productId");
    l.batchNo = e.text("batchNo");
    // No expiry stays no expiry; the same holds for the date of making below.
    l.expiryMs = e.optionalInteger("expiryMs");
    l.qty = e.number("qty");
    l.unitCost = e.number("unitCost");
    l.source = e.text("source", QStringLiteral("OPEN"));
    l.createdAtMs = e.integer("createdAtMs", now);
    l.mfgMs = e.optionalInteger("mfgMs");
    l.sellingPrice = e.number("sellingPrice");
    l.mrp = e.number("mrp");
    l.supplierName = e.text("supplierName");
    // A file made before the flag was kept holds lots whose figures copy their item's.
    l.ownPrices = e.has("ownPrices") && e.json().at("ownPrices") == Json(true);
    return l;
}

// Previous and new stock are taken as the file gives them. They are not worked out from the
// quantity, nor compared with it.
StockMovementModel stockMovementFrom(const StrictEntry& e, const QString& id, std::int64_t now) {
    StockMovementModel m;
    m.id = id;
    m.productId = e.text("productId");
    m.productName = e.text("productName");
    m.type = e.text("type", QStringLiteral("stockIn"));
    m.quantity = e.number("quantity");
    m.previousStock = e.number("previousStock");
    m.newStock = e.number("newStock");
    m.unitCost = e.number("unitCost");
    m.supplier = e.text("supplier");
    m.referenceNo = e.text("referenceNo");
    m.note = e.text("note");
    m.billId = e.text("billId");
    m.supplierRefund = e.number("supplierRefund");
    m.createdAt = e.integer("createdAtMs", now);
    return m;
}

// A bill in the form a push sends it. A picture carried in the file would be written as it is
// read, before the rest of the file is checked: the lines keep only paths to this device's own.
BillModel billFrom(const StrictEntry& e, const QString& id, std::int64_t) {
    // Works on a copy, since the entry is const and belongs to the document, which is read again
    // after the bills.
    Json object = e.json();
    if (auto items = object.find("items"); items != object.end() && items->is_array())
        for (Json& line : *items)
            if (line.is_object()) {
                // The picture may stand under either of two keys, so both are removed. Erasing a
                // key that is not there does nothing.
                line.erase("image_b64");
                line.erase("imageB64");
            }
    try {
        BillModel bill = billFromJson(object, nullptr);
        // Set after the reading, so the bill is stored under the same id that was checked and that
        // its stamp will use, also when that id came from the entry's key.
        bill.id = id;
        return bill;
    } catch (const std::invalid_argument& error) {
        // Turns the bill reader's error into one that names the entry. Without this the exception
        // would reach the caller as another type and without the bill's id.
        e.refuse(QString::fromUtf8(error.what()));
    }
}

// A strict section: every entry an object with a non-empty id of text or a number.
template <class Model, class Build>
std::vector<Stamped<Model>> readStrict(const Json& document, const char* section, const char* entity,
                                       const char* stampKey, std::int64_t now, Build build) {
    std::vector<Stamped<Model>> records;
    QHash<QString, std::size_t> placeOf;
    // A section that is missing or is not an object gives no records and refuses nothing, so a
    // file without it can still be restored.
    const auto found = document.find(section);
    if (found == document.end() || !found->is_object()) return records;
    records.reserve(found->size());
    for (const auto& [key, entry] : found->items()) {
        if (!entry.is_object())
            throw BackupRestoreError(QStringLiteral("Backup entry %1 of %2 is not an object")
                                         .arg(QString::fromStdString(key), QString::fromLatin1(section))
                                         .toStdString());
        // Tested before recordId, which would turn a boolean or a list into text and accept it as
        // an id. A missing or null id passes, as the key can stand in for it.
        const Json* rawId = present(entry, "id");
        if (rawId && !rawId->is_string() && !rawId->is_number())
            throw BackupRestoreError(QStringLiteral("Backup entry %1 of %2: \"id\" is not text")
                                         .arg(QString::fromStdString(key), QString::fromLatin1(section))
                                         .toStdString());
        const QString id = recordId(entry, key);
        // Catches an empty id text and an empty key alike.
        if (id.isEmpty())
            throw BackupRestoreError(
                QStringLiteral("A backup entry of %1 has no id").arg(QString::fromLatin1(section)).toStdString());
        requireStorableId(section, entity, id);
        const StrictEntry fields(section, id, entry);
        // Built before the record is added, so an entry that a later one replaces must still be
        // valid. A missing stamp becomes the present time, and one that is not a whole number
        // refuses the file.
        Model record = build(fields, id, now);
        addRecord(records, placeOf, id, {.record = std::move(record), .atMs = fields.integer(stampKey, now)});
    }
    return records;
}

// `skipped` counts the entries that are no object or have no id, which the file's first readers
// passed over and which are named now.
std::vector<Stamped<ProductModel>> readProducts(
    const Json& document, const std::function<std::optional<Product>(const QString&)>& storedProduct,
    std::int64_t now, int& skipped) {
    std::vector<Stamped<ProductModel>> products;
    QHash<QString, std::size_t> placeOf;
    const auto found = document.find("products");
    if (found == document.end() || !found->is_object()) return products;
    products.reserve(found->size());
    for (const auto& [key, entry] : found->items()) {
        // An entry that is no object gets an empty id, so both kinds of unusable entry are counted
        // by the one test below.
        const QString id = entry.is_object() ? recordId(entry, key) : QString();
        if (id.isEmpty()) {
            ++skipped;
            continue;
        }
        // Leniency ends here: a product with an id too long to store refuses the file, as in the
        // strict sections.
        requireStorableId("products", "product", id);
        // Each entry starts from the stored product, not from an earlier entry of the same id. If
        // the first gives p1 a price and the second only a stock, the result has the second's
        // stock and the stored price. The file holds no time of change for products, so the stamp
        // is the present time.
        addRecord(products, placeOf, id, {.record = productFromMap(entry, storedProduct(id), id), .atMs = now});
    }
    return products;
}

// Has to list whatever backupDocument writes at the top level. A section added there but not here
// would be reported as unknown even if it were restored.
constexpr const char* kKnownKeys[] = {"format",          "version",   "exported_at_ms",    "products",
                                     "stock_lots",      "expenses",  "customers",         "customer_payments",
                                     "suppliers",       "purchase_invoices", "bills_summary", "bills",
                                     "stock_movements", "supplier_payments"};

// What the file holds that the plan leaves out, each kind with its count: sections this version
// does not know, and the bills of which the file keeps only a summary (a file of the first
// version, which held no bill whole).
QString counted(std::size_t count, const char* one, const char* many) {
    // The singular is for 1 alone: 1 gives "1 bill", 2 gives "2 bills".
    return QString::number(count) + u' ' + QString::fromLatin1(count == 1 ? one : many);
}

QStringList leftOut(const Json& document, const RestorePlan& plan, int skippedProducts) {
    QStringList named;
    for (const auto& [key, value] : document.items()) {
        if (std::ranges::find_if(kKnownKeys, [&](const char* known) { return key == known; }) != std::end(kKnownKeys))
            continue;
        // Names only what holds entries. An unknown number or text, or an empty section, loses no
        // records and is passed over.
        if ((value.is_object() || value.is_array()) && !value.empty())
            named << counted(value.size(), "entry", "entries") +
                         QStringLiteral(" of \"%1\", which this version does not know").arg(QString::fromStdString(key));
    }
    if (skippedProducts > 0)
        named << counted(static_cast<std::size_t>(skippedProducts), "product entry", "product entries") +
                     QStringLiteral(" without an id");
    const auto summaries = document.find("bills_summary");
    if (summaries != document.end() && summaries->is_object()) {
        // Built from the plan's bills, so the plan must have them before this function runs. With
        // summaries for b1, b2 and b3 and only b2 whole, two bills are reported.
        QSet<QString> restored;
        for (const Stamped<BillModel>& bill : plan.bills) restored.insert(bill.record.id);
        std::size_t onlySummarised = 0;
        // A summary is matched by the same id rule as the bill itself. One that is no object has
        // only its key to go by.
        for (const auto& [key, summary] : summaries->items())
            if (!restored.contains(summary.is_object() ? recordId(summary, key) : QString::fromStdString(key)))
                ++onlySummarised;
        if (onlySummarised > 0)
            named << counted(onlySummarised, "bill", "bills") + QStringLiteral(" of which this file holds only a summary");
    }
    return named;
}

// Puts a section in one batch and then stamps its records. The records are copied into the batch,
// so the plan stays whole for the count and the message.
template <class Model, class Box>
void writeSection(const std::vector<Stamped<Model>>& records, Box box, SyncMeta& meta, const char* entity) {
    if (records.empty()) return;
    typename Box::Entries entries;
    entries.reserve(records.size());
    for (const Stamped<Model>& stamped : records)
        entries.emplace_back(stowbox::Key(stamped.record.id.toStdString()), std::make_shared<Model>(stamped.record));
    // The records go in before their stamps, so if this throws, no stamp is set for a record that
    // was not stored.
    box.putAll(std::move(entries));
    const QString name = QString::fromLatin1(entity);
    // Passes the time kept in the plan, so an old record does not look as if it had been changed
    // by the restore.
    for (const Stamped<Model>& stamped : records) meta.touch(name, stamped.record.id, {.atMs = stamped.atMs});
}

}  // namespace

// Counts records, not entries: two entries of one id are one record by now, and what was left out
// is not included.
int RestorePlan::count() const {
    return static_cast<int>(products.size() + customers.size() + customerPayments.size() + expenses.size() +
                            suppliers.size() + purchaseInvoices.size() + supplierPayments.size() + stockLots.size() +
                            stockMovements.size() + bills.size());
}

// Starts from the stored product, or an empty one, and lays the file's fields over it, so a field
// the file lacks keeps its stored value. Nothing is refused here.
ProductModel productFromMap(const Json& entry, const std::optional<Product>& existing, const QString& id) {
    const Product base = existing.value_or(Product{});
    Product p = base;
    p.id = textOr(entry, "id", id);
    p.name = textOr(entry, "name", base.name);
    p.barcode = textOr(entry, "barcode", base.barcode);
    p.barcodeType = textOr(entry, "barcodeType", base.barcodeType);
    p.extraBarcodesJson = textOr(entry, "extraBarcodesJson", base.extraBarcodesJson);
    p.notes = textOr(entry, "notes", base.notes);
    p.hsnCode = textOr(entry, "hsnCode", base.hsnCode);
    p.shortCode = textOr(entry, "shortCode", base.shortCode);
    p.modifiersJson = textOr(entry, "modifiersJson", base.modifiersJson);
    p.sku = textOr(entry, "sku", base.sku);
    p.purchaseUnit = textOr(entry, "purchaseUnit", base.purchaseUnit);
    p.recipeJson = textOr(entry, "recipeJson", base.recipeJson);
    p.supplierName = textOr(entry, "supplierName", base.supplierName);
    p.brand = textOr(entry, "brand", base.brand);
    p.attributesJson = textOr(entry, "attributesJson", base.attributesJson);
    // The default applies when both the file and the stored product have none. An empty category
    // given in the file is taken as it is; the unit follows the same rule.
    p.category = textOr(entry, "category", base.category.isEmpty() ? QStringLiteral("Grocery") : base.category);
    p.unit = textOr(entry, "unit", base.unit.isEmpty() ? QStringLiteral("pcs") : base.unit);
    p.imagePath = photoPath(entry, base.imagePath);
    p.price = numberOr(entry, "price", base.price);
    p.stock = numberOr(entry, "stock", base.stock);
    p.gstRate = numberOr(entry, "gstRate", base.gstRate);
    p.purchasePrice = numberOr(entry, "purchasePrice", base.purchasePrice);
    p.mrp = numberOr(entry, "mrp", base.mrp);
    p.itemDiscountPercent = numberOr(entry, "itemDiscountPercent", base.itemDiscountPercent);
    // A new product starts from 1 unit per purchase instead of relying on what an empty Product
    // holds.
    const double storedUnits = existing ? base.unitsPerPurchase : 1;
    p.unitsPerPurchase = numberOr(entry, "unitsPerPurchase", storedUnits);
    // Written as a negation so that NaN fails it along with 0 and negative numbers. If the file
    // says 0 and the stored figure is 12, 12 stays; if the stored figure is 0 as well, the result
    // is 1.
    if (!(p.unitsPerPurchase > 0)) p.unitsPerPurchase = storedUnits > 0 ? storedUnits : 1;
    p.reorderLevel = integerOr(entry, "reorderLevel", base.reorderLevel);
    p.minStock = integerOr(entry, "minStock", base.minStock);
    p.isFavourite = flagOr(entry, "isFavourite", base.isFavourite);
    p.isActive = flagOr(entry, "isActive", base.isActive);
    return ProductModel::fromEntity(p);
}

RestoreReading readBackup(const QString& text, const std::function<std::optional<Product>(const QString&)>& storedProduct,
                          std::int64_t now) {
    const std::expected<Json, JsonReadFault> document = readBoundedJson(text.toUtf8());
    // A text that cannot be parsed throws, while the two checks below return a refusal, so a
    // caller has to handle both ways of failing.
    if (!document) throw BackupRestoreError(("The file " + jsonReadFaultText(document.error())).toStdString());
    if (!document->is_object()) return {.plan = std::nullopt, .refusal = {0, QStringLiteral("Invalid backup file")}};
    const auto format = document->find("format");
    // The kind is tested before the text is read, because get throws on a value that is not text.
    if (format == document->end() || !format->is_string() || format->get<std::string>() != kBackupFormat)
        return {.plan = std::nullopt, .refusal = {0, QStringLiteral("Not a Morvane backup file")}};
    RestorePlan plan;
    int skippedProducts = 0;
    // The sections can be read in any order, as none looks at another: a payment whose customer is
    // not in the file is accepted.
    plan.products = readProducts(*document, storedProduct, now, skippedProducts);
    plan.customers = readStrict<CustomerModel>(*document, "customers", "customer", "updatedAtMs", now, customerFrom);
    plan.customerPayments =
        readStrict<CustomerPaymentModel>(*document, "customer_payments", "customer_payment", "createdAtMs", now, paymentFrom);
    plan.expenses = readStrict<ExpenseModel>(*document, "expenses", "expense", "createdAtMs", now, expenseFrom);
    plan.suppliers = readStrict<SupplierModel>(*document, "suppliers", "supplier", "createdAtMs", now, supplierFrom);
    plan.purchaseInvoices =
        readStrict<PurchaseInvoiceModel>(*document, "purchase_invoices", "purchase", "createdAtMs", now, purchaseFrom);
    plan.supplierPayments = readStrict<SupplierPaymentModel>(*document, "supplier_payments", "supplier_payment",
                                                             "createdAtMs", now, supplierPaymentFrom);
    plan.stockLots = readStrict<StockLotModel>(*document, "stock_lots", "stock_lot", "createdAtMs", now, stockLotFrom);
    plan.stockMovements =
        readStrict<StockMovementModel>(*document, "stock_movements", "stock", "createdAtMs", now, stockMovementFrom);
    plan.bills = readStrict<BillModel>(*document, "bills", "bill", "updated_at_ms", now, billFrom);
    // Has to come after the bills and products are read, since it compares the summaries with the
    // plan's bills and reports the skipped products.
    plan.notRestored = leftOut(*document, plan, skippedProducts);
    return {.plan = std::move(plan), .refusal = {}};
}

RestoreResult writeRestorePlan(const RestorePlan& plan, SyncMeta& meta) {
    // The entity names here must be those given to the reading above, such as "purchase" for
    // invoices and "stock" for movements. The length of an id was checked together with that name,
    // and the stamp is stored under it.
    writeSection(plan.products, StowboxDatabase::productBox(), meta, "product");
    writeSection(plan.customers, StowboxDatabase::customerBox(), meta, "customer");
    writeSection(plan.customerPayments, StowboxDatabase::customerPaymentBox(), meta, "customer_payment");
    writeSection(plan.expenses, StowboxDatabase::expenseBox(), meta, "expense");
    writeSection(plan.suppliers, StowboxDatabase::supplierBox(), meta, "supplier");
    writeSection(plan.purchaseInvoices, StowboxDatabase::purchaseInvoiceBox(), meta, "purchase");
    writeSection(plan.supplierPayments, StowboxDatabase::supplierPaymentBox(), meta, "supplier_payment");
    writeSection(plan.stockLots, StowboxDatabase::stockLotBox(), meta, "stock_lot");
    writeSection(plan.stockMovements, StowboxDatabase::stockMovementBox(), meta, "stock");
    writeSection(plan.bills, StowboxDatabase::billBox(), meta, "bill");
    // Durable before the caller lets go of its journal: a stop after that must find every record.
    stowbox::flushTogether(StowboxDatabase::productBox(), StowboxDatabase::customerBox(),
                           StowboxDatabase::customerPaymentBox(), StowboxDatabase::expenseBox(),
                           StowboxDatabase::supplierBox(), StowboxDatabase::purchaseInvoiceBox(),
                           StowboxDatabase::supplierPaymentBox(), StowboxDatabase::stockLotBox(),
                           StowboxDatabase::stockMovementBox().movements(), StowboxDatabase::billBox().bills(),
                           StowboxDatabase::settingsBox(), StowboxDatabase::syncQueueBox(), meta.billStampsBox(),
                           meta.stockStampsBox());
    // Taken from the plan, which by now is written in full; a failure above would have left
    // through an exception.
    const int count = plan.count();
    QString message = count == 0 ? QStringLiteral("No restorable records found in this backup.")
                                 : QStringLiteral("Restored %1 records. Tap Sync now to merge with cloud.").arg(count);
    // What was left out is named even when nothing was restored. Two kinds are joined as in: Not
    // restored: 1 product entry without an id; 2 bills of which this file holds only a summary.
    if (!plan.notRestored.isEmpty()) message += QStringLiteral("\nNot restored: ") + plan.notRestored.join(QStringLiteral("; "));
    return {.imported = count, .message = message, .notRestored = plan.notRestored};
}

}  // namespace morvane
