#include "features/inventory/presentation/widgets/stock_movement_texts.h"


#include "core/i18n/app_language_settings.h"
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
    return t("%1/unit").arg(moneyText(movement.unitCost, 2));
}

QString shownMovementNote(const QString& note) {
    // Every note the program writes whole, as it writes it.
    static const QStringList kWholeNotes = {
        QStringLiteral("POS sale"),
        QStringLiteral("Restock"),
        QStringLiteral("Physical stock correction"),
        QStringLiteral("Voided bill \u2014 stock restored"),
        QStringLiteral("Edited bill \u2014 previous sale reversed"),
        QStringLiteral("Exchange not saved \u2014 stock restored"),
        QStringLiteral("Opening stock on item create"),
        QStringLiteral("Stock set on item"),
        QStringLiteral("Opening stock from CSV import"),
        QStringLiteral("Stock set from CSV import"),
        QStringLiteral("Ingredient recipe"),
    };
    if (kWholeNotes.contains(note)) return t(note);
    // Notes the program begins with its own words and ends with a name, a number or a reason.
    struct Led {
        QString start;
        QString shown;  // with %1 for the rest
    };
    static const Led kLedNotes[] = {
        {QStringLiteral("Ingredient for "), QStringLiteral("Ingredient for %1")},
        {QStringLiteral("Ingredient restored for "), QStringLiteral("Ingredient restored for %1")},
        {QStringLiteral("Ingredient recipe batch "), QStringLiteral("Ingredient recipe batch %1")},
        {QStringLiteral("Preparation batch "), QStringLiteral("Preparation batch %1")},
        {QStringLiteral("Wastage: "), QStringLiteral("Wastage: %1")},
        {QStringLiteral("RETURN "), QStringLiteral("RETURN %1")},
    };
    for (const Led& led : kLedNotes)
        if (note.startsWith(led.start) && note.size() > led.start.size()) return t(led.shown).arg(note.mid(led.start.size()));
    return note;
}

QString shownMovementKind(StockMovementType type) {
    using T = StockMovementType;
    switch (type) {
        case T::stockIn: return t(QStringLiteral("Stock In"));
        case T::stockOut: return t(QStringLiteral("Stock Out"));
        case T::purchase: return t(QStringLiteral("Purchase Entry"));
        case T::adjustment: return t(QStringLiteral("Stock Adjustment"));
        case T::sale: return t(QStringLiteral("Sale"));
        case T::saleVoid: return t(QStringLiteral("Sale Void"));
        case T::saleReturn: return t(QStringLiteral("Sales Return"));
        case T::purchaseReturn: return t(QStringLiteral("Purchase Return"));
        case T::damage: return t(QStringLiteral("Damaged Stock"));
        case T::wastage: return t(QStringLiteral("Wastage"));
        case T::opening: return t(QStringLiteral("Opening Stock"));
        case T::unknown: break;
    }
    return stockMovementTypeLabel(type);
}

QString movementTime(const StockMovement& movement, bool withYear) {
    return withYear ? shownDateTime(movement.createdAt) : shownDayAndTime(movement.createdAt);
}

}  // namespace morvane
