// What a screen reader meets on show: the controls that take the focus and speak no name.
#pragma once

#include <QStringList>

class QWidget;

namespace morvane::test {

// "role objectName (class) description" of each focusable, enabled control on show under `root`
// whose accessible interface has no name, or one of glyphs without a letter or digit, after the
// posted events ran. A description alone does not count: a reader speaks it as a hint after the
// name, never in its place.
QStringList namelessControlsOnShow(QWidget& root);

}  // namespace morvane::test
