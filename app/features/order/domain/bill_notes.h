// The lines the system adds to a bill's notes: a void, a credit note, an interrupted void, an edit.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {

// The notes with one more line; empty notes become the line alone.
QString withNoteLine(const QString& notes, const QString& line);
// The same, where notes of blanks only count as empty too and give way to the line.
QString withNoteLineOverBlank(const QString& notes, const QString& line);

// The line an edit saved at `at` adds, "Revised 24/12/26 09:41 PM": an edited bill keeps its number,
// and its receipts must not pass for the one the customer was given first.
QString revisionLine(const QDateTime& at);
// Whether the notes carry such a line.
bool isRevised(const QString& notes);

}  // namespace morvane
