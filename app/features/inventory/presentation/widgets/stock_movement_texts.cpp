#include "features/inventory/presentation/widgets/stock_movement_texts.h"


#include "core/i18n/shown_time.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"

namespace morvane {

bool isIncomingMovement(const StockMovement& movement) {
    return movement.newStock - movement.previousStock >= 0;
}

QString movementSignedQuantity(const StockMovement& movement) {
    return (isIncomingMovement(movement) ? QStringLiteral("+") : QStringLiteral("-")) +
           shortestNumberText(movement.quantity);
}

QString movementStockChange(const StockMovement& movement) {
    return shortestNumberText(movement.previousStock) + QStringLiteral(" → ") + shortestNumberText(movement.newStock);
}

QString movementUnitCost(const StockMovement& movement) {
    if (!(movement.unitCost > 0)) return {};
    return moneyText(movement.unitCost, 2) + QStringLiteral("/unit");
}

QString movementTime(const StockMovement& movement, bool withYear) {
    return withYear ? shownDateTime(movement.createdAt) : shownDayAndTime(movement.createdAt);
}

}  // namespace morvane
