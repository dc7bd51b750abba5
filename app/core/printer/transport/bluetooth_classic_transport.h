// The print service's printer link over the platform's bridge: one connection at a time, a
// time-out on connecting, and every failure an answer of false.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/printer/models/printer_device.h"

namespace morvane {

class PrinterLinkBridge;
class TimerSource;

// No operation throws; failures are logged and answer false or an empty list.
class BluetoothClassicTransport final {
public:
    static constexpr int kConnectTimeoutMs = 12'000;

    BluetoothClassicTransport(PrinterLinkBridge& bridge, TimerSource& timers);  // both borrowed

    bool busy() const { return m_busy; }

    // False at once while another connection is being made.
    QCoro::Task<bool> connect(QString address);
    QCoro::Task<bool> disconnect();
    QCoro::Task<bool> writeBytes(QByteArray bytes);     // false for no bytes
    QCoro::Task<bool> writeBytesRaw(QByteArray bytes);  // the same, for label pages
    QCoro::Task<bool> isSocketConnected();
    // Trimmed names ("Unknown" when blank) and addresses; devices without an address dropped.
    QCoro::Task<QList<PrinterDevice>> bondedDevices();

private:
    PrinterLinkBridge& m_bridge;
    TimerSource& m_timers;
    bool m_busy = false;  // a connection is being made
};

}  // namespace morvane
