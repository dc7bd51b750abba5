/*
 * Joins a posting's context to a fixed note text and takes the two apart again at the last context
 * mark, so a note built here gives back its context as long as that does not contain the mark
 * itself.
 */
#include "features/inventory/domain/ingredient_note.h"

#include "features/inventory/domain/stock_movement_notes.h"

namespace morvane {

namespace {

const QString kContextMark = QStringLiteral("|ctx:");

}  // namespace

QString ingredientNote(const QString& context) {
    return movement_notes::kIngredientRecipe.toString() + kContextMark + context;
}

QString contextOfNote(const QString& note) {
    const qsizetype at = note.lastIndexOf(kContextMark);
    return at < 0 ? QString() : note.mid(at + kContextMark.size());
}

QString noteWithoutContext(const QString& note) {
    const qsizetype at = note.lastIndexOf(kContextMark);
    return at < 0 ? note : note.left(at);
}

QString contextForRenamedBill(const QString& context, const QString& from, const QString& to) {
    const qsizetype kindEnd = context.indexOf(u':');
    if (kindEnd < 0 || from.isEmpty()) return context;
    // The colons on both sides make the whole part match, so "B1" does not hit "B10". With "B1" to
    // "B2", "SALE:B1:P7:0.000:2.000" becomes "SALE:B2:P7:0.000:2.000".
    const QString billPart = u':' + from + u':';
    if (context.mid(kindEnd, billPart.size()) != billPart) return context;
    return context.left(kindEnd) + u':' + to + u':' + context.mid(kindEnd + billPart.size());
}

}  // namespace morvane
