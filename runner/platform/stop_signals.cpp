#include "platform/stop_signals.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace morvane {

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_handlerPipe = -1;  // the write end the handler writes to; -1 while no StopSignals stands

// Only async-signal-safe calls: one write of one byte, errno left as it was.
extern "C" void writeSignalToPipe(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_handlerPipe, &number, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A read or write of the program's own, cut by the signal, carries on.
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (g_handlerPipe != -1) throw std::logic_error("StopSignals: one at a time");
    // Non-blocking both ways: a handler never waits on a full pipe, the loop never on an empty one.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("StopSignals: no pipe");
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);
    g_handlerPipe = m_pipe[1];
    setHandler(writeSignalToPipe);
}

StopSignals::~StopSignals() {
    setHandler(SIG_DFL);
    g_handlerPipe = -1;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void StopSignals::readPipe() {
    unsigned char numbers[16];
    for (;;) {
        const ssize_t read = ::read(m_pipe[0], numbers, sizeof numbers);
        if (read <= 0) return;
        for (ssize_t at = 0; at < read; ++at) emit stopRequested(numbers[at]);
    }
}

void quitOnStopRequests(QGuiApplication& application, StopSignals& stops) {
    QObject::connect(&stops, &StopSignals::stopRequested, &application, [](int signal) {
        qInfo("Stopping on signal %d: the shop's data is closed first.", signal);
        // exit, not quit: no window is asked whether it may close, and every event loop, a
        // dialog's among them, ends.
        QCoreApplication::exit(0);
    });
    // The session ends: the counter closes its shop as at a signal, once the manager's call is
    // answered.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application, [](QSessionManager&) {
        QTimer::singleShot(0, qApp, [] {
            qInfo("The desktop session ends: the shop's data is closed.");
            QCoreApplication::exit(0);
        });
    });
}

}  // namespace morvane
