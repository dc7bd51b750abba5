// The app's entry, called by the runner with its main window and the process arguments.
#pragma once

#include <QStringList>

class QMainWindow;

namespace morvane {

// Fills the runner's main window with the app.
void appMain(QMainWindow& window, const QStringList& arguments);

}  // namespace morvane
