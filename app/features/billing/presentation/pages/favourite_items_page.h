// "Quick Items" at "/billing/favourites": one-tap billing from large tiles, the shop's favourites
// first and every other active item by category, with the running bill and its hold, clear,
// checkout and "Cash & Print" at the bottom, and a sheet to choose the favourites. The sale lives
// in the sale engine, the items in the product list, parked bills in the held-cart store.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

#include "core/utils/timer_source.h"
#include "features/billing/domain/cart_qty_index.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/billing/presentation/counter/counter_services.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace morvane {

class AppSelectChip;
class CounterChipRow;
class CounterTopBar;
class ModalSheet;

class FavouriteItemsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchDebounceMs = 140;

    explicit FavouriteItemsPage(CounterServices services, QWidget* parent = nullptr);
    ~FavouriteItemsPage() override;

    // The grid's columns and square cell side at an item-area width.
    struct GridMeasure {
        int columns;
        double cell;
    };
    static GridMeasure measureFor(double width);

    // The sections as shown: "Favourites" first when there are any, then the category groups.
    struct Section {
        QString title;
        QList<Product> products;
    };
    QList<Section> sections() const;
    bool hasHeldBanner() const { return m_hasHeld; }
    const QString& category() const { return m_category; }

    QCoro::Task<> holdBill();
    // Brings back the newest parked bill; a sale in progress is parked first, never thrown away.
    QCoro::Task<> resumeHeld();
    QCoro::Task<> clearCart();
    QCoro::Task<> printDirect();
    void checkout();
    void openManageFavourites();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildBottomBar();
    void onProducts();
    void onSaleState();
    void rebuildChips();
    void rebuildItems();
    void refreshBar();
    void refreshVeil();
    void setCategory(const QString& category);
    void applySearch();
    QList<Product> activeProducts() const;
    QList<Product> applyFilters(const QList<Product>& products) const;
    QWidget* gridOf(const QList<Product>& products, const GridMeasure& measure, QWidget* parent);
    QCoro::Task<> addOrInc(Product product);

    CounterServices m_services;
    BillingState m_seen;
    CartQtyIndex m_qtys;
    bool m_hasHeld = false;
    QString m_query;
    QString m_category = QStringLiteral("all");
    std::unique_ptr<TimerSource::Pending> m_debounce;
    int m_shownColumns = 0;
    double m_shownCell = 0;

    CounterTopBar* m_bar = nullptr;
    QWidget* m_banner = nullptr;
    QLineEdit* m_search = nullptr;
    CounterChipRow* m_chipRow = nullptr;
    QList<AppSelectChip*> m_chips;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_veil = nullptr;
    QLabel* m_billCount = nullptr;
    QLabel* m_billTotal = nullptr;
    QPushButton* m_hold = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_checkout = nullptr;
    QPushButton* m_cashPrint = nullptr;
    QPointer<ModalSheet> m_manageSheet;
};

}  // namespace morvane
