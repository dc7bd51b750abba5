/*
 * Stacks three faces and switches between them as a load goes on: 0 waits, 1 shows the error, 2
 * holds the list. The constructor's addWidget order sets those numbers, and the show methods,
 * loading() and the refresh button's state rely on them. "Retry", the refresh button and a pull
 * all run the same m_load. A load that uses fetch() gets the waiting and error faces from it, and
 * calls showList() itself to put in its rows.
 */
#include "features/settings/presentation/widgets/server_list_body.h"

#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/auth/auth_session.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/scrolling_column.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

ServerListBody* ServerListBody::onPage(QWidget& page, const QString& title, std::function<void()> onBack,
                                       PullToRefreshServices refresh, std::function<void()> load) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new ChoicePageBar(title, std::move(onBack), &page);
    layout->addWidget(bar);
    auto* body = new ServerListBody(std::move(refresh), std::move(load), &page);
    // The body makes the button and keeps switching it on and off, though it is shown in the bar.
    bar->addTrailing(body->refreshButton());
    layout->addWidget(body, 1);
    return body;
}

ServerListBody::ServerListBody(PullToRefreshServices refresh, std::function<void()> load, QWidget* parent)
    : QStackedWidget(parent), m_load(std::move(load)) {
    addWidget(serverLoadingFace(this));
    // m_load is called without a check here and below, so a body needs a real function for `load`.
    const ServerFailedFace failed = serverFailedFace([this] { m_load(); }, this);
    m_error = failed.text;
    addWidget(failed.face);

    const ScrollingColumn list = scrollingColumn(this, kSettingsPageWidth, 10);
    m_column = list.column;
    // This task ends as soon as m_load() returns, so the pull does not wait for work that the load
    // carries on with afterwards.
    addWidget(new AppRefresh(list.scroll, std::move(refresh), [this]() -> QCoro::Task<> {
        m_load();
        co_return;
    }));

    m_refresh = pageBarRefreshButton(QStringLiteral("server_list_refresh"), this);
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_load(); });
    connect(this, &QStackedWidget::currentChanged, this, [this](int page) { m_refresh->setEnabled(page != 0); });
    // The first addWidget already made page 0 current, before the connection above existed, so the
    // starting state is set by hand.
    m_refresh->setEnabled(false);
}

void ServerListBody::showLoading() {
    setCurrentIndex(0);
}

void ServerListBody::showError(const QString& message) {
    m_error->setText(message);
    setCurrentIndex(1);
}

QVBoxLayout* ServerListBody::showList() {
    // takeAt() hands over the item, and deleting it does not delete its widget, so the two are
    // disposed of separately. The row is hidden at once but deleted only back in the event loop,
    // so a row whose own click led here outlives its handler.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    setCurrentIndex(2);
    return m_column;
}

QWidget* serverLoadingFace(QWidget* parent) {
    auto* waiting = new QWidget(parent);
    auto* column = new QVBoxLayout(waiting);
    column->addWidget(new BusySpinner(32, 3, AppPalette::primary(), waiting), 0, Qt::AlignCenter);
    return waiting;
}

ServerFailedFace serverFailedFace(std::function<void()> retry, QWidget* parent) {
    auto* failed = new QWidget(parent);
    auto* column = new QVBoxLayout(failed);
    column->addStretch(1);
    QLabel* text = settingsText({}, "color: #374151; font-size: 15px;", failed);
    text->setObjectName(QStringLiteral("server_list_error"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto* button = new QPushButton(t(QStringLiteral("Retry")), failed);
    button->setObjectName(QStringLiteral("server_list_retry"));
    // With the face as context, the connection ends when the face is destroyed.
    QObject::connect(button, &QPushButton::clicked, failed, std::move(retry));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return {failed, text};
}

std::optional<QString> signedInToken() {
    const std::optional<QString>& token = AuthSession::instance().token();
    if (!token || token->isEmpty()) return std::nullopt;
    // Returned as a copy, so a caller can hold it across a wait while the session changes.
    return token;
}

void endExpiredSession(const PageNavigation& navigation) {
    // The session ends before the page changes, so the sign-in screen opens on a signed-out state.
    // Without a `go` function only the sign-out happens.
    AuthSession::instance().forceLogout(QStringLiteral("Session expired. Sign in again."));
    if (navigation.go) navigation.go(QStringLiteral("/login"));
}

}  // namespace morvane
