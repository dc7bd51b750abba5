/*
 * Turns a movement's stored figures, kind, note and time into the text the lists show. Direction
 * is judged from the stock before and after, and the sign and the row colour both follow from it.
 * Notes are translated by matching them against the program's own wordings, with the names and
 * numbers inside them kept.
 */
#include "features/inventory/presentation/widgets/stock_movement_texts.h"

#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "features/inventory/domain/stock_movement_notes.h"

namespace morvane {

bool isIncomingMovement(const StockMovement& movement) {
    return movement.newStock - movement.previousStock >= 0;
}

// The sign comes from the stock change and the figure from the stored quantity, so the two are
// independent: a count from 10 to 7 with quantity 3 reads "-3.0".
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

namespace {

// What follows a note's leading words: a name, a number or a reason, which may end, after a " · ",
// with a note of the program's own (a return's ingredient names its credit note so).
QString shownNoteRest(const QString& rest) {
    static const QString kJoint = QStringLiteral(" · ");
    // Splits at the last joint, so "Masala tea · RETURN cn-r-7f3a" keeps "Masala tea · " and sends
    // only "RETURN cn-r-7f3a" back through shownMovementNote. That tail holds no further joint, so
    // the recursion ends there.
    const qsizetype joint = rest.lastIndexOf(kJoint);
    if (joint < 0) return rest;
    return rest.first(joint + kJoint.size()) + shownMovementNote(rest.sliced(joint + kJoint.size()));
}

}  // namespace

// Tries exact matches first, then leading words, where the first entry that fits wins. Something
// must follow the leading words: a bare "Ingredient for " is returned as it stands. The rest is
// passed through %1, so a translation may put the name before its own words.
QString shownMovementNote(const QString& note) {
    for (QStringView whole : movement_notes::kWholeNotes)
        if (note == whole) return t(note);
    for (QStringView words : movement_notes::kLeadingWords)
        if (note.startsWith(words) && note.size() > words.size())
            return t(words.toString() + QStringLiteral("%1")).arg(shownNoteRest(note.sliced(words.size())));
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
    // Reached for the unknown kind, which has no translation of its own here.
    return stockMovementTypeLabel(type);
}

QString movementTime(const StockMovement& movement, bool withYear) {
    return withYear ? shownDateTime(movement.createdAt) : shownDayAndTime(movement.createdAt);
}

}  // namespace morvane
