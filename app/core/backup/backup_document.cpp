/*
 * Turns a snapshot of the shop's boxes into one ordered JSON document, and that document into the
 * bytes of a file. An encoder per kind of record lists its keys, section runs it over a vector and
 * files each object under its record's id, and backupDocument puts the sections in order. The
 * section and field names are shared with the restore by spelling alone, so a name changed on one
 * side must be changed on the other.
 */
#include "core/backup/backup_document.h"

#include "core/sync/bill_sync_json.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// JSON text has to be UTF-8, which toStdString gives; a QString holds UTF-16.
std::string text(const QString& value) { return value.toStdString(); }

// An absent value is written as null, not 0. The restore reads null as missing, so a lot without
// an expiry does not come back as one that expired in 1970.
Json optionalInteger(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }
Json optionalNumber(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// An object whose keys the caller knows to be unique (record ids of one box): appended without
// the look-up that makes each insertion into an ordered object linear.
class UniqueKeyObject final {
public:
    // An ordered object is a vector of pairs beneath, and the cast reaches that vector's own
    // emplace_back, which compares no keys. With the look-up, 10,000 records would cost about 50
    // million comparisons (10,000 × 9,999 / 2). A repeated key would be kept twice, so the caller
    // must not pass one.
    void add(const QString& key, Json value) {
        auto& entries = static_cast<Json::object_t::Container&>(m_json.get_ref<Json::object_t&>());
        entries.emplace_back(text(key), std::move(value));
    }
    // Moves the object out, so it is to be called once, after the last add.
    Json take() { return std::move(m_json); }

private:
    // Starts as an object and not as null: get_ref throws on another kind, and a section without
    // records has to be written as {}.
    Json m_json = Json::object();
};

const QString& idOf(const auto& record) { return record.id; }
// A stamped bill has its id one level down. This plain overload wins over the template above, so
// section can treat both kinds alike.
const QString& idOf(const StampedBill& stamped) { return stamped.bill.id; }

// Asks nothing of a record but an id that idOf can find; the fields are left to encode.
template <class Record, class Encode>
Json section(const std::vector<Record>& records, Encode encode) {
    UniqueKeyObject object;
    for (const Record& record : records) object.add(idOf(record), encode(record));
    return object.take();
}

// The braces make an object, not an array, because every element is a pair that starts with text.
// The encoders below rely on the same rule.
Json stockLot(const StockLotModel& lot) {
    return {{"id", text(lot.id)},           {"productId", text(lot.productId)}, {"batchNo", text(lot.batchNo)},
            {"expiryMs", optionalInteger(lot.expiryMs)}, {"qty", lot.qty},     {"unitCost", lot.unitCost},
            {"source", text(lot.source)},   {"createdAtMs", lot.createdAtMs},  {"mfgMs", optionalInteger(lot.mfgMs)},
            {"sellingPrice", lot.sellingPrice}, {"mrp", lot.mrp},              {"supplierName", text(lot.supplierName)},
            {"ownPrices", lot.ownPrices}};
}

Json expense(const ExpenseModel& e) {
    return {{"id", text(e.id)},     {"title", text(e.title)}, {"category", text(e.category)},
            {"amount", e.amount},   {"dateMs", e.dateMs},     {"notes", text(e.notes)},
            {"createdAtMs", e.createdAtMs}, {"paymentMode", text(e.paymentMode)}};
}

Json customer(const CustomerModel& c) {
    return {{"id", text(c.id)},           {"name", text(c.name)},         {"mobile", text(c.mobile)},
            {"gstin", text(c.gstin)},     {"creditLimit", c.creditLimit}, {"openingDue", c.openingDue},
            {"address", text(c.address)}, {"notes", text(c.notes)},       {"createdAtMs", c.createdAtMs},
            {"updatedAtMs", c.updatedAtMs}};
}

Json customerPayment(const CustomerPaymentModel& p) {
    return {{"id", text(p.id)},         {"customerId", text(p.customerId)}, {"customerMobile", text(p.customerMobile)},
            {"billId", text(p.billId)}, {"amount", p.amount},               {"paymentMode", text(p.paymentMode)},
            {"note", text(p.note)},     {"createdAtMs", p.createdAtMs}};
}

Json supplier(const SupplierModel& s) {
    return {{"id", text(s.id)},           {"name", text(s.name)},   {"mobile", text(s.mobile)},
            {"address", text(s.address)}, {"notes", text(s.notes)}, {"createdAtMs", s.createdAtMs},
            {"gstin", text(s.gstin)}};
}

// A null paidAtEntry or supplierGstin is kept apart from 0 or an empty text, and the restore acts
// on the difference: where supplierGstin is null it does not read the two GST flags.
Json purchaseInvoice(const PurchaseInvoiceModel& p) {
    return {{"id", text(p.id)},
            {"invoiceNo", text(p.invoiceNo)},
            {"supplierId", text(p.supplierId)},
            {"supplierName", text(p.supplierName)},
            {"dateMs", p.dateMs},
            {"linesJson", text(p.linesJson)},
            {"subtotal", p.subtotal},
            {"paidAmount", p.paidAmount},
            {"dueAmount", p.dueAmount},
            {"paymentMode", text(p.paymentMode)},
            {"notes", text(p.notes)},
            {"createdAtMs", p.createdAtMs},
            {"paidAtEntry", optionalNumber(p.paidAtEntry)},
            {"supplierGstin", p.supplierGstin ? Json(text(*p.supplierGstin)) : Json(nullptr)},
            {"costIncludesGst", p.costIncludesGst},
            {"interstate", p.interstate}};
}

Json supplierPayment(const SupplierPaymentModel& p) {
    return {{"id", text(p.id)},         {"supplierId", text(p.supplierId)}, {"invoiceId", text(p.invoiceId)},
            {"amount", p.amount},       {"paymentMode", text(p.paymentMode)}, {"note", text(p.note)},
            {"createdAtMs", p.createdAtMs}};
}

// The record's createdAt goes out as createdAtMs, the name the restore reads. Under another name a
// restored movement would get the time of the restore.
Json stockMovement(const StockMovementModel& m) {
    return {{"id", text(m.id)},
            {"productId", text(m.productId)},
            {"productName", text(m.productName)},
            {"type", text(m.type)},
            {"quantity", m.quantity},
            {"previousStock", m.previousStock},
            {"newStock", m.newStock},
            {"unitCost", m.unitCost},
            {"supplier", text(m.supplier)},
            {"referenceNo", text(m.referenceNo)},
            {"note", text(m.note)},
            {"billId", text(m.billId)},
            {"supplierRefund", m.supplierRefund},
            {"createdAtMs", m.createdAt}};
}

// The stamp is kept beside the bill, not in it, so it has to be handed over separately.
Json bill(const StampedBill& b) { return billJson(b.bill, b.stampMs); }

// The restore makes no bill from a summary. It uses the ids to count the bills that a file holds
// in no other form.
Json billSummary(const BillSummary& b) {
    return {{"id", text(b.id)},         {"billNo", text(b.billNo)},  {"createdAtMs", b.createdAtMs},
            {"total", b.total},         {"isPaid", b.isPaid},        {"isVoided", b.isVoided},
            {"customerName", text(b.customerName)}, {"customerMobile", text(b.customerMobile)}};
}

}  // namespace

