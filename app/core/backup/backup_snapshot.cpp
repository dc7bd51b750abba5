/*
 * Copies the boxes' records by value into one BackupSnapshot, so what is encoded later does not
 * depend on the pointers the boxes hand out. Plain record types go through copiesOf. Bills are
 * walked key by key instead, because each one yields two entries: a summary and a full copy with
 * its change stamp.
 */
#include "core/backup/backup_snapshot.h"

#include "core/data/stowbox_database.h"
#include "core/sync/sync_meta.h"

namespace morvane {

namespace {

// Model is named by the caller, since it appears only in the return type; Box is deduced. Null
// values are skipped, so five values with one null give four copies.
template <class Model, class Box>
std::vector<Model> copiesOf(const Box& box) {
    std::vector<Model> copies;
    const auto values = box.values();
    copies.reserve(values.size());
    for (const auto& value : values)
        if (value) copies.push_back(*value);
    return copies;
}

}  // namespace

BackupSnapshot readBackupSnapshot(std::int64_t exportedAtMs, const SyncMeta& meta) {
    BackupSnapshot snapshot{.exportedAtMs = exportedAtMs};
    snapshot.products = copiesOf<ProductModel>(StowboxDatabase::productBox());
    snapshot.stockLots = copiesOf<StockLotModel>(StowboxDatabase::stockLotBox());
    snapshot.expenses = copiesOf<ExpenseModel>(StowboxDatabase::expenseBox());
    snapshot.customers = copiesOf<CustomerModel>(StowboxDatabase::customerBox());
    snapshot.customerPayments = copiesOf<CustomerPaymentModel>(StowboxDatabase::customerPaymentBox());
    snapshot.suppliers = copiesOf<SupplierModel>(StowboxDatabase::supplierBox());
    snapshot.purchaseInvoices = copiesOf<PurchaseInvoiceModel>(StowboxDatabase::purchaseInvoiceBox());
    snapshot.supplierPayments = copiesOf<SupplierPaymentModel>(StowboxDatabase::supplierPaymentBox());
    for (const std::shared_ptr<StockMovementModel>& movement : StowboxDatabase::stockMovementBox().values())
        if (movement) snapshot.stockMovements.push_back(*movement);
    const QString billEntity = QStringLiteral("bill");
    const BillBox bills = StowboxDatabase::billBox();
    const std::vector<stowbox::Key> keys = bills.keys();
    snapshot.bills.reserve(keys.size());
    snapshot.billSummaries.reserve(keys.size());
    // A null bill is passed over before either push, which keeps billSummaries and bills paired by
    // index: three keys with one null give two entries in each.
    for (const stowbox::Key& key : keys) {
        const std::shared_ptr<BillModel> bill = bills.get(key);
        if (!bill) continue;
        // A field added to BillSummary must be set here too, or it keeps its default.
        snapshot.billSummaries.push_back({.id = bill->id,
                                          .billNo = bill->billNo,
                                          .createdAtMs = bill->createdAtMs,
                                          .total = bill->total,
                                          .isPaid = bill->isPaid,
                                          .isVoided = bill->isVoided,
                                          .customerName = bill->customerName,
                                          .customerMobile = bill->customerMobile});
        // The stamp is looked up by the bill's own id, not by its box key.
        snapshot.bills.push_back({.bill = *bill, .stampMs = meta.updatedAt(billEntity, bill->id, bill->createdAtMs)});
    }
    return snapshot;
}

}  // namespace morvane
