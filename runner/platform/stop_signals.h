// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, Ctrl+C, a closed terminal) as a request to
// stop, taken on the event loop: the signal handler only writes the signal's number into a pipe,
// which the loop reads, so the program stops through its own quit path, with its boxes closed as
// after its window's close, and nothing unsafe runs inside the handler.
#pragma once

#include <QObject>

class QGuiApplication;
class QSocketNotifier;

namespace morvane {

class StopSignals final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StopSignals)

public:
    // Takes the three signals over for the process; one at a time. Needs the application object.
    explicit StopSignals(QObject* parent = nullptr);
    // Gives the signals back to their default action.
    ~StopSignals() override;

signals:
    // On the event loop, once per signal received.
    void stopRequested(int signal);

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};  // read end, write end (the handler's)
    QSocketNotifier* m_notifier = nullptr;
};

// The program's quit path for a stop it did not ask for: a stop signal, or the desktop session's
// end, which asks the program to commit its data. Either leaves the event loop, after which the
// window and then the app go in their usual order and the engine closes every box.
void quitOnStopRequests(QGuiApplication& application, StopSignals& stops);

}  // namespace morvane