// Holds no time of change, so the restore stamps a product with the moment it runs. A product
// without a photo gets null, which the restore reads as keeping the stored photo, not as removing
// it.
Json productBackupObject(const Product& p) {
    return {{"id", text(p.id)},
            {"name", text(p.name)},
            {"barcode", text(p.barcode)},
            {"barcodeType", text(p.barcodeType)},
            {"extraBarcodesJson", text(p.extraBarcodesJson)},
            {"notes", text(p.notes)},
            {"price", p.price},
            {"stock", p.stock},
            {"imagePath", p.imagePath ? Json(text(*p.imagePath)) : Json(nullptr)},
            {"category", text(p.category)},
            {"hsnCode", text(p.hsnCode)},
            {"gstRate", p.gstRate},
            {"reorderLevel", p.reorderLevel},
            {"isFavourite", p.isFavourite},
            {"shortCode", text(p.shortCode)},
            {"modifiersJson", text(p.modifiersJson)},
            {"sku", text(p.sku)},
            {"purchasePrice", p.purchasePrice},
            {"mrp", p.mrp},
            {"unit", text(p.unit)},
            {"purchaseUnit", text(p.purchaseUnit)},
            {"unitsPerPurchase", p.unitsPerPurchase},
            {"recipeJson", text(p.recipeJson)},
            {"minStock", p.minStock},
            {"supplierName", text(p.supplierName)},
            {"itemDiscountPercent", p.itemDiscountPercent},
            {"isActive", p.isActive},
            {"brand", text(p.brand)},
            {"attributesJson", text(p.attributesJson)}};
}

Json backupDocument(const BackupSnapshot& snapshot) {
    Json document = Json::object();
    document["format"] = kBackupFormat;
    document["version"] = kBackupVersion;
    document["exported_at_ms"] = snapshot.exportedAtMs;
    // From here on the names must match those the restore asks for. Records under a name it does
    // not know would be left out and listed as not restored.
    document["products"] = section(snapshot.products, [](const ProductModel& p) { return productBackupObject(p); });
    document["stock_lots"] = section(snapshot.stockLots, stockLot);
    document["expenses"] = section(snapshot.expenses, expense);
    document["customers"] = section(snapshot.customers, customer);
    document["customer_payments"] = section(snapshot.customerPayments, customerPayment);
    document["suppliers"] = section(snapshot.suppliers, supplier);
    document["purchase_invoices"] = section(snapshot.purchaseInvoices, purchaseInvoice);
    document["bills_summary"] = section(snapshot.billSummaries, billSummary);
    document["bills"] = section(snapshot.bills, bill);
    document["stock_movements"] = section(snapshot.stockMovements, stockMovement);
    document["supplier_payments"] = section(snapshot.supplierPayments, supplierPayment);
    return document;
}

QByteArray backupFileBytes(const Json& document) {
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8, where the default
    // would throw and give no file. The false keeps letters beyond ASCII as they are instead of
    // escaping them. A number that is not finite comes out as null, which the restore reads as
    // missing.
    const std::string bytes = document.dump(2, ' ', false, Json::error_handler_t::replace);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace morvane
