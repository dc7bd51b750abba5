// The floor's drawing helpers: plain-text labels in a colour and size, and tints of a status colour.
#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace morvane {

// Never read as rich text: table labels, waiter names and notes come from the staff.
QLabel* floorLabel(const QString& text, QWidget* parent, const QColor& color, double scale = 1.0, bool bold = false);
// `color` laid over white at `share` (0.10 is a light wash of it).
QColor tint(const QColor& color, double share);

}  // namespace morvane
