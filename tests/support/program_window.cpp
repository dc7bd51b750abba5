/*
 * Starts, restarts and signs in to the whole program in a test's window. The ASSERT checks leave
 * just the method they stand in, so after a failure the calling test still goes on.
 */
#include "tests/support/program_window.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/widgets/primary_button.h"
#include "tests/support/widget_application.h"

namespace morvane::test {

bool waitInEventLoop(const std::function<bool()>& done, int waitMs) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    // The condition is checked every 5 ms and needs no signal of its own; the single shot ends the
    // loop at the limit. Asking once more at the end tells the two apart.
    poll.start(5);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

ProgramWindow::ProgramWindow() {
    needApplication();
    server.becomeBackOffice();
    window.resize(1440, 900);
}

ProgramWindow::~ProgramWindow() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProgramWindow::start(AppTiming timing) {
    ASSERT_TRUE(startApp(app, window, channel, {.arguments = {}, .secureStore = store, .documentsFolder = home.path(),
                                                .disk = disk, .timing = timing}));
    window.show();
}

void ProgramWindow::restart(AppTiming timing) {
    window.hide();
    // Taking the central widget hands its ownership to this method, so it is deleted here. The
    // pending deletes are then carried out before the services stop, as screens may still use
    // them.
    delete window.takeCentralWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.stop();
    start(timing);
}

// Returns right after the click, without waiting for the back office's answer, so a test has to
// wait for the page it expects next.
void ProgramWindow::signInWithPassword(const QString& username, const QString& password) {
    QPushButton* existingShop = shownChild<QPushButton>(window, QStringLiteral("waSignIn"));
    ASSERT_NE(existingShop, nullptr) << "no welcome page";
    existingShop->click();
    QLineEdit* usernameField = shownChild<QLineEdit>(window, QStringLiteral("loginUsername"));
    ASSERT_NE(usernameField, nullptr) << "no sign-in page";
    QTest::keyClicks(usernameField, username);
    QTest::keyClicks(shownChild<QLineEdit>(window, QStringLiteral("loginPassword")), password);
    PrimaryButton* submit = shownChild<PrimaryButton>(window, QStringLiteral("loginSubmit"));
    ASSERT_NE(submit, nullptr);
    submit->button()->click();
}

}  // namespace morvane::test
