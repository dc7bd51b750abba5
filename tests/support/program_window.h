// The whole program in a 1440 by 900 window of its own, on a shop folder of its own, talking to a
// stand-in back office that the test makes answer: what every test that drives the program as a
// person does stands on.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "core/app_services.h"
#include "core/window/window_channel.h"
#include "main.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/memory_secure_store.h"

namespace morvane::test {

class NoFullScreen final : public WindowChannel {
public:
    bool setFullScreen(bool) override { return false; }
    bool isFullScreen() const override { return false; }
};

// The first shown widget of the type under `root`, named `name` when given, waited for; none
// after the wait.
template <class W>
W* shownChild(QWidget& root, const QString& name = {}, int waitMs = 20'000) {
    W* found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (W* widget : root.findChildren<W*>(name))
                if (widget->isVisible()) {
                    found = widget;
                    return true;
                }
            return false;
        },
        waitMs);
    return shown ? found : nullptr;
}

// Runs an event loop, as the program's own does, until `done` holds (`waitMs` at most); whether it
// does. QTest::qWaitFor deletes what was let go after each of its passes, ahead of the calls
// already posted; here those deletes come in their turn, as in the running program.
bool waitInEventLoop(const std::function<bool()>& done, int waitMs = 20'000);

class ProgramWindow {
public:
    ProgramWindow();
    // Pages the program let go of are deleted while its services still stand: left for a later
    // test's event loop, they would run on a program that is gone.
    ~ProgramWindow();

    // The program started on the shop folder, whatever it holds, and its window shown; its
    // services' time runs on what `timing` names (the computer's clock and timers when none).
    void start(AppTiming timing = {});
    // The program stopped, its screens first, as a closed window stops it, and started again on
    // the same shop folder and secure store.
    void restart(AppTiming timing = {});
    // "Existing shop?", then `username` and `password` on the sign-in page, and sign in.
    void signInWithPassword(const QString& username, const QString& password);

    // The disk the program's box files go through from the next start on; none: the machine's own.
    std::shared_ptr<stowbox::FileSystem> disk;
    KeptAppLook look;  // outlives the program, whose theme restyles the whole application
    FakeBackOffice server;  // outlives the program, which may still be calling it as it stops
    QTemporaryDir home;
    MemorySecureStore store;
    NoFullScreen channel;
    RunningApp app;  // outlives the window, whose screens stand on it
    QMainWindow window;
};

}  // namespace morvane::test
