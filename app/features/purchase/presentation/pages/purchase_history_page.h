// Every purchase invoice of the shop, newest first, searched and narrowed to today or this month.
// The cards open nothing; the bar opens a new purchase and the suppliers, so that the side
// navigation's Purchases leads to the whole buying side.
#pragma once

#include <QWidget>

#include <functional>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "features/purchase/domain/purchase_history_filter.h"

namespace morvane {

class CardListBody;
class Clock;
class ListFilterHeader;
class PurchaseRepository;

class PurchaseHistoryPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        PurchaseRepository& purchases;  // both outlive the page
        const Clock& clock;
        PageNavigation navigation;
        PullToRefreshServices refresh{};
    };

    explicit PurchaseHistoryPage(Setup setup, QWidget* parent = nullptr);

    const CardListBody& body() const { return *m_body; }

private:
    void load(bool showSpinner);
    void redraw();

    Setup m_setup;
    PurchaseHistoryFilter m_filter;
    std::vector<int> m_shown;
    QString m_query;
    QString m_period = QStringLiteral("all");
    ListFilterHeader* m_header = nullptr;
    CardListBody* m_body = nullptr;
};

}  // namespace morvane
