/*
 * Shortens a text to a limit counted in UTF-16 units, with one kept for the ellipsis.
 */
#include "core/utils/shown_text.h"

#include <algorithm>

namespace morvane {

QString shownText(const QString& text, qsizetype maxChars) {
    if (text.size() <= maxChars) return text;
    qsizetype kept = std::max<qsizetype>(0, maxChars - 1);
    // A high surrogate last would have lost its partner.
    if (kept > 0 && text[kept - 1].isHighSurrogate()) --kept;
    return text.first(kept) + QChar(0x2026);
}

}  // namespace morvane
