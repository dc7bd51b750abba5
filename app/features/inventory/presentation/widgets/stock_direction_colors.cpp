/*
 * Colours a movement by whether its stock ended at or above where it began, whatever its kind.
 */
#include "features/inventory/presentation/widgets/stock_direction_colors.h"

#include "features/inventory/presentation/widgets/stock_movement_texts.h"

namespace morvane {

QColor stockDirectionColor(const StockMovement& movement) {
    return QColor::fromRgba(isIncomingMovement(movement) ? kStockInColor : kStockOutColor);
}

}  // namespace morvane
