// Records one payment to a supplier, which pays its invoices down oldest first. More than the
// outstanding is refused, with the outstanding named, here and again by the purchase store.
#pragma once

#include <QWidget>

#include "core/navigation/page_navigation.h"
#include "features/purchase/presentation/pages/supplier_detail_page.h"

class QComboBox;
class QLineEdit;

namespace morvane {

class PrimaryButton;
class PurchaseRepository;

class SupplierCollectPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        PurchaseRepository& purchases;  // outlives the page
        SupplierPaymentRequest request;
        PageNavigation navigation;
    };

    explicit SupplierCollectPage(Setup setup, QWidget* parent = nullptr);

private:
    void submit();

    Setup m_setup;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_mode = nullptr;
    QLineEdit* m_note = nullptr;
    PrimaryButton* m_record = nullptr;
};

}  // namespace morvane
