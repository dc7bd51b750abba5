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
        int rowHeight = 84;
        std::function<void()> onRetry;
        std::function<void(int row)> onActivated{};  // a click on a card; none: inert
        std::function<void(int row)> onAction{};     // a click on a card's action button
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
    // Where a person clicks the card of `row`: on its body, or on its action button (list
    // viewport coordinates).
    QPoint pointOf(int row, bool onAction) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Setup m_setup;
    QLabel* m_error = nullptr;
    QLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    CardListModel* m_model = nullptr;
    QPoint m_pressedAt;  // of the last press on the list, which the click that follows is about
};

}  // namespace morvane
