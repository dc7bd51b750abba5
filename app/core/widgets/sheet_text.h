// The plain texts that sheets and order screens set: a label at a scale of the font, bold or
// not, and the grey of secondary lines.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace morvane {

// Plain text, never rich: product names and notes come from the shop's own data.
QLabel* sheetText(const QString& text, double scale, bool bold, QWidget* parent);
void makeSecondary(QLabel* label);

}  // namespace morvane
