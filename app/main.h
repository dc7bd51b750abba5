// The app's entry, called by the runner with its main window and the process arguments.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMainWindow;

namespace morvane {

class SecureStore;
class WindowChannel;

// Fills the runner's main window with the app, or with the reason it could not start. `channel`
// is the window's side of the app's window calls; both outlive the app.
void appMain(QMainWindow& window, WindowChannel& channel, const QStringList& arguments);

// What a start is given besides its window: the process arguments, the secure store and the
// folder the data folder lives in (empty: the user's data folder). All outlive the app.
struct StartSetup {
    QStringList arguments;
    SecureStore& secureStore;
    QString documentsFolder;
};

// The main engine's start order, inside the failure guard. True when every step ran.
bool startApp(QMainWindow& window, WindowChannel& channel, const StartSetup& setup);

// Runs the start steps inside the failure guard: when one throws, the window shows only why
// ("startFailure") and nothing else starts. True when every step ran.
bool runGuarded(QMainWindow& window, const std::function<void()>& steps);

}  // namespace morvane
