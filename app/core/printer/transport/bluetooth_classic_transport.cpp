/*
 * Wraps a bridge whose calls may throw, so that callers get plain answers: each operation awaits
 * the bridge inside a try block, logs what was thrown and answers false or an empty list.
 * Connecting does more: it closes the old link, then races the new one against a deadline, with a
 * busy flag held from start to end.
 */
#include "core/printer/transport/bluetooth_classic_transport.h"

#include "core/printer/printer_logger.h"
#include "core/printer/transport/printer_link_bridge.h"
#include "core/utils/timer_awaits.h"

namespace morvane {

BluetoothClassicTransport::BluetoothClassicTransport(PrinterLinkBridge& bridge, TimerSource& timers)
    : m_bridge(bridge), m_timers(timers) {}

QCoro::Task<bool> BluetoothClassicTransport::connect(QString address) {
    // The flag is tested and set with no wait in between, so a second call arriving while the
    // first one is suspended finds it set and is turned away.
    if (m_busy) co_return false;
    m_busy = true;
    bool connected = false;
    try {
        // This inner block keeps a failed close away from the outer handler, which would skip the
        // connection attempt.
        try {
            co_await m_bridge.disconnect();
        } catch (...) {
            // A stale link that will not close does not stop a new one.
        }
        QCoro::Task<std::optional<bool>> connecting = withinDeadline(m_timers, kConnectTimeoutMs, m_bridge.connect(address));
        const std::optional<bool> answer = co_await std::move(connecting);
        // An empty answer means the deadline of 12,000 ms passed first; it is logged here and
        // becomes false. A plain false from the bridge is passed on without a log line.
        if (!answer) PrinterLogger::e(QStringLiteral("connect timeout"), address);
        connected = answer.value_or(false);
    } catch (...) {
        PrinterLogger::e(QStringLiteral("connect failed"), PrinterLogger::currentError());
    }
    // Reached after success, time-out and exception alike, since the handlers above swallow what
    // is thrown. A path that skipped it would make every later connect() answer false.
    m_busy = false;
    co_return connected;
}

QCoro::Task<bool> BluetoothClassicTransport::disconnect() {
    try {
        co_return co_await m_bridge.disconnect();
    } catch (...) {
        PrinterLogger::e(QStringLiteral("disconnect failed"), PrinterLogger::currentError());
    }
    co_return false;
}

QCoro::Task<bool> BluetoothClassicTransport::writeBytes(QByteArray bytes) {
    // Empty input is refused before the bridge is asked, and without a log line.
    if (bytes.isEmpty()) co_return false;
    try {
        co_return co_await m_bridge.write(bytes);
    } catch (...) {
        PrinterLogger::e(QStringLiteral("writeBytes failed"), PrinterLogger::currentError());
    }
    co_return false;
}

QCoro::Task<bool> BluetoothClassicTransport::writeBytesRaw(QByteArray bytes) {
    co_return co_await writeBytes(bytes);
}

QCoro::Task<bool> BluetoothClassicTransport::isSocketConnected() {
    try {
        co_return co_await m_bridge.isConnected();
    } catch (...) {
        PrinterLogger::e(QStringLiteral("connectionStatus failed"), PrinterLogger::currentError());
    }
    co_return false;
}

QCoro::Task<QList<PrinterDevice>> BluetoothClassicTransport::bondedDevices() {
    QList<PrinterDevice> devices;
    try {
        const QList<PrinterDevice> paired = co_await m_bridge.pairedDevices();
        for (const PrinterDevice& device : paired) {
            const QString address = device.address.trimmed();
            if (address.isEmpty()) continue;
            const QString name = device.name.trimmed();
            devices.append({.name = name.isEmpty() ? QStringLiteral("Unknown") : name, .address = address});
        }
    } catch (...) {
        PrinterLogger::e(QStringLiteral("pairedBluetooths failed"), PrinterLogger::currentError());
        // Drops entries gathered before the failure, so a caller gets the full list or an empty
        // one, not a part.
        devices.clear();
    }
    co_return devices;
}

}  // namespace morvane
