// Label text laid out in a field's box: wrapped at the box width, a few lines at most with an
// ellipsis, taller line spacing for Indic scripts, which also shrink to fit the box.
#pragma once

#include <QRectF>
#include <QString>

#include "core/printer/label/label_field.h"

class QPainter;

namespace morvane {

// Draws `text` with the field's size, style and alignment inside `box` (pixels, at `scale`
// pixels per millimetre). `bold` overrides the field's weight (captions are never bold).
void drawLabelText(QPainter& painter, const QString& text, const LabelField& field, const QRectF& box, double scale,
                   bool bold, TextAlignMode align);

}  // namespace morvane
