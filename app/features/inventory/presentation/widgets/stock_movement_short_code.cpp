/*
 * Maps a movement kind to the fixed label drawn in a row's code box. The codes do not pass through
 * t(), so they stay the same in every language.
 */
#include "features/inventory/presentation/widgets/stock_movement_short_code.h"

namespace morvane {

QString stockMovementShortCode(StockMovementType type) {
    // There is no default case, so a compiler that warns about unhandled enum values can point
    // here when a kind is added. The two returns are told apart by their prefix, S-RET and P-RET.
    switch (type) {
        case StockMovementType::stockIn: return QStringLiteral("IN");
        case StockMovementType::stockOut: return QStringLiteral("OUT");
        case StockMovementType::purchase: return QStringLiteral("PURCHASE");
        case StockMovementType::adjustment: return QStringLiteral("ADJUST");
        case StockMovementType::sale: return QStringLiteral("SALE");
        case StockMovementType::saleVoid: return QStringLiteral("VOID");
        case StockMovementType::saleReturn: return QStringLiteral("S-RET");
        case StockMovementType::purchaseReturn: return QStringLiteral("P-RET");
        case StockMovementType::damage: return QStringLiteral("DAMAGE");
        case StockMovementType::wastage: return QStringLiteral("WASTE");
        case StockMovementType::opening: return QStringLiteral("OPEN");
        case StockMovementType::unknown: break;
    }
    return {};
}

}  // namespace morvane
