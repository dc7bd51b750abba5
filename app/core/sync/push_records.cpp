/*
 * Builds the JSON lists of a push, one per record kind, from the kind's box and the change stamps
 * in `m_meta`. All kinds but stock movements go through `selected`, which finds the time a record
 * changed, asks SyncMeta whether that belongs in a push after `since`, and lets the kind's own
 * lambda build the object. Stock movements gather their candidates from the stamps and a span of
 * time first, then pass a similar test. Each list ends with the tombstones of its kind. The public
 * methods share `m_meta` and do not call each other.
 */
#include "core/sync/push_records.h"

#include <limits>
#include <memory>
#include <set>

#include "core/data/stowbox_database.h"
#include "core/sync/push_tombstones.h"
#include "core/sync/sync_meta.h"
#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"

namespace morvane {

namespace {

// Gives JSON null for a time that is not set, so the key is still sent and cannot be taken for the
// time 0.
SyncJson optionalTime(const std::optional<std::int64_t>& ms) {
    return ms ? SyncJson(*ms) : SyncJson();
}

// Walks the box and builds an object only for a record this device changed after `since`: the
// entity's stamps are walked once, and an unchanged record costs one look-up among them.
// `fallback` gives the stamp of a record never stamped. The records deleted here follow as
// tombstones, so no other counter, and no later pull, keeps them.
template <class Model, class Fallback, class Build>
SyncJson selected(stowbox::Box<Model> box, const SyncMeta& meta, const QString& entity, std::int64_t since,
                  Fallback fallback, Build build) {
    SyncJson list = SyncJson::array();
    OrderedStamps stamps = meta.stampsInIdOrder(entity);
    for (const std::shared_ptr<Model>& record : box.values()) {
        if (!record) continue;
        // Without a stamp the record's own time is used: a customer last updated at 5000 and never
        // stamped is judged, and sent, as changed at 5000.
        const ChangeStamp stamp = stamps.find(record->id).value_or(ChangeStamp{.atMs = fallback(*record)});
        if (!SyncMeta::pushedAfter(stamp, since)) continue;
        // Building comes after the test, so the docVersion look-ups of customers and their
        // payments run only for records that are sent.
        SyncJson object = build(*record);
        // Set here rather than in each build function, so that the time sent is the very one the
        // record was judged by.
        object["updated_at_ms"] = stamp.atMs;
        list.push_back(std::move(object));
    }
    // Runs even when no record was taken, so a push of deletions alone still gets its list.
    appendTombstones(list, meta, entity, since, box);
    return list;
}

// The fallback for kinds that go as of their creation, handed to `selected` as createdAt<Model>;
// it fits any model with a createdAtMs field.
std::int64_t createdAt(const auto& record) {
    return record.createdAtMs;
}

}  // namespace

// Collects candidates first and filters them with stampToPush afterwards. `until` limits only the
// movements never stamped, and only when `since` is 1 or more; a full push does not use it.
SyncJson PushRecords::stockMovements(std::int64_t since, std::int64_t until) const {
    // The stamps and the tombstones are both looked up under this name, so all the calls below
    // must be given the same one.
    const QString entity = QStringLiteral("stock");
    MovementBox box = StowboxDatabase::stockMovementBox();
    // Years of movements stay on disk: a push reads only those its stamps name, and the ones never
    // stamped (which a push sends as of their own time) from the days since; a full push reads all.
    MovementBox::Models movements;
    // Any `since` of 0 or below counts as a full push.
    if (since < 1) {
        movements = box.values();
    } else {
        // The ids already taken. insert reports false in `.second` for a repeat, which keeps a
        // movement from going twice.
        std::set<QString> listed;
        // A stamped id may have no movement, since PulledBatch stamps deletions as well; a null
        // from the box is passed over.
        for (const QString& id : m_meta.stampedForPush(entity, since))
            if (std::shared_ptr<StockMovementModel> movement = box.get(stowbox::Key(id.toStdString()));
                movement && listed.insert(movement->id).second)
                movements.push_back(std::move(movement));
        // The span starts just after `since`: with 1000 it begins at 1001. A stamped movement
        // inside it is skipped, because its stamp decides and not its own time, and the loop above
        // has already taken those the stamps name.
        for (std::shared_ptr<StockMovementModel>& movement : box.between(since + 1, until))
            if (!m_meta.changeStamp(entity, movement->id) && listed.insert(movement->id).second)
                movements.push_back(std::move(movement));
        // The two loops add movements in orders of their own, so sorting by id makes the list come
        // out the same whichever loop found a movement.
        std::ranges::sort(movements, [](const auto& a, const auto& b) { return a->id < b->id; });
    }
    SyncJson list = SyncJson::array();
    for (const std::shared_ptr<StockMovementModel>& movement : movements) {
        const StockMovementModel& m = *movement;
        // The final test for both ways of reading. m.createdAt is offered for a movement without a
        // stamp; no result means the movement stays out of this push.
        const std::optional<std::int64_t> stamp = m_meta.stampToPush(entity, m.id, since, m.createdAt);
        if (!stamp) continue;
        // toStdString gives UTF-8, which the JSON library expects of its strings; numbers and
        // flags are passed as they are.
        list.push_back(SyncJson{{"id", m.id.toStdString()},
                                {"product_id", m.productId.toStdString()},
                                {"product_name", m.productName.toStdString()},
                                {"type", m.type.toStdString()},
                                {"quantity", m.quantity},
                                {"previous_stock", m.previousStock},
                                {"new_stock", m.newStock},
                                {"unit_cost", m.unitCost},
                                {"supplier", m.supplier.toStdString()},
                                {"reference_no", m.referenceNo.toStdString()},
                                {"note", m.note.toStdString()},
                                {"bill_id", m.billId.toStdString()},
                                {"supplier_refund", m.supplierRefund},
                                {"created_at_ms", m.createdAt},
                                {"updated_at_ms", *stamp}});
    }
    // Added by hand, since this list does not go through `selected`, which does it for the other
    // kinds.
    appendTombstones(list, m_meta, entity, since, box);
    return list;
}

// Customers are the one kind here whose fallback is the update time: one created at 1000 and
// updated at 3000, but never stamped, goes as of 3000.
SyncJson PushRecords::customers(std::int64_t since) const {
    return selected(
        StowboxDatabase::customerBox(), m_meta, QStringLiteral("customer"), since,
        [](const CustomerModel& c) { return c.updatedAtMs; },
        [this](const CustomerModel& c) {
            // base_version comes from m_meta and not from the model, which is why this lambda
            // captures `this`; customers and their payments are the two lists that send it.
            return SyncJson{{"id", c.id.toStdString()},
                            {"name", c.name.toStdString()},
                            {"mobile", c.mobile.toStdString()},
                            {"gstin", c.gstin.toStdString()},
                            {"credit_limit", c.creditLimit},
                            {"opening_due", c.openingDue},
                            {"address", c.address.toStdString()},
                            {"notes", c.notes.toStdString()},
                            {"base_version", m_meta.docVersion(QStringLiteral("customer"), c.id)},
                            {"created_at_ms", c.createdAtMs}};
        });
}

SyncJson PushRecords::customerPayments(std::int64_t since) const {
    return selected(StowboxDatabase::customerPaymentBox(), m_meta, QStringLiteral("customer_payment"), since,
                    createdAt<CustomerPaymentModel>, [this](const CustomerPaymentModel& p) {
                        // The version is looked up under "customer_payment", the same name
                        // `selected` uses for the stamps, so the two literals must change
                        // together.
                        return SyncJson{
                            {"id", p.id.toStdString()},
                            {"customer_id", p.customerId.toStdString()},
                            {"customer_mobile", p.customerMobile.toStdString()},
                            {"bill_id", p.billId.toStdString()},
                            {"amount", p.amount},
                            {"payment_mode", p.paymentMode.toStdString()},
                            {"note", p.note.toStdString()},
                            {"base_version", m_meta.docVersion(QStringLiteral("customer_payment"), p.id)},
                            {"created_at_ms", p.createdAtMs}};
                    });
}

// The expense's own date plays no part in the choice: one dated 500 but entered at 2000, and never
// stamped, is judged as changed at 2000. With a `since` of 1000 it is therefore 2000, not 500,
// that is compared.
SyncJson PushRecords::expenses(std::int64_t since) const {
    return selected(StowboxDatabase::expenseBox(), m_meta, QStringLiteral("expense"), since, createdAt<ExpenseModel>,
                    [](const ExpenseModel& e) {
                        return SyncJson{{"id", e.id.toStdString()},
                                        {"title", e.title.toStdString()},
                                        {"category", e.category.toStdString()},
                                        {"amount", e.amount},
                                        {"date_ms", e.dateMs},
                                        {"notes", e.notes.toStdString()},
                                        {"payment_mode", e.paymentMode.toStdString()},
                                        {"created_at_ms", e.createdAtMs}};
                    });
}

// No version is sent for a supplier, so the lambda needs nothing but the record.
SyncJson PushRecords::suppliers(std::int64_t since) const {
    return selected(StowboxDatabase::supplierBox(), m_meta, QStringLiteral("supplier"), since,
                    createdAt<SupplierModel>, [](const SupplierModel& s) {
                        return SyncJson{{"id", s.id.toStdString()},
                                        {"name", s.name.toStdString()},
                                        {"mobile", s.mobile.toStdString()},
                                        {"address", s.address.toStdString()},
                                        {"notes", s.notes.toStdString()},
                                        {"created_at_ms", s.createdAtMs},
                                        {"gstin", s.gstin.toStdString()}};
                    });
}

// Starts from the fields every invoice has and then adds those that may not be known, so a missing
// key means "not recorded" and not zero or false.
SyncJson PushRecords::purchases(std::int64_t since) const {
    return selected(StowboxDatabase::purchaseInvoiceBox(), m_meta, QStringLiteral("purchase"), since,
                    createdAt<PurchaseInvoiceModel>, [](const PurchaseInvoiceModel& p) {
                        // lines_json goes as the stored text, a string inside the JSON, so whoever
                        // reads the lines has to parse it a second time.
                        SyncJson invoice{{"id", p.id.toStdString()},
                                         {"invoice_no", p.invoiceNo.toStdString()},
                                         {"supplier_id", p.supplierId.toStdString()},
                                         {"supplier_name", p.supplierName.toStdString()},
                                         {"date_ms", p.dateMs},
                                         {"lines_json", p.linesJson.toStdString()},
                                         {"subtotal", p.subtotal},
                                         {"paid_amount", p.paidAmount},
                                         {"due_amount", p.dueAmount},
                                         {"payment_mode", p.paymentMode.toStdString()},
                                         {"notes", p.notes.toStdString()},
                                         {"created_at_ms", p.createdAtMs}};
                        // An amount of 0 is still sent, as the test is whether a value is set, not
                        // what it is.
                        if (p.paidAtEntry) invoice["paid_at_entry"] = *p.paidAtEntry;
                        // Left out on an invoice whose GST was never recorded, as such invoices
                        // always went: a counter that pulls it then knows it has none.
                        if (p.supplierGstin) {
                            // A GSTIN recorded as empty text still sends all three fields, because
                            // the test is on its being set and not on its text.
                            invoice["supplier_gstin"] = p.supplierGstin->toStdString();
                            invoice["cost_includes_gst"] = p.costIncludesGst;
                            invoice["interstate"] = p.interstate;
                        }
                        return invoice;
                    });
}

// Every field of this record has a plain value, so no key is left out here and none goes as null.
SyncJson PushRecords::supplierPayments(std::int64_t since) const {
    return selected(StowboxDatabase::supplierPaymentBox(), m_meta, QStringLiteral("supplier_payment"), since,
                    createdAt<SupplierPaymentModel>, [](const SupplierPaymentModel& p) {
                        return SyncJson{{"id", p.id.toStdString()},
                                        {"supplier_id", p.supplierId.toStdString()},
                                        {"invoice_id", p.invoiceId.toStdString()},
                                        {"amount", p.amount},
                                        {"payment_mode", p.paymentMode.toStdString()},
                                        {"note", p.note.toStdString()},
                                        {"created_at_ms", p.createdAtMs}};
                    });
}

// The expiry and manufacturing times can be unknown and then go as null, unlike the optional
// fields of a purchase, which are left out. selling_price and mrp are sent whatever own_prices
// says, so a reader has to look at that flag itself.
SyncJson PushRecords::stockLots(std::int64_t since) const {
    return selected(StowboxDatabase::stockLotBox(), m_meta, QStringLiteral("stock_lot"), since,
                    createdAt<StockLotModel>, [](const StockLotModel& l) {
                        return SyncJson{{"id", l.id.toStdString()},
                                        {"product_id", l.productId.toStdString()},
                                        {"batch_no", l.batchNo.toStdString()},
                                        {"expiry_ms", optionalTime(l.expiryMs)},
                                        {"qty", l.qty},
                                        {"unit_cost", l.unitCost},
                                        {"source", l.source.toStdString()},
                                        {"created_at_ms", l.createdAtMs},
                                        {"mfg_ms", optionalTime(l.mfgMs)},
                                        {"selling_price", l.sellingPrice},
                                        {"mrp", l.mrp},
                                        {"supplier_name", l.supplierName.toStdString()},
                                        {"own_prices", l.ownPrices}};
                    });
}

}  // namespace morvane
