// The note of an ingredient movement that the recipe poster makes: "Ingredient recipe|ctx:" and
// the posting's context, whose second part is the bill ("SALE:B1:P7:0.000:2.000",
// "REV:B1:P7:2.000:0.000:<sale id>"). The poster finds its own movements again by that context.
#pragma once

#include <QString>

namespace morvane {

QString ingredientNote(const QString& context);
// The context a note names, whole; empty when it names none.
QString contextOfNote(const QString& note);
// The note as a person reads it: what comes before its context, or the whole note.
QString noteWithoutContext(const QString& note);
// The context with its bill part `from` replaced by `to`; any other context unchanged.
QString contextForRenamedBill(const QString& context, const QString& from, const QString& to);

}  // namespace morvane
