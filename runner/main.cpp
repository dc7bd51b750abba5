// The program: one copy per data folder and launch profile, then the main window with the app in it.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include "core/accessibility/atspi_call_guard.h"
#include "core/logging/program_log.h"
#include "core/utils/program_folders.h"
#include "core/utils/process_time_zone.h"
#include "features/kitchen/presentation/pages/kds_external_app.h"
#include "host_window.h"
#include "main.h"
#include "platform/single_instance.h"
#include "platform/stop_signals.h"
#include "program_identity.h"
#include "program_options.h"
#include "runner_arguments.h"

using namespace morvane;

namespace {

// Whoever started this copy from a terminal learns why no window of its own comes.
void sayOnTerminal(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}

void showAlreadyOpen() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Morvane POS"),
                    QStringLiteral("This Morvane shortcut is already open.\n\n"
                                   "Use that window, or open a shortcut for a different user."),
                    QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Read before the application object, which would reach for a display.
    QStringList given;
    for (int at = 1; at < argc; ++at) given << QString::fromLocal8Bit(argv[at]);
    if (const ProgramOptions options = ProgramOptions::read(given); options.action != ProgramOptions::Action::start) {
        std::fputs(options.text.toLocal8Bit().constData(),
                   options.action == ProgramOptions::Action::refuse ? stderr : stdout);
        return options.exitStatus();
    }

    // Before the toolkit, whose own start may have something to say; it goes last.
    ProgramLog log({.folder = programStateFolder(),
                    .fileName = ProgramLog::logFileName(readProfileArgument(given), isDisplayLaunch(given))});

    pinProcessTimeZone();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf16(kProgramFolderName));
    applyProgramIdentity();
    AtSpiCallGuard::installWhenActive();
    // Taken over before anything is opened: a signal during the start waits for the event loop.
    StopSignals stopSignals;
    quitOnStopRequests(application, stopSignals);

    const QStringList arguments = QApplication::arguments().mid(1);
    // A display launch runs the kitchen display alone: no data folder, no sign-in, no second-copy
    // guard; everything it shows comes over the counter's loopback server.
    if (isDisplayLaunch(arguments)) {
        KdsExternalApp display(KdsExternalApp::portFromArguments(arguments));
        display.setWindowTitle(QStringLiteral("Morvane Display"));
        display.resize(1280, 720);
        display.show();
        return QApplication::exec();
    }

    const RunnerIdentity identity = RunnerIdentity::forProfile(readProfileArgument(arguments));
    SingleInstance instance(identity.instanceName, userDataFolder(arguments), SingleInstance::defaultFolder());
    switch (instance.claim()) {
        case InstanceClaim::claimed:
            break;
        case InstanceClaim::raisedRunning:
            sayOnTerminal("Morvane POS is already open for this shop and profile: its window was brought to the front.");
            return 0;
        case InstanceClaim::heldWithoutWindow:
            sayOnTerminal("Morvane POS is already open for this shop and profile, and still starting.");
            showAlreadyOpen();
            return 0;
    }

    // Declared before the window: what the app made goes after its pages and before the
    // application object (see RunningApp).
    RunningApp app;
    HostWindow window(identity.windowTitle);
    appMain(app, window, window, arguments);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, &HostWindow::raiseToFront);
    if (!instance.listen()) qWarning("A second copy of this profile will not be able to raise this window");
    // The first frame comes once the event loop runs.
    QTimer::singleShot(0, &window, &HostWindow::showFirstFrame);
    return QApplication::exec();
}
