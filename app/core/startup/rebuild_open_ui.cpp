#include "core/startup/rebuild_open_ui.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace morvane {

void rebuildOpenUi() {
    // A window hands the event on to every widget inside it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        QCoreApplication::postEvent(widget, new QEvent(QEvent::LanguageChange));
    }
}

}  // namespace morvane
