// One supplier's account: what the shop still owes it, its purchase invoices and the payments
// made to it, and the way to pay it.
#pragma once

#include <QWidget>

#include <vector>

#include "core/navigation/page_navigation.h"
#include "features/purchase/domain/purchase_invoice.h"
#include "features/purchase/domain/supplier.h"
#include "features/purchase/domain/supplier_payment.h"

class QLabel;
class QVBoxLayout;

namespace morvane {

class PurchaseRepository;

// What the payment screen is opened with.
struct SupplierPaymentRequest {
    Supplier supplier;
    double maxAmount = 0;  // the outstanding
};

class SupplierDetailPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        PurchaseRepository& purchases;  // outlives the page
        Supplier supplier;
        PageNavigation navigation;
    };

    explicit SupplierDetailPage(Setup setup, QWidget* parent = nullptr);

    // The sum of the dues of the supplier's invoices as loaded.
    double due() const;

private:
    void load();
    void collect();

    Setup m_setup;
    std::vector<PurchaseInvoice> m_invoices;
    std::vector<SupplierPayment> m_payments;
    QLabel* m_outstanding = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace morvane
