// English found on the program's screens while they are meant to be in Hindi or Marathi: what a
// person reads off them and what a screen reader speaks, with the names that stay as they are
// in every language left out.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace morvane::test {

// Whether `text` holds a word of English once the names kept in every language (the rig's shop,
// items and owner, brands, taxes and codes known by their letters, keys of the keyboard) and
// `alsoKept` are left out.
bool holdsEnglish(QString text, const QStringList& alsoKept = {});

// Every English text on show under `root` just now, each once: labels without their markup,
// buttons, fields (their placeholder while empty), choices of a drop-down, the headers and the
// rows on show of tables and lists, and the name and description each widget gives a screen
// reader.
QStringList englishShown(QWidget& root, const QStringList& alsoKept = {});

}  // namespace morvane::test
