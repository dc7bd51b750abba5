// How the floor shows a table: its status text and colour, the fill of its compact tile, which
// filter and section chips it passes, and what a plain tap on it does.
#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

struct RestaurantState;

enum class FloorFilter { all, available, running, bill, mine };
enum class SectionFilter { all, indoor, outdoor };

inline constexpr FloorFilter kFloorFilters[] = {FloorFilter::all, FloorFilter::available, FloorFilter::running,
                                                FloorFilter::mine, FloorFilter::bill};  // as the chips stand

// The note that QR seating gives its sessions.
inline const QString kQrMenuNote = QStringLiteral("QR menu");

struct FloorStatusLook {
    QString text;
    QColor color;
    bool operator==(const FloorStatusLook&) const = default;
};

bool isSeated(TableStatus status);  // occupied or running an order: always treated alike
bool isQrSession(const TableSession& session);

// The first of the floor's nine rules that holds decides.
FloorStatusLook floorStatusLook(const DiningTable& table, const TableSession* session);
// The compact tile's own fill, stronger than the card's tint.
QColor floorTileFill(const DiningTable& table, const TableSession* session);

bool matchesSection(const DiningTable& table, SectionFilter section);
// `waiterLabel` is the signed-in user's; "mine" passes nothing without one.
bool matchesFilter(const DiningTable& table, const TableSession* session, FloorFilter filter,
                   const QString& waiterLabel);

// What the floor needs to know of whoever is signed in.
struct FloorViewer {
    QString waiterLabel;  // empty when nobody is signed in
};

// The tables that pass the section and then the filter, in stored order.
QList<DiningTable> visibleTables(const RestaurantState& state, SectionFilter section, FloorFilter filter,
                                 const FloorViewer& viewer);
// Every chip counts within the selected section: "All" and "Available" count tables, the seated
// chips count orders, so tables merged into one session count once.
int countFor(const RestaurantState& state, SectionFilter section, FloorFilter filter, const FloorViewer& viewer);
// The section chips are offered only on a floor with tables both inside and outside.
bool floorHasBothSections(const QList<DiningTable>& tables);

// The action a tap on the table runs, or none.
std::optional<QString> tapAction(const DiningTable& table, const TableSession* session);

}  // namespace morvane
