// Items of one saved bill taken back: as a plain return (a credit note, refunded or taken off the
// bill's due) or as an exchange for other items. Everything is priced as the user types, with the
// same pricing the bill store saves with.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/billing/bill_qty.h"
#include "core/navigation/page_navigation.h"
#include "features/order/domain/bill.h"
#include "features/order/domain/return_quote.h"
#include "features/product/domain/product.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class OrderRepository;
class PrimaryButton;

class BillReturnPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMostResults = 8;

    struct Setup {
        Bill bill;  // as it was when the page opened; not read again
        OrderRepository& store;  // outlives the page
        std::function<SalePricing()> salePricing;  // the shop's switches, read at each pricing
        // The catalogue as the program holds it, searched at each keystroke; nothing is read
        // from the store for it.
        std::function<const std::vector<Product>&()> catalogue;
        CatalogUnitLookup catalogUnit = storedCatalogUnit;
        PageNavigation navigation;
        std::function<void()> closeSaved{};  // closes the page after a save
        // Goes on once what a return reads of the stock movements and the recipes stands ready to
        // read without a wait of the screen thread (after an update, the one-time makings' first
        // walks find it); the page shows the save as under way meanwhile. None: it always does.
        std::function<QCoro::Task<>()> untilStockReadsStand{};
    };

    // What the figures on the page come to now.
    struct Figures {
        std::vector<ReturnedLine> parts;
        double refund = 0;
        RefundSplit settled;
        std::optional<PricedSale> sale;
        double collect = 0;
        double giveBack = 0;
    };

    explicit BillReturnPage(Setup setup, QWidget* parent = nullptr);
    ~BillReturnPage() override;
    Q_DISABLE_COPY_MOVE(BillReturnPage)

    Figures figures() const;
    QString actionLabel() const;
    const ReturnRequest& quantities() const { return m_qty; }

private:
    void setExchange(bool exchange);
    void onQuantityEdited(int index, const QString& text);
    void search(const QString& text);
    void addReplacement(const Product& product);
    void refresh();
    void rebuildResults();
    void rebuildReplacements();
    QCoro::Task<> submit();

    Setup m_setup;
    ReturnRequest m_qty;
    QString m_mode = QStringLiteral("cash");
    bool m_exchange = false;
    bool m_busy = false;
    QList<Product> m_results;
    std::vector<SaleItem> m_replacements;

    QPushButton* m_returnTab = nullptr;
    QPushButton* m_exchangeTab = nullptr;
    QWidget* m_exchangeBox = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_resultRows = nullptr;
    QVBoxLayout* m_replacementRows = nullptr;
    QLabel* m_newItems = nullptr;
    QLabel* m_dueNote = nullptr;
    QLabel* m_refundHeading = nullptr;
    QComboBox* m_refundMode = nullptr;
    PrimaryButton* m_action = nullptr;
    QLabel* m_title = nullptr;
};

}  // namespace morvane
