// The colours of stock going in and out on the stock lists: teal and deep orange, both dark
// enough to read at 4.5:1 on white.
#pragma once

#include <QColor>

#include "features/inventory/domain/stock_movement.h"

namespace morvane {

inline constexpr QRgb kStockInColor = 0xFF00796B;
inline constexpr QRgb kStockOutColor = 0xFFBF360C;

QColor stockDirectionColor(const StockMovement& movement);

}  // namespace morvane
