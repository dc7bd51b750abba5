// What the print service's own printer link is made of: one printer at a time, connected by its
// address, that takes bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/printer/models/printer_device.h"

namespace morvane {

// Calls may throw; the transport above turns every failure into false.
class PrinterLinkBridge {
public:
    virtual ~PrinterLinkBridge() = default;

    virtual QCoro::Task<bool> connect(QString address) = 0;
    virtual QCoro::Task<bool> disconnect() = 0;
    virtual QCoro::Task<bool> isConnected() = 0;
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;
    virtual QCoro::Task<QList<PrinterDevice>> pairedDevices() = 0;
};

}  // namespace morvane
