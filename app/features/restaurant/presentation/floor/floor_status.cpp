/*
 * Turns a table and its optional session into what the floor shows and does: label and colour,
 * tile fill, chip membership, chip counts and the action of a tap. The functions keep no state, so
 * the same inputs give the same answer. In both colour functions a held session wins, then one
 * with food ready, then a seated QR session, before the table's own status is looked at.
 * visibleTables looks up each table's active session and runs both matchers, and countFor builds
 * on its result, so a chip's number follows the same rules as its list.
 */
#include "features/restaurant/presentation/floor/floor_status.h"

#include <QSet>

#include <algorithm>

#include "features/restaurant/presentation/bloc/restaurant_state.h"

namespace morvane {

bool isSeated(TableStatus status) {
    return status == TableStatus::occupied || status == TableStatus::runningOrder;
}

// The whole note must match exactly, case included. Once it is edited, even to "QR menu, window",
// the session counts as an ordinary one.
bool isQrSession(const TableSession& session) {
    return session.notes == kQrMenuNote;
}

// The text is returned untranslated; the card and tile pass a look's text through t() when they
// build their labels.
FloorStatusLook floorStatusLook(const DiningTable& table, const TableSession* session) {
    const QColor running(0xE6, 0x51, 0x00);
    const QColor green(0x16, 0xA3, 0x4A);
    if (session && session->isHeld) return {QStringLiteral("Held"), QColor(0x45, 0x5A, 0x64)};
    if (session && session->hasKitchenReady()) return {QStringLiteral("Ready"), green};
    // QR-seated tables stay "Running" even with items: their guests order from the menu.
    if (session && isQrSession(*session) && isSeated(table.status)) return {QStringLiteral("Running"), running};
    switch (table.status) {
        case TableStatus::reserved: return {QStringLiteral("Reserved"), QColor(0x6A, 0x1B, 0x9A)};
        case TableStatus::cleaning: return {QStringLiteral("Cleaning"), QColor(0x54, 0x6E, 0x7A)};
        case TableStatus::available: return {QStringLiteral("Available"), green};
        case TableStatus::occupied:
        case TableStatus::runningOrder: break;
    }
    // Only seated tables get this far, so a session with items on a reserved table still reads
    // "Reserved". A seated table with no session, or with an empty order, falls through to
    // "Running".
    if (session && session->hasItems()) return {QStringLiteral("Bill"), QColor(0xDC, 0x26, 0x26)};
    return {QStringLiteral("Running"), running};
}

QColor floorTileFill(const DiningTable& table, const TableSession* session) {
    if (session && session->isHeld) return QColor(0x54, 0x6E, 0x7A);
    if (session && session->hasKitchenReady()) return QColor(0x2E, 0x7D, 0x32);
    if (session && isQrSession(*session) && isSeated(table.status)) return QColor(0xEF, 0x6C, 0x00);
    // Items are tested before the switch here, but after it in floorStatusLook: a session with
    // items sets the fill whatever the table's status.
    if (session && session->hasItems()) return QColor(0x1E, 0x88, 0xE5);
    switch (table.status) {
        case TableStatus::available: return QColor(0x43, 0xA0, 0x47);
        case TableStatus::reserved: return QColor(0x8E, 0x24, 0xAA);
        case TableStatus::cleaning: return QColor(0x78, 0x90, 0x9C);
        case TableStatus::occupied:
        case TableStatus::runningOrder: break;
    }
    return QColor(0xEF, 0x6C, 0x00);
}

bool matchesSection(const DiningTable& table, SectionFilter section) {
    switch (section) {
        case SectionFilter::all: return true;
        case SectionFilter::indoor: return table.isIndoor();
        case SectionFilter::outdoor: return table.isOutdoor();
    }
    // Reached only by a value outside the enum; such a section hides nothing, while an unknown
    // filter in matchesFilter passes nothing.
    return true;
}

bool matchesFilter(const DiningTable& table, const TableSession* session, FloorFilter filter,
                   const QString& waiterLabel) {
    switch (filter) {
        case FloorFilter::all: return true;
        case FloorFilter::available: return table.status == TableStatus::available;
        case FloorFilter::running: return isSeated(table.status);
        // Goes by items and not by the label, so held and QR tables with items pass too.
        case FloorFilter::bill: return isSeated(table.status) && session && session->hasItems();
        case FloorFilter::mine: {
            const QString me = waiterLabel.trimmed().toLower();
            // An empty label must be refused here, because a seated table without a session
            // compares as an empty name below and would match it.
            if (me.isEmpty() || !isSeated(table.status)) return false;
            return (session ? session->waiterName.trimmed().toLower() : QString()) == me;
        }
    }
    return false;
}

QList<DiningTable> visibleTables(const RestaurantState& state, SectionFilter section, FloorFilter filter,
                                 const FloorViewer& viewer) {
    QList<DiningTable> shown;
    for (const DiningTable& table : state.tables)
        if (matchesSection(table, section) &&
            matchesFilter(table, state.activeSessionFor(table), filter, viewer.waiterLabel))
            shown.append(table);
    return shown;
}

// With tables A and B on session s1, C on s2 and D seated without a session id, the "running" chip
// gives 2 sessions + 1 unlinked = 3.
int countFor(const RestaurantState& state, SectionFilter section, FloorFilter filter, const FloorViewer& viewer) {
    const QList<DiningTable> shown = visibleTables(state, section, filter, viewer);
    if (filter == FloorFilter::all || filter == FloorFilter::available) return static_cast<int>(shown.size());
    // The seated chips count orders: tables merged into one session are one party with one bill,
    // where counting tables made a merged pair two running orders.
    QSet<QString> sessions;
    int unlinked = 0;
    for (const DiningTable& table : shown) {
        if (table.activeSessionId && !table.activeSessionId->isEmpty())
            sessions.insert(*table.activeSessionId);
        else
            ++unlinked;
    }
    return static_cast<int>(sessions.size()) + unlinked;
}

// An empty floor gives false, as does one where either kind is missing.
bool floorHasBothSections(const QList<DiningTable>& tables) {
    const bool inside = std::ranges::any_of(tables, &DiningTable::isIndoor);
    const bool outside = std::ranges::any_of(tables, &DiningTable::isOutdoor);
    return inside && outside;
}

std::optional<QString> tapAction(const DiningTable& table, const TableSession* session) {
    switch (table.status) {
        case TableStatus::available:
        case TableStatus::reserved: return QStringLiteral("start");
        case TableStatus::cleaning: return QStringLiteral("clean");
        case TableStatus::occupied:
        case TableStatus::runningOrder: break;
    }
    // A seated table whose session is not at hand has nothing to resume, so the tap does nothing.
    if (session) return QStringLiteral("resume");
    return std::nullopt;
}

}  // namespace morvane
