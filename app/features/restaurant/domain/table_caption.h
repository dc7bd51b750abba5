// One display form for whatever label the staff typed for a table (T5, 5, table-5), used
// wherever a table is named: floor cards, slips, the kitchen display, announcements.
#pragma once

#include <QString>

namespace morvane {

// "Table " and the number for a number alone or t/T and a number (leading zeros dropped),
// "Table " and the rest for a label that begins with the word table, else the trimmed label;
// the empty text for a blank label.
QString tableCaption(const QString& label);

// The short form for badges: what follows "Table " in the caption, else the trimmed label.
QString tableDetail(const QString& label);

// The caption as a screen shows it and a slip prints it, in the language of the screens, which
// receipts follow too ("टेबल 5" in Hindi). What is stored or sent keeps tableCaption's English.
QString shownTableCaption(const QString& label);

}  // namespace morvane
