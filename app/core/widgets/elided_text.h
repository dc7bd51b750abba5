// Text cut to a number of lines of a width, the last line ending in an ellipsis when cut.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace morvane {

// Wraps at word boundaries (inside a word when it must); never more than `maxLines` lines.
// Qt::ElideNone cuts the text after the last line instead of eliding it.
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines,
                        Qt::TextElideMode mode = Qt::ElideRight);

}  // namespace morvane
