// Texts from outside (a server, a file) set into a line the user reads, cut to what a toast or a
// status line can show.
#pragma once

#include <QString>

namespace morvane {

// `text` when it has at most `maxChars` characters; else its first `maxChars` - 1, never half of
// a surrogate pair, and "…".
QString shownText(const QString& text, qsizetype maxChars);

}  // namespace morvane
