// What a screen reader meets on show: the controls that take the focus and say nothing.
#pragma once

#include <QStringList>

class QWidget;

namespace morvane::test {

// "role objectName (class)" of each focusable, enabled control on show under `root` whose
// accessible interface has neither a name nor a description, after the posted events ran.
QStringList namelessControlsOnShow(QWidget& root);

}  // namespace morvane::test
