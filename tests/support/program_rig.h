// The whole program in a window of its own, on a shop folder of its own, against the stand-in
// back office, for tests that drive it as a person does: the sign-in of the shop's owner, the
// sync and the back office's bill numbers are scripted; what the program sent is recorded.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <utility>

#include "core/window/window_channel.h"
#include "features/product/domain/product.h"
#include "main.h"
#include "stowbox/binary/value.h"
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

class ProgramRig {
public:
    // The back office's owner, "owner" (id 12) of "Ganesh Stores", a grocery.
    ProgramRig();

    // A shop folder this device has set up before for the owner, with `catalogue` in it and
    // `settings` stored; then the program started on it in a 1440 by 900 window.
    void startOnShop(const QList<Product>& catalogue,
                     const QList<std::pair<std::string, stowbox::Value>>& settings = {});
    // "Existing shop?", the owner's username and password, and sign in.
    void signIn();

    static double storedStock(const QString& productId);

    FakeBackOffice server;
    QTemporaryDir home;
    MemorySecureStore store;
    NoFullScreen channel;
    RunningApp app;  // outlives the window, whose screens stand on it
    QMainWindow window;

private:
    int m_billNumbers = 0;
};

}  // namespace morvane::test
