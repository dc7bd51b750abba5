/*
 * Merges pulled records of seven kinds into their boxes through one set of templates. Each Kind
 * struct supplies the list key, entity name, box and field mapping, and withKind turns the runtime
 * enum value into one of these types. In a pull, apply weighs each element against the local stamp
 * and unsent changes, then gathers it in a PulledBatch as a removal or a replacement, written once
 * the list has been walked. A conflict copy goes through keepOne instead, which makes none of
 * those checks and writes straight to the box.
 */
#include "core/sync/record_pull.h"

#include <memory>

#include "core/data/stowbox_database.h"
#include "core/sync/pulled_batch.h"
#include "core/sync/sync_meta.h"
#include "core/utils/json_text.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"

namespace morvane {

namespace {

// What one record of the list carries besides its own fields.
struct Incoming {
    QString id;
    // The change time the copy is ordered by. It also stands in for a missing date of the record
    // itself.
    std::int64_t stamp = 0;
    // Falls back to the stamp: a record stamped 900 without a creation time counts as created at
    // 900.
    std::int64_t createdAtMs = 0;
};

// The first pair of keys wins over "lines". Text found there is kept as it came, unparsed, and an
// array is written out as JSON text; any other value that pulledValue hands back throws, so the
// invoice is refused rather than stored without its lines. Under "lines", anything but an array is
// ignored and gives "[]".
QString linesJsonOf(const SyncJson& map) {
    if (const SyncJson* lines = pulledValue(map, "lines_json", "linesJson")) {
        if (lines->is_string()) return QString::fromStdString(lines->get<std::string>());
        if (lines->is_array()) return writeJsonText(*lines);
        throw SyncTypeError("lines_json");
    }
    const auto lines = map.find("lines");
    if (lines != map.end() && lines->is_array()) return writeJsonText(*lines);
    return QStringLiteral("[]");
}

struct CustomerKind {
    using Model = CustomerModel;
    static constexpr const char* kListKey = "customers";
    static constexpr const char* kEntity = "customer";
    // Customers fall back to the other spelling of the change time, not to the creation time as
    // the other kinds do: a customer with only created_at_ms 700 reads as stamp 0.
    static constexpr const char* kStampFallbackKey = "updatedAtMs";
    // Makes apply store the server's version in SyncMeta, which is where appendTombstones looks
    // for a base_version.
    static constexpr bool kKeepsVersion = true;
    static stowbox::Box<Model> box() { return StowboxDatabase::customerBox(); }
    // Offered to SyncMeta as the local stamp of a stored customer. The other kinds offer
    // createdAtMs here.
    static std::int64_t localFallback(const Model& stored) { return stored.updatedAtMs; }
    static Model build(const SyncJson& map, const Incoming& in) {
        Model m;
        m.id = in.id;
        m.name = pulledText(map, "name");
        m.mobile = pulledText(map, "mobile");
        m.gstin = pulledText(map, "gstin");
        m.creditLimit = pulledNumber(map, "credit_limit", "creditLimit");
        m.openingDue = pulledNumber(map, "opening_due", "openingDue");
        m.address = pulledText(map, "address");
        m.notes = pulledText(map, "notes");
        m.updatedAtMs = pulledInteger(map, "updated_at_ms", "updatedAtMs", in.stamp);
        m.createdAtMs = in.createdAtMs;
        return m;
    }
};

struct CustomerPaymentKind {
    using Model = CustomerPaymentModel;
    static constexpr const char* kListKey = "customer_payments";
    static constexpr const char* kEntity = "customer_payment";
    // A payment without a change time is ordered by its creation time, so one with only
    // created_at_ms 700 gets stamp 700.
    static constexpr const char* kStampFallbackKey = "created_at_ms";
    static constexpr bool kKeepsVersion = true;
    static stowbox::Box<Model> box() { return StowboxDatabase::customerPaymentBox(); }
    static std::int64_t localFallback(const Model& stored) { return stored.createdAtMs; }
    static Model build(const SyncJson& map, const Incoming& in) {
        Model m;
        m.id = in.id;
        m.customerId = pulledText(map, "customer_id", "customerId");
        m.customerMobile = pulledText(map, "customer_mobile", "customerMobile");
        m.billId = pulledText(map, "bill_id", "billId");
        m.amount = pulledNumber(map, "amount");
        m.paymentMode = pulledText(map, "payment_mode", "paymentMode", QStringLiteral("cash"));
        m.note = pulledText(map, "note");
        m.createdAtMs = in.createdAtMs;
        return m;
    }
};

struct ExpenseKind {
    using Model = ExpenseModel;
    static constexpr const char* kListKey = "expenses";
    static constexpr const char* kEntity = "expense";
    static constexpr const char* kStampFallbackKey = "created_at_ms";
    // A version that a pulled expense carries is not stored, so docVersion stays 0 unless
    // something else sets it, and a tombstone then goes without base_version.
    static constexpr bool kKeepsVersion = false;
    static stowbox::Box<Model> box() { return StowboxDatabase::expenseBox(); }
    static std::int64_t localFallback(const Model& stored) { return stored.createdAtMs; }
    static Model build(const SyncJson& map, const Incoming& in) {
        Model m;
        m.id = in.id;
        m.title = pulledText(map, "title");
        // The nullptr takes the place of a second spelling, so that the default can follow it.
        m.category = pulledText(map, "category", nullptr, QStringLiteral("other"));
        m.amount = pulledNumber(map, "amount");
        // An expense without a date is dated by its stamp.
        m.dateMs = pulledInteger(map, "date_ms", "dateMs", in.stamp);
        m.notes = pulledText(map, "notes");
        m.paymentMode = pulledText(map, "payment_mode", "paymentMode", QStringLiteral("cash"));
        m.createdAtMs = in.createdAtMs;
        return m;
    }
};

struct SupplierKind {
    using Model = SupplierModel;
    static constexpr const char* kListKey = "suppliers";
    static constexpr const char* kEntity = "supplier";
    static constexpr const char* kStampFallbackKey = "created_at_ms";
    static constexpr bool kKeepsVersion = false;
    static stowbox::Box<Model> box() { return StowboxDatabase::supplierBox(); }
    static std::int64_t localFallback(const Model& stored) { return stored.createdAtMs; }
    static Model build(const SyncJson& map, const Incoming& in) {
        Model m;
        m.id = in.id;
        m.name = pulledText(map, "name");
        m.mobile = pulledText(map, "mobile");
        m.address = pulledText(map, "address");
        m.notes = pulledText(map, "notes");
        m.gstin = pulledText(map, "gstin");
        m.createdAtMs = in.createdAtMs;
        return m;
    }
};

struct PurchaseKind {
    using Model = PurchaseInvoiceModel;
    static constexpr const char* kListKey = "purchase_invoices";
    static constexpr const char* kEntity = "purchase";
    static constexpr const char* kStampFallbackKey = "created_at_ms";
    static constexpr bool kKeepsVersion = false;
    static stowbox::Box<Model> box() { return StowboxDatabase::purchaseInvoiceBox(); }
    static std::int64_t localFallback(const Model& stored) { return stored.createdAtMs; }
    static Model build(const SyncJson& map, const Incoming& in) {
        Model m;
        m.id = in.id;
        m.invoiceNo = pulledText(map, "invoice_no", "invoiceNo");
        m.supplierId = pulledText(map, "supplier_id", "supplierId");
        m.supplierName = pulledText(map, "supplier_name", "supplierName");
        m.dateMs = pulledInteger(map, "date_ms", "dateMs", in.stamp);
        m.linesJson = linesJsonOf(map);
        m.subtotal = pulledNumber(map, "subtotal");
        m.paidAmount = pulledNumber(map, "paid_amount", "paidAmount");
        m.dueAmount = pulledNumber(map, "due_amount", "dueAmount");
        // Left unset when the key is missing, since a plain number could not tell "not known" from
        // an invoice on which nothing was paid at entry.
        if (pulledValue(map, "paid_at_entry", "paidAtEntry"))
            m.paidAtEntry = pulledNumber(map, "paid_at_entry", "paidAtEntry");
        // The presence of the GSTIN key, even with empty text, is what says that GST was recorded,
        // and the two flags are read only then. An empty GSTIN thus gives a GST record with both
        // flags false, while an invoice with "interstate" true but no GSTIN key keeps the model's
        // defaults for all three.
        if (pulledValue(map, "supplier_gstin", "supplierGstin")) {
            m.supplierGstin = pulledText(map, "supplier_gstin", "supplierGstin");
            const SyncJson* included = pulledValue(map, "cost_includes_gst", "costIncludesGst");
            const SyncJson* interstate = pulledValue(map, "interstate");
            // A flag that is missing or not a boolean counts as false. Unlike a wrong value in a
            // text field, it does not cost the whole record.
            m.costIncludesGst = included && included->is_boolean() && included->get<bool>();
            m.interstate = interstate && interstate->is_boolean() && interstate->get<bool>();
        }
        m.paymentMode = pulledText(map, "payment_mode", "paymentMode", QStringLiteral("cash"));
        m.notes = pulledText(map, "notes");
        m.createdAtMs = in.createdAtMs;
        return m;
    }
};

struct SupplierPaymentKind {
    using Model = SupplierPaymentModel;
    static constexpr const char* kListKey = "supplier_payments";
    static constexpr const char* kEntity = "supplier_payment";
    static constexpr const char* kStampFallbackKey = "created_at_ms";
    static constexpr bool kKeepsVersion = false;
    static stowbox::Box<Model> box() { return StowboxDatabase::supplierPaymentBox(); }
    static std::int64_t localFallback(const Model& stored) { return stored.createdAtMs; }
    static Model build(const SyncJson& map, const Incoming& in) {
        Model m;
        m.id = in.id;
        m.supplierId = pulledText(map, "supplier_id", "supplierId");
        m.invoiceId = pulledText(map, "invoice_id", "invoiceId");
        m.amount = pulledNumber(map, "amount");
        m.paymentMode = pulledText(map, "payment_mode", "paymentMode", QStringLiteral("cash"));
        m.note = pulledText(map, "note");
        m.createdAtMs = in.createdAtMs;
        return m;
    }
};

struct StockLotKind {
    using Model = StockLotModel;
    static constexpr const char* kListKey = "stock_lots";
    static constexpr const char* kEntity = "stock_lot";
    static constexpr const char* kStampFallbackKey = "created_at_ms";
    static constexpr bool kKeepsVersion = false;
    static stowbox::Box<Model> box() { return StowboxDatabase::stockLotBox(); }
    static std::int64_t localFallback(const Model& stored) { return stored.createdAtMs; }
    static Model build(const SyncJson& map, const Incoming& in) {
        Model m;
        m.id = in.id;
        m.productId = pulledText(map, "product_id", "productId");
        m.batchNo = pulledText(map, "batch_no", "batchNo");
        // Stays empty without a value, because 0 would itself be a point in time.
        m.expiryMs = pulledOptionalInteger(map, "expiry_ms", "expiryMs");
        m.qty = pulledNumber(map, "qty");
        m.unitCost = pulledNumber(map, "unit_cost", "unitCost");
        m.source = pulledText(map, "source", nullptr, QStringLiteral("OPEN"));
        m.mfgMs = pulledOptionalInteger(map, "mfg_ms", "mfgMs");
        m.sellingPrice = pulledNumber(map, "selling_price", "sellingPrice");
        m.mrp = pulledNumber(map, "mrp");
        m.supplierName = pulledText(map, "supplier_name", "supplierName");
        // A lot from a counter that did not keep it holds copies of its item's figures.
        const SyncJson* own = pulledValue(map, "own_prices", "ownPrices");
        m.ownPrices = own && own->is_boolean() && own->get<bool>();
        m.createdAtMs = in.createdAtMs;
        return m;
    }
};

// Elements are judged against the box and stamps as they were before the list, because the batch
// holds back its changes until the end. A second copy of an id is therefore not compared with the
// stamp of the first.
template <class Kind>
void apply(const SyncJson* value, SyncMeta& meta) {
    using Model = typename Kind::Model;
    // A pull may lack the list or hold something else under its key; box and stamps then stay as
    // they are.
    if (!value || !value->is_array() || value->empty()) return;
    const QString entity = QString::fromLatin1(Kind::kEntity);
    stowbox::Box<Model> box = Kind::box();

    PulledBatch<Model> batch(entity);
    forEachPulled(*value, entity, Kind::kStampFallbackKey, meta.nowMs(), [&](const QString& id, const SyncJson& element, std::int64_t stamp) {
        // Null for an id that is not stored. Its local stamp is then 0 unless SyncMeta knows one,
        // so even a copy stamped 0 gets in.
        const std::shared_ptr<Model> stored = box.get(stowbox::Key(id.toStdString()));
        // A record deleted here or by the server keeps its stamp: an older copy never brings it back.
        const std::int64_t local = meta.updatedAt(entity, id, stored ? Kind::localFallback(*stored) : 0);
        // Only a strictly older copy loses: against a local 100, 99 is skipped and 100 is taken. A
        // record with a change still to be sent is skipped at any stamp, or the pull would
        // overwrite an edit the server has not seen.
        if (stamp < local || meta.holdsUnsentChange(entity, id)) return;
        // Tested before build, as a mark needs none of the record's fields. The stamp goes along
        // with the removal: after a deletion at 200, a copy from 150 is still refused.
        if (isDeletionMark(element)) {
            batch.remove(id, stamp);
            return;
        }
        const Incoming in{.id = id, .stamp = stamp,
                          .createdAtMs = pulledInteger(element, "created_at_ms", "createdAtMs", stamp)};
        // Built before the version is stored, because build throws on a value of the wrong kind
        // and the old version must then stay with the old record.
        Model record = Kind::build(element, in);
        if (Kind::kKeepsVersion) meta.setDocVersion(entity, id, pulledInteger(element, "version"));
        batch.take(id, std::move(record), stamp);
    });
    // The batch receives the box and the meta only here. Up to this call, the versions are all
    // that the walk has changed.
    batch.write(box, meta);
}

// Skips apply's checks on stamps and unsent changes, since either could turn away the copy that
// has to win a conflict.
template <class Kind>
void keepOne(const QString& id, const SyncJson& server, std::int64_t cut) {
    using Model = typename Kind::Model;
    stowbox::Box<Model> box = Kind::box();
    const stowbox::Key key(id.toStdString());
    if (isDeletionMark(server)) {
        if (box.containsKey(key)) box.deleteKey(key);
        return;
    }
    // `cut` serves only a copy without a change time. With a cut of 400, a copy changed at 100
    // keeps 100; one that carries no times at all gets 400 both as stamp and as creation time.
    const std::int64_t stamp = pulledInteger(server, "updated_at_ms", "updatedAtMs", cut);
    const Incoming in{.id = id, .stamp = stamp, .createdAtMs = pulledInteger(server, "created_at_ms", "createdAtMs", stamp)};
    // build finishes before put begins, so a copy that throws leaves the stored record in place.
    box.put(key, std::make_shared<Model>(Kind::build(server, in)));
}

// Passes `visit` an empty object whose type is the Kind, from which a generic lambda deduces it.
// `visit` must return void, so results leave through its captures. A new enum value needs a case
// here, or nothing is called for it.
template <class Visit>
void withKind(PulledRecordKind kind, Visit visit) {
    switch (kind) {
        case PulledRecordKind::customer: return visit(CustomerKind{});
        case PulledRecordKind::customerPayment: return visit(CustomerPaymentKind{});
        case PulledRecordKind::expense: return visit(ExpenseKind{});
        case PulledRecordKind::supplier: return visit(SupplierKind{});
        case PulledRecordKind::purchase: return visit(PurchaseKind{});
        case PulledRecordKind::supplierPayment: return visit(SupplierPaymentKind{});
        case PulledRecordKind::stockLot: return visit(StockLotKind{});
    }
}

// pulledKindOf searches just this list: a kind that has a case in withKind but no entry here is
// never found by its name.
constexpr PulledRecordKind kAllKinds[] = {PulledRecordKind::customer, PulledRecordKind::customerPayment,
                                          PulledRecordKind::expense, PulledRecordKind::supplier,
                                          PulledRecordKind::purchase, PulledRecordKind::supplierPayment,
                                          PulledRecordKind::stockLot};

}  // namespace

// Asks pulledEntity for each kind's name, so the names are spelled only in the Kind structs. The
// match is exact: "customers", a list key, gives none.
std::optional<PulledRecordKind> pulledKindOf(const QString& entity) {
    for (const PulledRecordKind kind : kAllKinds)
        if (pulledEntity(kind) == entity) return kind;
    return std::nullopt;
}

void keepServerCopy(PulledRecordKind kind, const QString& id, const SyncJson& server, std::int64_t cut) {
    withKind(kind, [&]<class Kind>(Kind) { keepOne<Kind>(id, server, cut); });
}

const char* pulledListKey(PulledRecordKind kind) {
    // Stays empty only for a value without a case in withKind. Otherwise it points at a string
    // literal, which the caller must not free.
    const char* key = "";
    withKind(kind, [&]<class Kind>(Kind) { key = Kind::kListKey; });
    return key;
}

QString pulledEntity(PulledRecordKind kind) {
    QString entity;
    withKind(kind, [&]<class Kind>(Kind) { entity = QString::fromLatin1(Kind::kEntity); });
    return entity;
}

void applyPulledRecords(PulledRecordKind kind, const SyncJson* value, SyncMeta& meta) {
    withKind(kind, [&]<class Kind>(Kind) { apply<Kind>(value, meta); });
}

}  // namespace morvane
