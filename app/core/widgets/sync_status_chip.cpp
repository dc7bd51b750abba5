/*
 * Shows the state of syncing and answers taps, as a badge that stays in place or as a pill that
 * appears only during a sync. Sync events and changes of connection both end in refresh, which
 * asks status() afresh; of the state only m_online is kept here. A tap on either form reaches
 * handleTap, which runs the caller's action or shows a toast. The services are used up to the
 * destructor, so they must outlive the chip.
 */
#include "core/widgets/sync_status_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "core/auth/platform/connectivity_monitor.h"
#include "core/i18n/app_language_settings.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"

namespace morvane {

namespace {

constexpr int kMessageMs = 3000;

QString statusWord(SyncUiStatus status) {
    switch (status) {
        case SyncUiStatus::synced: return t(QStringLiteral("Synced"));
        case SyncUiStatus::syncing: return t(QStringLiteral("Syncing"));
        case SyncUiStatus::failed: return t(QStringLiteral("Sync failed"));
        case SyncUiStatus::offline: return t(QStringLiteral("Offline"));
    }
    // Reached only by a value outside the enum. Without a default case a compiler can warn when a
    // new status is not handled above.
    return {};
}

}  // namespace

// Offline and failed share one badge state; refresh passes m_online beside it, which tells the two
// apart.
SyncState badgeState(SyncUiStatus status) {
    switch (status) {
        case SyncUiStatus::synced: return SyncState::synced;
        case SyncUiStatus::syncing: return SyncState::syncing;
        case SyncUiStatus::failed:
        case SyncUiStatus::offline: return SyncState::failed;
    }
    return SyncState::failed;
}

// Just one of m_pill and m_badge is created, and refresh tells the form by whether m_pill is set.
SyncStatusChip::SyncStatusChip(SyncStatusChipServices services, Options options, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_options(std::move(options)) {
    setObjectName(m_options.syncingOnly ? QStringLiteral("syncingChip") : QStringLiteral("syncStatusChip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_options.syncingOnly) {
        m_pill = new SyncingPill([this] { handleTap(); }, this);
        row->addWidget(m_pill);
    } else {
        m_badge = new SystemStatusBadge(this);
        m_badge->setOnTap([this] { handleTap(); });
        row->addWidget(m_badge);
    }
    m_listener = m_services.sync.addSyncListener([this] { refresh(); });
    // Connectivity may be null; m_online then keeps the value read from the sync service below.
    if (m_services.connectivity)
        m_services.connectivity->watch([this](bool connected) {
            // A report that changes nothing is dropped, which saves a refresh.
            if (connected == m_online) return;
            m_online = connected;
            refresh();
        });
    m_online = m_services.sync.isOnline();
    // Sets the first look without waiting for an event, and has to follow the reading of m_online,
    // on which status() depends.
    refresh();
}

// Both callbacks hold `this`, so the listener is removed and an empty function handed to the
// monitor before the chip is gone.
SyncStatusChip::~SyncStatusChip() {
    m_services.sync.removeSyncListener(m_listener);
    if (m_services.connectivity) m_services.connectivity->watch({});
}

SyncUiStatus SyncStatusChip::status() const { return m_services.meta.uiStatus(m_online, m_services.sync.running()); }

void SyncStatusChip::refresh() {
    const SyncUiStatus now = status();
    if (m_pill) {
        // Takes no room at all while nothing syncs.
        const bool syncing = now == SyncUiStatus::syncing;
        m_pill->setVisible(syncing);
        // The chip hides itself as well as the pill, so a layout around it closes the gap. In this
        // form a show or hide from outside lasts only until the next refresh.
        setVisible(syncing);
        return;
    }
    m_badge->setStatus(m_online, badgeState(now));
}

void SyncStatusChip::handleTap() {
    // An action given in the options replaces the toast altogether.
    if (m_options.onTap) {
        m_options.onTap();
        return;
    }
    AppToast::info(this, statusWord(status()) + u'\n' + m_services.meta.statusSubtitle(), {}, kMessageMs);
}

SyncingPill::SyncingPill(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("syncingPill"));
    // A QWidget subclass paints a style sheet's background and border only with this attribute
    // set.
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector by object name keeps the border and background off the spinner and the label
    // inside.
    setStyleSheet(QStringLiteral("#syncingPill { background: #FFFFFF; border: 1px solid #FDE68A; border-radius: 12px; }"));
    setToolTip(t(QStringLiteral("Syncing your data")));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(6);
    const QColor amber(0xF9, 0xA8, 0x25);
    row->addWidget(new BusySpinner(14, 2, amber, this));
    auto* text = new QLabel(t(QStringLiteral("Syncing")), this);
    text->setStyleSheet(QStringLiteral("color: #F9A825; font-weight: 700; font-size: 12px;"));
    row->addWidget(text);
}

void SyncingPill::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

// Qt sends press, release, double click, release, so the second press of a quick pair arrives here
// and not in mousePressEvent. m_tap is told of it separately, and the ignored event goes on to the
// parent.
void SyncingPill::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void SyncingPill::mouseReleaseEvent(QMouseEvent* event) {
    // release comes first in the condition, so m_tap hears of the release even when there is no
    // action to run.
    if (m_tap.release(*event, *this) && m_onTap) m_onTap();
}

}  // namespace morvane
