// The shop's 50 best-selling items over every bill that is not voided, by quantity and then
// revenue, with the total quantity sold; each row shows the item as the catalogue has it now and
// opens its editor. The page only reads: the item sales the bill store keeps beside the bills, again
// whenever the order state changes, and the product list.
#pragma once

#include <QColor>
#include <QWidget>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include <QList>

#include <functional>

#include "features/order/domain/top_seller_row.h"

class QStackedWidget;
class QVBoxLayout;

namespace morvane {

class OrderBloc;
class ProductBloc;

struct BestSellersPageServices {
    OrderBloc& orders;  // everything here outlives the page
    ProductBloc& products;
    std::function<QList<TopSellerRow>()> soldItems;  // every item sold, unranked
    PageNavigation navigation;
    PullToRefreshServices refresh{};  // its reload replaces the bills and products, so the ranking
};

class BestSellersPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTopLimit = 50;
    static constexpr int kMaxWidth = 760;

    explicit BestSellersPage(BestSellersPageServices services, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(BestSellersPage)

    // Gold, silver and bronze for the first three, slate below.
    static QColor medalColor(int rank);
    bool showsEmptyState() const;

private:
    void rebuild();

    BestSellersPageServices m_services;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace morvane
