// The body that the settings pages listing the server's records (staff logins, signed-in devices)
// share: a turning mark while the list loads, an error text with "Retry" in its place, or the
// list itself in a readable column that a pull (or "Refresh" in the page bar) loads again.
#pragma once

#include <QStackedWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace morvane {

class ServerListBody final : public QStackedWidget {
public:
    // `load` runs on "Retry", on "Refresh" and after a pull's sync.
    ServerListBody(PullToRefreshServices refresh, std::function<void()> load, QWidget* parent = nullptr);

    void showLoading();
    void showError(const QString& message);
    // Empties the list's column for the rows of a new load and shows it.
    QVBoxLayout* showList();
    bool loading() const { return currentIndex() == 0; }

    // The page bar's "Refresh" button, disabled while the list loads.
    QToolButton* refreshButton() const { return m_refresh; }

private:
    std::function<void()> m_load;
    QLabel* m_error;
    QVBoxLayout* m_column;
    QToolButton* m_refresh;
};

// The API token of this sign-in; none when nobody is signed in (or the token is empty).
std::optional<QString> signedInToken();

// The server ended this sign-in: signs out with "Session expired. Sign in again." for the
// sign-in screen and goes there.
void endExpiredSession(const PageNavigation& navigation);

}  // namespace morvane
