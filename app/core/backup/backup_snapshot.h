// The shop's records as a backup takes them: copies of every record of the eight boxes, read in
// one pass so they are one consistent picture, and handed to a worker to encode.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "features/customer/data/customer_model.h"
#include "features/customer/data/customer_payment_model.h"
#include "features/expense/data/expense_model.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/product/data/product_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "features/purchase/data/supplier_model.h"

namespace morvane {

// What a backup keeps of a bill: enough to read, never restored.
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

struct BackupSnapshot {
    std::int64_t exportedAtMs = 0;
    std::vector<ProductModel> products{};
    std::vector<StockLotModel> stockLots{};
    std::vector<ExpenseModel> expenses{};
    std::vector<CustomerModel> customers{};
    std::vector<CustomerPaymentModel> customerPayments{};
    std::vector<SupplierModel> suppliers{};
    std::vector<PurchaseInvoiceModel> purchaseInvoices{};
    std::vector<BillSummary> bills{};
};

// Every record of the open database's boxes, in the order each box yields them; box errors
// (stowbox::StowboxError) pass through. Runs on the UI thread without yielding.
BackupSnapshot readBackupSnapshot(std::int64_t exportedAtMs);

}  // namespace morvane
