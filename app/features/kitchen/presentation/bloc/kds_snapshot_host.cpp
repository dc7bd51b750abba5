/*
 * Ties the kitchen board to its sources, its display window and its server for as long as the host
 * runs. Listeners on the sources, the statuses and the display mode all end in publish, which
 * composes the tickets anew, speaks the new ones and hands the board to the hub. Bumps and recalls
 * posted to the server go to the actions, and the status changes they cause come back through the
 * listeners as a new board. The listeners have to be in place before boot restores the stored
 * mode, because that mode reaches the hub through them.
 */
#include "features/kitchen/presentation/bloc/kds_snapshot_host.h"

#include <QDateTime>

#include "core/audio/spoken_order_text.h"
#include "core/i18n/app_language_settings.h"
#include "core/sync/setting_reads.h"
#include "features/kitchen/data/kds_display.h"
#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/data/kds_status_store.h"
#include "features/kitchen/domain/kds_board.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/kitchen/presentation/bloc/kds_actions.h"

namespace morvane {

KdsSnapshotHost::KdsSnapshotHost(Sources sources, Services services)
    : m_sources(std::move(sources)), m_services(std::move(services)) {}

void KdsSnapshotHost::start() {
    if (m_running) return;
    m_running = true;
    m_services.display.installHandler();
    m_services.server.onBump = [this, alive = m_alive](nlohmann::ordered_json posted) -> QCoro::Task<bool> {
        if (!*alive || !m_running) co_return false;
        co_return co_await bump(std::move(posted));
    };
    m_services.server.onRecall = [this, alive = m_alive]() -> QCoro::Task<bool> {
        if (!*alive || !m_running) co_return false;
        co_return co_await m_services.actions.recall();
    };
    m_attachedListener = m_services.display.attached.addListener([this] { persist(); });
    m_textListeners.append({&m_services.display.mode, m_services.display.mode.addListener([this] { publish(); })});
    m_statusListener = m_services.statuses.listenable.addListener([this] { publish(); });
    if (m_sources.listen) m_connections = m_sources.listen([this] { publish(); });
    publish();
    (void)boot();
}

void KdsSnapshotHost::stop() {
    if (!m_running) return;
    m_running = false;
    // The lists are swapped for empty ones as they are released, so a later start fills them
    // afresh.
    for (const QMetaObject::Connection& connection : std::exchange(m_connections, {})) QObject::disconnect(connection);
    for (const auto& [notifier, id] : std::exchange(m_textListeners, {})) notifier->removeListener(id);
    if (m_attachedListener) m_services.display.attached.removeListener(*std::exchange(m_attachedListener, {}));
    if (m_statusListener) m_services.statuses.listenable.removeListener(*std::exchange(m_statusListener, {}));
    // The server keeps serving; bumps and recalls are refused until a host is back.
    m_services.server.onBump = {};
    m_services.server.onRecall = {};
}

void KdsSnapshotHost::publish() {
    if (!m_running) return;
    const QString name = m_sources.shopName ? m_sources.shopName().trimmed() : QString();
    const QString shop = name.isEmpty() ? QStringLiteral("Kitchen") : name;
    const RestaurantState& floor = m_sources.floor();
    const QList<KdsTicket> tickets =
        KdsBoard::compose(m_sources.bills(), m_sources.qrOrders(), floor.sessions, m_services.statuses.all(),
                          QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs()));
    // Until the floor has loaded its tickets are missing from the board, and priming on that board
    // would make old tickets sound new later. The hub still gets the board meanwhile.
    if (floor.loaded) {
        QSet<QString> open;
        for (const KdsTicket& ticket : tickets)
            if (ticket.column != KdsColumn::served) open.insert(ticket.id);
        // The first loaded board just fills m_announced. With announcements off the set is kept up
        // too, so switching them on does not speak the backlog.
        if (m_primed && m_services.announceOn()) {
            const bool hindi = m_services.hindi();
            for (const KdsTicket& ticket : tickets) {
                if (ticket.column == KdsColumn::served || ticket.source == KdsSource::qr || m_announced.contains(ticket.id))
                    continue;
                QList<SpokenLine> lines;
                for (const KdsLine& line : ticket.lines) lines.append({line.name, line.qty});
                m_services.announce(kdsSpoken(hindi, lines, ticket.place), hindi);
            }
        }
        m_primed = true;
        // Replaced, not extended: a served ticket drops out, so one that is brought back to ready
        // is spoken again.
        m_announced = std::move(open);
    }
    m_services.hub.set(m_services.display.mode.value(), tickets, shop, AppLanguageSettings::current().code());
}

QCoro::Task<bool> KdsSnapshotHost::bump(nlohmann::ordered_json posted) {
    const KdsTicket ticket = KdsTicket::fromJson(posted);
    const QString line = kdsMemberText(posted, "bumpLine");
    if (line.isEmpty()) co_return co_await m_services.actions.bump(ticket);
    for (const KdsLine& candidate : ticket.lines)
        if (candidate.id == line) co_return co_await m_services.actions.advanceLine(ticket, candidate);
    // A line id that the posted ticket does not hold is refused; it must not turn into a bump of
    // the whole ticket.
    co_return false;
}

// Runs when the display attaches or detaches. Detaching deletes the key, so a display that was
// closed does not come back at the next start.
void KdsSnapshotHost::persist() {
    if (m_services.display.attached.value())
        m_services.settings.put(stowbox::Key(std::string(kModeKey)), stowbox::Value(m_services.display.mode.value().toStdString()));
    else
        m_services.settings.deleteKey(stowbox::Key(std::string(kModeKey)));
}

QCoro::Task<> KdsSnapshotHost::boot() {
    m_services.server.ensure();
    const QString stored = settingText(m_services.settings.get(stowbox::Key(std::string(kModeKey))));
    // A missing or unknown mode ends here, with the server already running and the display left
    // closed.
    if (stored != QLatin1String("customer") && stored != QLatin1String("kitchen")) co_return;
    if (m_services.clothing()) co_return;
    m_services.display.mode.setValue(stored);  // published by its listener
    // A display that does not open leaves the stored mode for the next start.
    (void)m_services.display.openKds(stored);
}

}  // namespace morvane
