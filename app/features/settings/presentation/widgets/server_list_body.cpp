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

namespace morvane {

ServerListBody* ServerListBody::onPage(QWidget& page, const QString& title, std::function<void()> onBack,
                                       PullToRefreshServices refresh, std::function<void()> load) {
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new ChoicePageBar(title, std::move(onBack), &page);
    layout->addWidget(bar);
    auto* body = new ServerListBody(std::move(refresh), std::move(load), &page);
    bar->addTrailing(body->refreshButton());
    layout->addWidget(body, 1);
    return body;
}

ServerListBody::ServerListBody(PullToRefreshServices refresh, std::function<void()> load, QWidget* parent)
    : QStackedWidget(parent), m_load(std::move(load)) {
    auto* waiting = new QWidget(this);
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new BusySpinner(32, 3, AppPalette::primary(), waiting), 0, Qt::AlignCenter);
    addWidget(waiting);

    auto* failed = new QWidget(this);
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->addStretch(1);
    m_error = settingsText({}, "color: #374151; font-size: 15px;", failed);
    m_error->setObjectName(QStringLiteral("server_list_error"));
    m_error->setAlignment(Qt::AlignCenter);
    failedColumn->addWidget(m_error);
    auto* retry = new QPushButton(QStringLiteral("Retry"), failed);
    retry->setObjectName(QStringLiteral("server_list_retry"));
    connect(retry, &QPushButton::clicked, this, [this] { m_load(); });
    failedColumn->addWidget(retry, 0, Qt::AlignHCenter);
    failedColumn->addStretch(1);
    addWidget(failed);

    const ScrollingColumn list = scrollingColumn(this, kSettingsPageWidth, 10);
    m_column = list.column;
    addWidget(new AppRefresh(list.scroll, std::move(refresh), [this]() -> QCoro::Task<> {
        m_load();
        co_return;
    }));

    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("server_list_refresh"));
    m_refresh->setText(QStringLiteral("⟳"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_load(); });
    connect(this, &QStackedWidget::currentChanged, this, [this](int page) { m_refresh->setEnabled(page != 0); });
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

std::optional<QString> signedInToken() {
    const std::optional<QString>& token = AuthSession::instance().token();
    if (!token || token->isEmpty()) return std::nullopt;
    return token;
}

void endExpiredSession(const PageNavigation& navigation) {
    AuthSession::instance().forceLogout(QStringLiteral("Session expired. Sign in again."));
    if (navigation.go) navigation.go(QStringLiteral("/login"));
}

}  // namespace morvane
