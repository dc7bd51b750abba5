// The system's print queues, as the spooler outlet uses them: listing them and handing one of
// them a job of raw printer bytes, passed to the printer unchanged.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace morvane {

// One installed print queue.
struct WindowsInstalledPrinter {
    QString name{};            // trimmed; never empty in a list the spooler gives
    bool isDefault = false;    // the user's default queue
    bool isAvailable = true;   // ready for jobs: not stopped, accepting jobs

    bool operator==(const WindowsInstalledPrinter&) const = default;
};

// Calls never block the UI thread and never throw: a failure is an empty list or false.
class RawSpooler {
public:
    virtual ~RawSpooler() = default;

    // In the system's order.
    virtual QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled() = 0;
    // One job of `bytes` under `documentName`; true only when the queue took every byte. Empty
    // bytes or a blank queue name give false without asking the system.
    virtual QCoro::Task<bool> writeRaw(QString queue, QByteArray bytes, QString documentName) = 0;
};

}  // namespace morvane
