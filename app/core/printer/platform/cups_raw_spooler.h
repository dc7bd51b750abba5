// The raw spooler over CUPS: queues of a scheduler, and raw jobs sent to them.
#pragma once

#include "core/printer/platform/raw_spooler.h"

namespace morvane {

// Every CUPS call runs on a worker thread over its own connection, so a slow or absent scheduler
// never holds up the screen.
class CupsRawSpooler final : public RawSpooler {
public:
    // `server` is "host:port" of a scheduler; empty for the user's own (the CUPS_SERVER setting,
    // else the local scheduler).
    explicit CupsRawSpooler(QString server = {});

    QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled() override;
    QCoro::Task<bool> writeRaw(QString queue, QByteArray bytes, QString documentName) override;

private:
    QString m_server;
};

}  // namespace morvane
