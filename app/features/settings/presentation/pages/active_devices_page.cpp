/*
 * Fetches the account's sign-in sessions, draws them as one card per device and logs out the ones
 * the user picks. load() fills m_sessions through the page body, and showRows() redraws from it
 * together with the open histories and the busy session, without asking the server. Both log-out
 * methods only word the question; runLogOut() then asks, revokes one session after another, and
 * either reloads the list or leaves for the sign-in screen. The page can be closed while a
 * coroutine waits, so what touches it after a wait first tests a QPointer.
 */
#include "features/settings/presentation/pages/active_devices_page.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/auth/auth_api.h"
#include "core/auth/auth_api_exception.h"
#include "core/auth/auth_session.h"
#include "core/widgets/app_toast.h"
#include "features/settings/presentation/widgets/device_group_card.h"
#include "features/settings/presentation/widgets/server_list_body.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// The server ended this device's own session: the sign-in here ends with it, whether or not the
// page is still shown, and the sign-in screen comes.
void endSignInHere(const PageNavigation& navigation) {
    // Cleared before the route changes, so the old session is already gone when the sign-in screen
    // opens. Without a go callback only the session is cleared.
    AuthSession::instance().clear();
    if (navigation.go) navigation.go(QStringLiteral("/login"));
}

}  // namespace

ActiveDevicesPage::ActiveDevicesPage(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("activeDevicesPage"));
    m_body = ServerListBody::onPage(*this, t(QStringLiteral("Active Device List")),
                                    [this] { m_services.navigation.popIfPossible(); }, m_services.refresh,
                                    [this] { load(); });
    // Comes last because load() fetches through m_body. The returned task is dropped; the
    // coroutine has already started and runs on by itself.
    load();
}

QCoro::Task<> ActiveDevicesPage::load() {
    QPointer<ActiveDevicesPage> self(this);
    // The request closure holds its own copy of the HTTP client instead of reaching through the
    // page, which may close while the answer is awaited.
    QCoro::Task<std::optional<QList<ActiveDevice>>> loading = m_body->fetch<QList<ActiveDevice>>(
        [http = m_services.http](QString token) { return AuthApi(http).listDevices(std::move(token)); },
        QStringLiteral("Could not load devices. Check your connection."), m_services.navigation);
    std::optional<QList<ActiveDevice>> sessions = co_await std::move(loading);
    // With no list fetched, m_sessions keeps what the last successful load put there. self is
    // tested before any member is touched.
    if (!sessions || !self) co_return;
    m_sessions = std::move(*sessions);
    showRows();
}

// Builds every row from the page's fields, so a change to m_openHistory or m_busySession shows
// only after another call.
void ActiveDevicesPage::showRows() {
    QVBoxLayout* column = m_body->showList();
    QWidget* rows = column->parentWidget();
    column->addWidget(settingsText(t(QStringLiteral("UNIQUE DEVICES")),
                                   "color: #6B7280; font-size: 12px; font-weight: 700;", rows));
    const QList<DeviceGroup> groups = groupDevices(m_sessions);
    if (groups.isEmpty())
        column->addWidget(settingsText(t(QStringLiteral("No active devices yet. Sign in again to register this device.")),
                                       "color: #6B7280; font-size: 15px; padding: 24px 0;", rows));
    for (const DeviceGroup& group : groups) {
        // The card's callbacks outlive this loop and the local group list, so they capture the key
        // and the group by value.
        const QString key = group.key;
        column->addWidget(new DeviceGroupCard(
            group, m_openHistory.contains(key), m_busySession,
            {.toggleHistory = [this, key] {
                 // remove() returns true if the key was in the set, so an open history closes and
                 // a closed one is inserted. The key belongs to the group, so an open history
                 // stays open across a reload that yields the same key.
                 if (!m_openHistory.remove(key)) m_openHistory.insert(key);
                 showRows();
             },
             .logOutDevice = [this, group] { logOutDevice(group); },
             .logOutSession = [this](const ActiveDevice& session) { logOutSession(session); }},
            rows));
    }
    column->addWidget(settingsText(t(QStringLiteral("Each unique device is listed once. Open History to see login "
                                                  "sessions, last active, and sync times. Log out removes that session.")),
                                   "color: #9CA3AF; font-size: 12px;", rows));
    column->addStretch(1);
}

