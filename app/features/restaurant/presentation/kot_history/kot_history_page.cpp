/*
 * Shows the kitchen tickets of one session and lets the user reprint or cancel them. The
 * constructor looks for the session on the floor and then around the given day, and build draws
 * the whole page from m_shown. Each state change of the floor runs follow, which compares the
 * session with m_shown and rebuilds everything only on a difference. The card buttons start the
 * retry and cancel coroutines, which may outlast the page and so check that it still exists after
 * each wait.
 */
#include "features/restaurant/presentation/kot_history/kot_history_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "features/restaurant/domain/kot_tally.h"
#include "features/restaurant/domain/table_caption.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/floor/floor_look.h"
#include "features/restaurant/presentation/kot_history/kot_history_cards.h"
#include "features/restaurant/presentation/kot_history/kot_history_texts.h"

namespace morvane {

namespace {

constexpr int kReadableWidth = 760;

// Returns a copy, not the pointer into the state, so the page can keep it and compare it with
// later states. An empty id counts as not found.
std::optional<TableSession> sessionIn(const RestaurantState& state, const QString& id) {
    const TableSession* found = id.isEmpty() ? nullptr : state.sessionById(id);
    return found ? std::optional<TableSession>(*found) : std::nullopt;
}

}  // namespace

KotHistoryPage::KotHistoryPage(Services services, QString sessionId, QDate day, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_sessionId(std::move(sessionId)) {
    setObjectName(QStringLiteral("kotHistoryPage"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);
    m_shown = sessionIn(m_services.floor.state(), m_sessionId);
    // The day is searched only when the floor does not have the session; m_keptByDay records that
    // this second search succeeded.
    if (!m_shown && !m_sessionId.isEmpty()) {
        m_shown = m_services.floor.findSession(m_sessionId, day);
        m_keptByDay = m_shown.has_value();
    }
    build();
    connect(&m_services.floor, &RestaurantBloc::stateChanged, this, &KotHistoryPage::follow);
}

QString KotHistoryPage::locationFor(const QString& sessionId, const QDate& day) {
    // The id is percent-encoded so that its characters cannot break up the query: "a&b" becomes
    // "a%26b" instead of starting a new parameter.
    QString location = kRoute + QStringLiteral("?sessionId=") + QString::fromUtf8(QUrl::toPercentEncoding(sessionId));
    // An invalid day, the default, is left out; a valid one is written like "&day=2024-05-03".
    if (day.isValid()) location += QStringLiteral("&day=") + day.toString(Qt::ISODate);
    return location;
}

void KotHistoryPage::follow() {
    // Other tables change all the time on a busy floor; only this session's changes redraw.
    // A session that left the floor was read from its day once; the floor's changes never touch it.
    std::optional<TableSession> now = sessionIn(m_services.floor.state(), m_sessionId);
    if (!now && m_keptByDay) return;
    // From here on the floor decides. A kept session that returns to the floor is followed like
    // any other, and if it leaves again the page shows it as not found.
    m_keptByDay = false;
    if (now == m_shown) return;
    // Has to be set before build, which reads m_shown for the title and the body.
    m_shown = std::move(now);
    build();
}

void KotHistoryPage::build() {
    // The old content is hidden and detached at once but deleted later, so a handler still running
    // in one of its widgets does not lose it midway.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar());
    if (!m_shown) {
        auto* missing = floorLabel(t(QStringLiteral("Session not found")), m_content, KotHistoryColors::grey, 1.1);
        missing->setObjectName(QStringLiteral("kotHistoryMissing"));
        missing->setAlignment(Qt::AlignCenter);
        column->addWidget(missing, 1);
    } else {
        column->addWidget(body(*m_shown), 1);
    }
    m_root->addWidget(m_content);
    // A child made under a parent that is already on screen starts out hidden, so a rebuild has to
    // show it.
    m_content->show();
}

QWidget* KotHistoryPage::titleBar() {
    auto* bar = new QWidget(m_content);
    bar->setObjectName(QStringLiteral("kotHistoryBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("kotHistoryBack"));
    back->setToolTip(t(QStringLiteral("Back")));
    back->setAutoRaise(true);
    back->setIcon(appIcon(AppIconKind::chevronLeft, KotHistoryColors::ink, 24));
    back->setIconSize(QSize(24, 24));
    connect(back, &QToolButton::clicked, this, [this] { m_services.navigation.popIfPossible(); });
    row->addWidget(back);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    // Without a session there is no table to name, so the general title is used and the waiter's
    // line is dropped.
    auto* title = floorLabel(m_shown ? t(QStringLiteral("KOT · %1")).arg(shownTableCaption(m_shown->tableLabel)) : t(QStringLiteral("KOT History")),
                             bar, KotHistoryColors::ink, 1.25, true);
    title->setObjectName(QStringLiteral("kotHistoryTitle"));
    text->addWidget(title);
    if (m_shown) {
        auto* waiter = floorLabel(kotHistoryWaiterLine(*m_shown), bar, KotHistoryColors::grey, 0.85);
        waiter->setObjectName(QStringLiteral("kotHistoryWaiter"));
        text->addWidget(waiter);
    }
    row->addLayout(text, 1);
    return bar;
}

QWidget* KotHistoryPage::body(const TableSession& session) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("kotHistoryScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(12);
    column->addWidget(new KotTallyCard(KotTally::vsOrder(session), list));
    column->addWidget(floorLabel(t(QStringLiteral("KOT tickets")), list, KotHistoryColors::ink, 1.05, true));

    // Sorts a copy, since the session is const here. Numbers 1, 3, 2 come out as 3, 2, 1, and
    // tickets with equal numbers keep their stored order.
    QList<KotTicket> kots = session.kots;
    std::stable_sort(kots.begin(), kots.end(), [](const KotTicket& a, const KotTicket& b) { return a.kotNumber > b.kotNumber; });
    if (kots.isEmpty()) {
        auto* none = floorLabel(t(QStringLiteral("No KOTs sent yet for this table.")), list, KotHistoryColors::grey);
        none->setObjectName(QStringLiteral("kotHistoryNone"));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(80);
        none->setStyleSheet(QStringLiteral("#kotHistoryNone { border: 1px dashed #CBD5E1; border-radius: 12px; }"));
        column->addWidget(none);
    }
    for (const KotTicket& kot : kots) {
        // The page's handlers take the ticket by value, so each coroutine owns its copy even if a
        // rebuild removes the card during the wait.
        column->addWidget(new KotHistoryTicketCard(session, kot,
                                                   {.retry = [this](const KotTicket& k) { retry(k); },
                                                    .cancel = [this](const KotTicket& k) { cancel(k); }},
                                                   list));
    }
    column->addStretch(1);
    scroll->setWidget(centredColumn(list, kReadableWidth));
    return new AppRefresh(scroll, m_services.refresh, {}, m_content);
}

QCoro::Task<> KotHistoryPage::retry(KotTicket kot) {
    if (!m_shown || !m_services.retryPrint) co_return;
    QPointer<KotHistoryPage> self(this);
    // A local copy keeps the callable alive during the wait even if the page and its services are
    // destroyed.
    const auto print = m_services.retryPrint;
    const PrintJobResult result = co_await print(kot, *m_shown);
    // Printing may outlast the page; when it is gone or no longer on screen the result is dropped
    // without a toast.
    if (!self || !self->isVisible()) co_return;
    if (result.succeeded()) {
        AppToast::success(self, t(QStringLiteral("KOT #%1 reprinted")).arg(kot.kotNumber));
    } else {
        AppToast::error(self, result.message);
    }
}

QCoro::Task<> KotHistoryPage::cancel(KotTicket kot) {
    if (!m_shown) co_return;
    QPointer<KotHistoryPage> self(this);
    // Taken before the wait, because follow may replace or clear m_shown while the approval is
    // still open.
    const QString sessionId = m_shown->id;
    const auto approve = m_services.requireManagerPin;
    const bool approved = approve ? co_await approve(this, t(QStringLiteral("cancel KOT #%1")).arg(kot.kotNumber)) : true;
    // A refusal, a deleted page or a hidden one ends here, before anything is sent to the floor,
    // so the ticket stays as it was.
    if (!approved || !self || !self->isVisible()) co_return;
    self->m_services.floor.add(CancelKotTicket{.sessionId = sessionId, .kotId = kot.id});
    AppToast::success(self, t(QStringLiteral("KOT #%1 cancelled")).arg(kot.kotNumber));
}

}  // namespace morvane
