// How the stock lists write a movement: its direction, amounts and time, one way on every list.
#pragma once

#include <QString>

#include "features/inventory/domain/stock_movement.h"

namespace morvane {

// Stock that stayed or rose counts as incoming, so a count that lowered the stock is outgoing.
bool isIncomingMovement(const StockMovement& movement);
// "+5.0" or "-3.0".
QString movementSignedQuantity(const StockMovement& movement);
// "10.0 → 7.0".
QString movementStockChange(const StockMovement& movement);
// "₹12.50/unit"; empty when the movement has no unit cost.
QString movementUnitCost(const StockMovement& movement);
// The kind's label in the screens' language ("Stock In"); the stored records keep the English one.
QString shownMovementKind(StockMovementType type);
// A note the program wrote on a movement ("POS sale", "Ingredient for Masala tea") in the screens'
// language; a note a person typed reads as typed. The records keep the English the program wrote,
// which the returns and the recipe poster find their movements by.
QString shownMovementNote(const QString& note);
// "05 Mar, 02:30 PM", or with the year "05 Mar 2026, 02:30 PM"; English whatever the language.
QString movementTime(const StockMovement& movement, bool withYear);

}  // namespace morvane
