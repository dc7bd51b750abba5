// The program's words a Hindi or Marathi screen still writes in Latin letters: its own name,
// brands, taxes and codes known by their letters, a bill number's prefix, the English language's
// short name and keys of the keyboard. The checks for English on screen and in the screens'
// sources each add the names of their own.
#pragma once

#include <QStringList>

namespace morvane::test {

// Longer words before the shorter ones they hold ("Morvane POS" before "Morvane", "GSTIN" before
// "GST"), for a check that takes them out one after another.
const QStringList& wordsKeptInEveryLanguage();

}  // namespace morvane::test
