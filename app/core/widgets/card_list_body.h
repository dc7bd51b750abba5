// The body of a party or purchase list: a centred spinner while it loads, the failure's message
// with "Retry", a centred empty line, or the lazy list of cards; the list and the empty line both
// refresh by a pull.
#pragma once

#include <QStackedWidget>

#include <functional>

#include "core/sync/pull_to_refresh.h"
#include "core/widgets/card_list_model.h"

class QLabel;
class QListView;

namespace morvane {

class CardListBody final : public QStackedWidget {
    Q_OBJECT

public:
    struct Setup {
        QString name;  // prefixes the objectNames: name + "_list", "_empty", "_error", "_retry"
        std::function<void()> onRetry;
        std::function<void(int row)> onActivated{};  // a click on a card; none: inert
        PullToRefreshServices refresh{};
        AfterSync afterSync{};
    };

    explicit CardListBody(Setup setup, QWidget* parent = nullptr);

    void showLoading();
    void showError(const QString& message);
    // `count` cards from `rowAt`, or `emptyText` when there are none.
    void showRows(int count, CardListModel::RowAt rowAt, const QString& emptyText);

    const CardListModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }

private:
    Setup m_setup;
    QLabel* m_error = nullptr;
    QLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    CardListModel* m_model = nullptr;
};

}  // namespace morvane
