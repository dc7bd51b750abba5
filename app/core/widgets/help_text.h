// A grey line that explains the part of a form above or beside it, shown as written.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace morvane {

// Plain text, wrapped, in the secondary text colour.
QLabel* helpText(const QString& text, QWidget* parent);

}  // namespace morvane
