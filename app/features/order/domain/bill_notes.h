// The lines the system adds to a bill's notes: a void, a credit note, an interrupted void.
#pragma once

#include <QString>

namespace morvane {

// The notes with one more line; empty notes become the line alone.
QString withNoteLine(const QString& notes, const QString& line);
// The same, where notes of blanks only count as empty too and give way to the line.
QString withNoteLineOverBlank(const QString& notes, const QString& line);

}  // namespace morvane
