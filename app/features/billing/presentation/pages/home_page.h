// The billing counter at "/billing". On a window 960 px wide or more it shows the desktop terminal
// and hands it the page's search and actions; on narrower windows it is the catalogue counter: a
// searchable, filterable grid of the shop's items, the bill's lines in a strip under it, the bill's
// actions at the bottom, and camera scanning. The page never changes the sale itself: it sends the
// sale engine events and adds through the counter's add flow.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/camera/barcode_camera.h"
#include "core/utils/timer_source.h"
#include "core/utils/value_notifier.h"
#include "features/billing/domain/cart_qty_index.h"
#include "features/billing/domain/keyboard_wedge.h"
#include "features/billing/presentation/bloc/billing_state.h"
#include "features/billing/presentation/counter/counter_services.h"
#include "features/restaurant/domain/menu_catalog_index.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

namespace morvane {

class AppSelectChip;
class CounterBillStrip;
class CounterSearchField;
class CounterChipRow;
class CounterCatalogGrid;
class CounterTopBar;

class HomePage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchDebounceMs = 180;
    static constexpr int kSearchLimit = 240;
    static constexpr std::int64_t kRepeatScanGapMs = 2000;
    static constexpr int kScanBuzzMs = 40;

    explicit HomePage(CounterServices services, QWidget* parent = nullptr);
    ~HomePage() override;

    // The applied search: trimmed, lower-cased, 180 ms after the last keystroke.
    const QString& query() const { return m_query.value(); }
    const QString& filter() const { return m_filter; }
    bool isScanning() const { return m_scanning; }
    bool showsDesktopTerminal() const { return m_terminal != nullptr; }
    // The items the catalogue shows now, in order.
    QList<Product> shownItems() const;

    // The actions, as the bars' buttons and the desktop terminal call them.
    QCoro::Task<> holdBill();
    QCoro::Task<> resumeHeldBill();
    QCoro::Task<> clearCart(bool withSound = true);
    QCoro::Task<> quickPrint();
    QCoro::Task<> checkout();
    QCoro::Task<> addCustomItem(QString name);
    void openLineEditor(const QString& lineId);
    QCoro::Task<> addFromSearch(Product product, bool chooseSize = true);
    QCoro::Task<> submitSearch(QString text);
    // The products that `text` shows as tiles, as the desktop terminal's search shows them.
    QList<Product> searchMatches(const QString& text) const;
    void startScanning();
    void stopScanning();
    void toggleTorch();
    // One report of the camera, as the scanner delivers it.
    QCoro::Task<> onDetection(QList<DetectedBarcode> barcodes);
    // A code scanned before this counter opened, added as a scan here once the page is shown.
    void addOnceShown(QString code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Faces.
    void placeFace();
    QWidget* buildNarrowFace();
    QWidget* buildTopBar();
    QWidget* buildCatalogBody();
    QWidget* buildScanOverlay();
    QWidget* buildActionBar();
    void reclaimSearchField();
    void showIdle();  // not scanning, torch off

    // Catalogue.
    void onProducts();
    void refreshIndex();
    void rebuildFilterBar();
    void refreshFilterChips();
    void setFilter(const QString& filter);
    void onSearchTextChanged();
    void applySearch();
    void refreshCatalog();
    void refreshHintBanner();
    QWidget* makeTile(const Product& product, double tileWidth, QWidget* parent);
    QCoro::Task<> addFromTile(Product product);
    void removeOneFromTile(const Product& product);

    // Bill side.
    void onSaleState();
    void refreshTitle();
    void refreshActionBar();
    void refreshStrip();
    void revealNewestLine();
    QCoro::Task<> addScannedCode(QString code);
    void onSearchEnter();

    CounterServices m_services;
    CounterSwitches m_switches;  // as read at the last build
    BillingState m_seen;         // the last sale state the page reacted to

    // Search and filters.
    CounterSearchField* m_search = nullptr;
    ValueNotifier<QString> m_query{QString()};
    std::unique_ptr<TimerSource::Pending> m_debounce;
    KeyboardWedge m_wedge;
    QString m_filter = QStringLiteral("fav");

    // The index of the active items, and the catalogue it was built from.
    std::optional<MenuCatalogIndex> m_index;
    std::vector<Product> m_indexed;
    bool m_indexBuilt = false;
    ValueNotifier<int> m_catalogChanges{0};
    CartQtyIndex m_qtys;

    // Scanning.
    bool m_scanning = false;
    bool m_torch = false;
    std::unique_ptr<BarcodeCamera> m_camera;
    QHash<QString, std::int64_t> m_acceptedAt;  // code → when last accepted, on the timers' clock

    // Views.
    QWidget* m_narrow = nullptr;
    QWidget* m_terminal = nullptr;
    QVBoxLayout* m_searchRow = nullptr;
    CounterTopBar* m_topBar = nullptr;
    QToolButton* m_scanButton = nullptr;
    QToolButton* m_torchButton = nullptr;
    QWidget* m_catalogBody = nullptr;
    QWidget* m_addRow = nullptr;
    QToolButton* m_alteration = nullptr;
    CounterChipRow* m_filterBar = nullptr;
    QList<AppSelectChip*> m_chips;
    QWidget* m_divider = nullptr;
    QWidget* m_hintBanner = nullptr;  // the menu-photo banner, when the screen has one
    QStackedWidget* m_area = nullptr;
    CounterCatalogGrid* m_grid = nullptr;
    QLabel* m_emptyMessage = nullptr;
    QWidget* m_emptyPanel = nullptr;
    QWidget* m_skeleton = nullptr;
    QWidget* m_noItems = nullptr;
    QWidget* m_scanOverlay = nullptr;
    QWidget* m_preview = nullptr;
    CounterBillStrip* m_strip = nullptr;
    QWidget* m_summaryBand = nullptr;
    QLabel* m_summaryQty = nullptr;
    QLabel* m_summaryTotal = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_holdButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_checkoutButton = nullptr;
    std::size_t m_tileSizeListener = 0;
};

}  // namespace morvane
