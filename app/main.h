// The app's entry, called by the runner with its main window and the process arguments.
#pragma once

#include <QStringList>

#include <functional>

class QMainWindow;

namespace morvane {

// Fills the runner's main window with the app, or with the reason it could not start.
void appMain(QMainWindow& window, const QStringList& arguments);

// Runs the start steps inside the failure guard: when one throws, the window shows only why
// ("startFailure") and nothing else starts. True when every step ran.
bool runGuarded(QMainWindow& window, const std::function<void()>& steps);

}  // namespace morvane
