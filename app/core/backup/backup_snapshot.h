// The shop's records as a backup takes them: copies of every record of the boxes the shop's
// figures stand on, read in one pass so they are one consistent picture, and handed to a worker
// to encode.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/bill_model.h"
#include "features/product/data/product_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"
#include "features/purchase/data/supplier_payment_model.h"

namespace morvane {

class SyncMeta;

// A summary of each bill stands beside the bills for readers of the first files, which held no
// more of them.
struct BillSummary {
    QString id;
    QString billNo;
    std::int64_t createdAtMs = 0;
    double total = 0;
    bool isPaid = true;
    bool isVoided = false;
    QString customerName;
    QString customerMobile;
};

// A bill with the stamp of its last change, so that a restore stamps it as it stood: a copy the
// server changed since wins the next sync over the older one.
struct StampedBill {
    BillModel bill;
    std::int64_t stampMs = 0;
};

struct BackupSnapshot {
    std::int64_t exportedAtMs = 0;
    std::vector<ProductModel> products{};
    std::vector<StockLotModel> stockLots{};
    std::vector<ExpenseModel> expenses{};
    std::vector<CustomerModel> customers{};
    std::vector<CustomerPaymentModel> customerPayments{};
    std::vector<SupplierModel> suppliers{};
    std::vector<PurchaseInvoiceModel> purchaseInvoices{};
    std::vector<BillSummary> billSummaries{};
    std::vector<StampedBill> bills{};
    std::vector<StockMovementModel> stockMovements{};
    std::vector<SupplierPaymentModel> supplierPayments{};
};

// Every record of the open database's boxes, in the order each box yields them, the bills with
// their stamps in `meta`; box errors (stowbox::StowboxError) pass through. Runs on the UI thread
// without yielding.
BackupSnapshot readBackupSnapshot(std::int64_t exportedAtMs, const SyncMeta& meta);

}  // namespace morvane
