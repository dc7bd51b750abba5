// One purchase invoice received from a supplier, entered line by line and saved with every line
// posted as stock in. A failed save keeps what was typed and the invoice's id, so saving again
// finishes the same invoice instead of storing a second one.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "core/navigation/page_navigation.h"
#include "features/inventory/presentation/widgets/stock_date_picker.h"
#include "features/product/domain/product.h"
#include "features/purchase/domain/purchase_gst.h"
#include "features/purchase/domain/purchase_line_draft.h"
#include "features/purchase/domain/supplier.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class Clock;
class PrimaryButton;
class ProductRepository;
class PurchaseRepository;
class SupplierRepository;

class PurchaseEntryPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        PurchaseRepository& purchases;  // all outlive the page
        SupplierRepository& suppliers;
        ProductRepository& products;
        std::function<bool()> batches;  // whether the shop keeps batch and expiry lots
        std::function<QString()> shopStateCode;  // the shop's GST state code, "" when not set
        const Clock& clock;
        StockDatePicker pickDate;
        PageNavigation navigation;
    };

    explicit PurchaseEntryPage(Setup setup, QWidget* parent = nullptr);
    ~PurchaseEntryPage() override;
    Q_DISABLE_COPY_MOVE(PurchaseEntryPage)

    // What the invoice comes to as the lines stand: their taxable value and the GST on it.
    double subtotal() const;

private:
    void bootstrap();
    void buildForm();
    void buildError(const QString& message);
    void rebuildLines();
    void refreshTotals();
    void addLine();
    void removeLine(std::size_t index);
    void pickDate();
    void save();
    void chooseSupplier(int row);
    // The GST the entry records as it stands: the supplier's GSTIN when it is a valid one, its
    // state against the shop's, and whether the typed costs include the tax.
    PurchaseGst currentGst() const;
    QDate today() const;

    Setup m_setup;
    QString m_invoiceId;  // kept across failed saves, so a retry finishes the same invoice
    std::vector<Supplier> m_suppliers;
    std::vector<Product> m_products;
    std::vector<PurchaseLineDraft> m_drafts;
    QDate m_date;
    bool m_saving = false;

    QWidget* m_body = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QComboBox* m_supplier = nullptr;
    QLineEdit* m_invoiceNo = nullptr;
    QPushButton* m_dateButton = nullptr;
    QLineEdit* m_supplierGstin = nullptr;
    QLabel* m_supply = nullptr;  // within the state, another state, or no GST
    QCheckBox* m_costIncludesGst = nullptr;
    QLabel* m_tax = nullptr;  // taxable value and its CGST and SGST, or IGST
    QLabel* m_subtotal = nullptr;
    QLineEdit* m_paid = nullptr;
    QComboBox* m_mode = nullptr;
    QLabel* m_due = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    PrimaryButton* m_save = nullptr;
};

}  // namespace morvane
