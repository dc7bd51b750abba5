// The shop's catalogue, "Items": every product the product list holds as a card, narrowed by a
// search, a category chip and an "Active" or "Low" chip; a scan finds an item; cards lead to the
// edit form, the favourite star and deleting; the bar leads to the group pages and low stock.
// The page keeps no products of its own: it shows the product list state and sends it events.
#pragma once

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/utils/timer_source.h"
#include "features/product/presentation/widgets/product_list_filter.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

class QHBoxLayout;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace morvane {

class ListThumbnailCache;
class ProductBloc;
class ProductCardDelegate;
class ProductListModel;
class SyncPullPhase;

class ProductListPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchDelayMs = 180;
    static constexpr int kBackfillDelayMs = 400;
    static constexpr int kGridFromWidth = 680;  // window width at which the cards form a grid

    struct Setup {
        ProductBloc& products;  // outlives the page
        std::function<bool()> tracksStock;
        stowbox::Box<stowbox::Value> settings;  // where the AI hint's banner remembers it was closed
        TimerSource& timers;
        const SyncPullPhase* pullPhase = nullptr;  // none: no pull ever runs
        PullToRefreshServices refresh{};
        // The scanner page: the code it read, or none when left.
        std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> scan{};
        // Makes the missing list copies of the photos; called on a worker thread.
        std::function<void(const QStringList& paths)> makeThumbs;
        PageNavigation navigation;
    };

    explicit ProductListPage(Setup setup, QWidget* parent = nullptr);
    ~ProductListPage() override;
    Q_DISABLE_COPY_MOVE(ProductListPage)

    const ProductListFilter& filter() const { return m_filter; }
    const ProductListModel& cards() const { return *m_model; }
    const ListThumbnailCache& thumbnails() const { return *m_thumbnails; }
    // The products listed now, first the one the list would show on top.
    QStringList shownIds() const;
    // The search text becomes the scanned item's name, or the code when no item has it.
    void findScanned(const QString& code);
    // Whether the back-fill of missing list copies has been started, and has finished.
    bool backfillQueued() const { return m_backfillQueued; }
    bool backfillDone() const { return m_backfillDone; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBar(QHBoxLayout* row);
    void onState();
    void rebuildChips();
    void refreshList();
    void showBody();
    void search(const QString& text);
    void searchNow(const QString& text);
    void layoutCards();
    void queueBackfill();
    QCoro::Task<> scan();
    void openCard(int row);
    void toggleFavourite(int row);
    void openActions(int row);
    QCoro::Task<> confirmDelete(QString id, QString name);

    Setup m_setup;
    ProductListFilter m_filter;
    ProductSearchIndex m_index;
    QStringList m_categories;
    std::optional<QString> m_lastMessage;
    std::unique_ptr<TimerSource::Pending> m_searchTimer;
    std::unique_ptr<TimerSource::Pending> m_backfillTimer;
    bool m_backfillQueued = false;
    bool m_backfillDone = false;

    QLineEdit* m_search = nullptr;
    QWidget* m_banner = nullptr;
    QWidget* m_chips = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    ProductListModel* m_model = nullptr;
    ListThumbnailCache* m_thumbnails = nullptr;
    ProductCardDelegate* m_delegate = nullptr;
};

}  // namespace morvane
