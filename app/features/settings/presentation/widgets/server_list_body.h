// The body that the settings pages listing the server's records (staff logins, signed-in devices)
// share: a turning mark while the list loads, an error text with "Retry" in its place, or the
// list itself in a readable column that a pull (or "Refresh" in the page bar) loads again. The
// mark and the error text are also the faces of the pages whose server data is no list.
#pragma once

#include <QPointer>
#include <QStackedWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/auth/auth_api_exception.h"
#include "core/i18n/app_language_settings.h"
#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace morvane {

// The API token of this sign-in; none when nobody is signed in (or the token is empty).
std::optional<QString> signedInToken();

// The server ended this sign-in: signs out with "Session expired. Sign in again." for the
// sign-in screen and goes there.
void endExpiredSession(const PageNavigation& navigation);

// The faces of a load that every page showing the server's data shares: the turning mark, and
// in its place after a failure the failure's text ("server_list_error") over "Retry"
// ("server_list_retry"), which runs `retry`.
QWidget* serverLoadingFace(QWidget* parent);
struct ServerFailedFace {
    QWidget* face;
    QLabel* text;
};
ServerFailedFace serverFailedFace(std::function<void()> retry, QWidget* parent);

class ServerListBody final : public QStackedWidget {
public:
    // Lays out `page` (which has no layout yet): the page bar titled `title` with "Refresh" at its
    // end, and the body under it. `load` runs on "Retry", on "Refresh" and after a pull's sync.
    static ServerListBody* onPage(QWidget& page, const QString& title, std::function<void()> onBack,
                                  PullToRefreshServices refresh, std::function<void()> load);

    ServerListBody(PullToRefreshServices refresh, std::function<void()> load, QWidget* parent = nullptr);

    // One load of the list: "Not signed in" without a token; else the turning mark while `call`
    // runs with the token, then its value, or in its place the refusal's text, `offline` for any
    // other failure, and the sign-in screen for an ended session. None when there is nothing to
    // show: a failure, a body gone meanwhile, or a newer load begun.
    template <class T>
    QCoro::Task<std::optional<T>> fetch(std::function<QCoro::Task<T>(QString token)> call, QString offline,
                                        PageNavigation navigation) {
        const std::optional<QString> token = signedInToken();
        if (!token) {
            showError(t(QStringLiteral("Not signed in")));
            co_return std::nullopt;
        }
        const int run = ++m_run;
        showLoading();
        QPointer<ServerListBody> self(this);
        const auto current = [&] { return self && run == m_run; };
        try {
            QCoro::Task<T> calling = call(*token);
            T value = co_await std::move(calling);
            if (current()) co_return std::move(value);
        } catch (const AuthApiException& refusal) {
            if (refusal.code() == QLatin1String("UNAUTHORIZED"))
                endExpiredSession(navigation);
            else if (current())
                showError(refusal.error());
        } catch (...) {
            if (current()) showError(offline);
        }
        co_return std::nullopt;
    }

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
    int m_run = 0;  // only the newest load shows its answer
};

}  // namespace morvane
