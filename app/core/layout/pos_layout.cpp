// Breakpoints read off a widget's window.
#include "core/layout/pos_layout.h"

#include <QWidget>

namespace morvane {

bool PosLayout::isDesktop(const QWidget* widget) {
    return isDesktop(widget->window()->width());
}

bool PosLayout::isWide(const QWidget* widget) {
    return isWide(widget->window()->width());
}

}  // namespace morvane
