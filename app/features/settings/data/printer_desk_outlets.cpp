/*
 * Passes the printer desk's calls on to the borrowed queues, Bluetooth and port name objects. The
 * waiting calls are not coroutines themselves: they move their arguments on and return the
 * callee's task. Listing the serial ports is the one piece of work done here, and it is the
 * default for the replaceable listSerial function.
 */
#include "features/settings/data/printer_desk_outlets.h"

#include <QSerialPortInfo>

#include "core/printer/platform/serial_port_names.h"
#include "core/printer/transport/windows_receipt_print.h"

namespace morvane {

QList<SerialDevice> systemSerialDevices() {
    QList<SerialDevice> devices;
    // The old motherboard ports (ttyS*) are listed whether or not anything is plugged in.
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        const QString name = port.portName();
        // USB adapters show up as ttyUSB or ttyACM and bound Bluetooth ports as rfcomm. The prefix
        // decides, so "ttyUSB0" passes and "ttyS0" is skipped.
        if (name.startsWith(QLatin1String("ttyUSB")) || name.startsWith(QLatin1String("ttyACM")) ||
            name.startsWith(QLatin1String("rfcomm")))
            devices.append({port.systemLocation(), port.description()});
    }
    return devices;
}

QCoro::Task<QList<WindowsInstalledPrinter>> DesktopPrinterDeskOutlets::listInstalled() {
    return m_deps.queues.listInstalled();
}

QCoro::Task<bool> DesktopPrinterDeskOutlets::printLines(QStringList lines, std::optional<QString> queue,
                                                        QString documentName, PrinterPaperSize paper) {
    return m_deps.queues.printLines(std::move(lines), std::move(queue), std::move(documentName), paper);
}

QCoro::Task<QList<WindowsBtDevice>> DesktopPrinterDeskOutlets::searchBluetooth() { return m_deps.bluetooth.search(); }

QCoro::Task<std::optional<QString>> DesktopPrinterDeskOutlets::pair(QString address) {
    return m_deps.bluetooth.pair(std::move(address));
}

QCoro::Task<bool> DesktopPrinterDeskOutlets::writeSerial(QString portName, QByteArray bytes) {
    return m_deps.bluetooth.write(std::move(portName), std::move(bytes));
}

QList<SerialDevice> DesktopPrinterDeskOutlets::serialDevices() { return m_deps.listSerial(); }

std::optional<QString> DesktopPrinterDeskOutlets::deviceForPort(const QString& portName) {
    return m_deps.portNames.deviceFor(portName);
}

QString DesktopPrinterDeskOutlets::portForDevice(const QString& device) { return m_deps.portNames.nameFor(device); }

void DesktopPrinterDeskOutlets::assignPort(const QString& portName, const QString& device) {
    m_deps.portNames.assign(portName, device);
}

// Calling an empty std::function would throw, so it is tested first; with no download function set
// the answer is false.
bool DesktopPrinterDeskOutlets::downloadPrinterSetup() { return m_deps.downloadSetup && m_deps.downloadSetup(); }

}  // namespace morvane
