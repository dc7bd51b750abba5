// What the floor offers for one table: the rows of its detail sheet, in order, and the buttons at
// the foot of its card. Each carries the action key that the floor's action handler performs.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/auth/staff_role.h"
#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

enum class SheetActionIcon {
    play, event, replay, history, close, checkCircle, playCircle, addToCart, meetingRoom, grill, receipt,
    pauseCircle, swap, merge, split, person, note, remove
};

struct SheetAction {
    QString id;     // the action key
    QString label;
    std::optional<QString> hint{};
    SheetActionIcon icon = SheetActionIcon::play;
    bool primary = false;  // the main action of the sheet
    bool danger = false;   // a destructive action
    bool operator==(const SheetAction&) const = default;
};

struct FloorActionContext {
    StaffRole role = StaffRole::owner;
    bool waiterBillingOn = true;
    const TableSession* latestBilled = nullptr;  // the table's latest billed session, if any
    bool operator==(const FloorActionContext&) const = default;
};

// Waiters bill only while the shop lets them.
bool mayBill(const FloorActionContext& context);

QList<SheetAction> sheetActionsFor(const DiningTable& table, const TableSession* session,
                                   const FloorActionContext& context);

struct CardButton {
    QString label;
    QString action;
    bool operator==(const CardButton&) const = default;
};

// The filled primary button, and the red outlined one beside it when there is one.
struct CardButtons {
    CardButton primary;
    std::optional<CardButton> secondary{};
    bool operator==(const CardButtons&) const = default;
};

CardButtons cardButtonsFor(const DiningTable& table, bool hasItems, const FloorActionContext& context);

}  // namespace morvane