QCoro::Task<> ActiveDevicesPage::logOutSession(ActiveDevice session) {
    const ConfirmRequest question =
        session.isCurrent
            ? ConfirmRequest{.title = QStringLiteral("Log out this device?"),
                             .message = QStringLiteral("You will be signed out on this phone."),
                             .confirmLabel = QStringLiteral("Log out"),
                             .destructive = true}
            : ConfirmRequest{.title = QStringLiteral("Log out session?"),
                             .message = QStringLiteral("“%1” will be signed out and must log in again.").arg(session.deviceName),
                             .confirmLabel = QStringLiteral("Log out"),
                             .destructive = true};
    return runLogOut({session}, question, t(QStringLiteral("Session logged out")));
}

// Hands over every session of the group under one question. With 3 sessions and the title Counter,
// the second wording reads: All 3 session(s) for “Counter” will be signed out.
QCoro::Task<> ActiveDevicesPage::logOutDevice(DeviceGroup group) {
    const ConfirmRequest question =
        group.hasCurrent()
            ? ConfirmRequest{.title = QStringLiteral("Log out this device?"),
                             .message = QStringLiteral("All sessions for this device will be signed out, including this phone."),
                             .confirmLabel = QStringLiteral("Log out"),
                             .destructive = true}
            : ConfirmRequest{.title = QStringLiteral("Log out device?"),
                             .message = QStringLiteral("All %1 session(s) for “%2” will be signed out.")
                                            .arg(group.sessions.size())
                                            .arg(group.title()),
                             .confirmLabel = QStringLiteral("Log out"),
                             .destructive = true};
    return runLogOut(group.sessions, question, t(QStringLiteral("Device logged out")));
}

// The parameters are taken by value because the coroutine suspends at the question, and by then
// the callers' locals are gone. The list must not be empty, since its first entry is read below.
QCoro::Task<> ActiveDevicesPage::runLogOut(QList<ActiveDevice> sessions, ConfirmRequest question, QString done) {
    if (!signedInToken()) co_return;
    QPointer<ActiveDevicesPage> self(this);
    QCoro::Task<bool> asking = m_services.confirm(this, question);
    if (!co_await std::move(asking) || !self) co_return;
    // Read again, because the sign-in may have ended or changed while the question stood open.
    const std::optional<QString> token = signedInToken();
    if (!token) co_return;
    // Copied out of the page, as the endings that leave for the sign-in screen must work after it
    // has closed.
    const PageNavigation navigation = m_services.navigation;
    // One id stands for the whole run. It is taken before the reordering, so it is the first
    // session as passed in.
    m_busySession = sessions.first().id;
    showRows();
    try {
        // This device's own session goes last: once it is gone the server refuses every further call.
        std::ranges::stable_partition(sessions, [](const ActiveDevice& s) { return !s.isCurrent; });
        const AuthApi api(m_services.http);
        bool endedHere = false;
        // Nothing in the loop touches the page, so closing it does not stop the remaining calls.
        // An exception does: later sessions are not tried, and those already revoked stay so.
        for (const ActiveDevice& session : sessions) {
            QCoro::Task<bool> revoking = api.revokeDevice(session.id, *token);
            if (co_await std::move(revoking)) endedHere = true;
        }
        // Handled before self is tested, since the sign-in has to end here even if the page has
        // closed.
        if (endedHere) {
            endSignInHere(navigation);
            co_return;
        }
        if (!self) co_return;
        AppToast::success(this, done);
        // Reset before load(), so that the rows drawn from the new list no longer show a busy
        // session.
        m_busySession.reset();
        load();
        co_return;
    } catch (const AuthApiException& refusal) {
        // An expired sign-in also needs no page, so it comes before the self test; other refusals
        // only show their text.
        if (refusal.code() == QLatin1String("UNAUTHORIZED")) {
            endExpiredSession(navigation);
            co_return;
        }
        if (self) AppToast::error(this, refusal.error());
    } catch (...) {
        if (self) AppToast::error(this, t(QStringLiteral("Could not log out device")));
    }
    if (!self) co_return;
    m_busySession.reset();
    // Reached only after a failure. A running load that brings a list ends in showRows() itself,
    // so the rows are redrawn here only when none is under way.
    if (!m_body->loading()) showRows();
}

}  // namespace morvane
