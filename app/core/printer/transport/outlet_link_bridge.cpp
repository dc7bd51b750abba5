/*
 * Keeps one remembered outlet, either a print queue or a serial device, and sends bytes to it.
 * connect() decides the kind from the address and sets the outlet only after a check succeeds;
 * write() reads it to choose between port and spooler. Nothing is held open by this class between
 * calls, so being connected means that an outlet is remembered.
 */
#include "core/printer/transport/outlet_link_bridge.h"

#include <algorithm>

#include "core/printer/platform/raw_spooler.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/platform/serial_port_writer.h"

namespace morvane {

OutletLinkBridge::OutletLinkBridge(RawSpooler& spooler, SerialPortNames& names, SerialPortWriter& port)
    : m_spooler(spooler), m_names(names), m_port(port) {}

QCoro::Task<bool> OutletLinkBridge::connect(QString address) {
    // Forgotten before anything is checked, so a failed attempt leaves no link to the previous
    // printer.
    m_outlet.reset();
    const QString wanted = address.trimmed();
    // An address that reads as a port name is settled here and is not looked up among the queues.
    if (SerialPortNames::normalized(wanted)) {
        const std::optional<QString> device = m_names.deviceFor(wanted);
        if (!device) co_return false;
        const bool opens = co_await m_port.canOpen(*device);
        if (opens) m_outlet = Outlet{.queue = {}, .device = *device};
        co_return opens;
    }
    const QList<WindowsInstalledPrinter> queues = co_await m_spooler.listInstalled();
    // The name must match exactly, case included: " Thermal58 " finds the queue "Thermal58" once
    // trimmed, "thermal58" does not.
    const bool ready = std::any_of(queues.begin(), queues.end(), [&wanted](const WindowsInstalledPrinter& queue) {
        return queue.name == wanted && queue.isAvailable;
    });
    if (ready) m_outlet = Outlet{.queue = wanted, .device = {}};
    co_return ready;
}

QCoro::Task<bool> OutletLinkBridge::disconnect() {
    m_outlet.reset();
    co_return true;
}

QCoro::Task<bool> OutletLinkBridge::isConnected() {
    co_return m_outlet.has_value();
}

QCoro::Task<bool> OutletLinkBridge::write(QByteArray bytes) {
    if (!m_outlet) co_return false;
    // A copy, because connect() or disconnect() may reset `m_outlet` while the write is waiting.
    const Outlet outlet = *m_outlet;
    const QString document = QStringLiteral("Morvane slip");
    const bool written = outlet.queue.isEmpty() ? co_await m_port.write(outlet.device, bytes, kWriteTimeoutMs)
                                                : co_await m_spooler.writeRaw(outlet.queue, bytes, document);
    if (!written) m_outlet.reset();
    co_return written;
}

QCoro::Task<QList<PrinterDevice>> OutletLinkBridge::pairedDevices() {
    const QList<WindowsInstalledPrinter> queues = co_await m_spooler.listInstalled();
    QList<PrinterDevice> devices;
    // The name doubles as the address, so an entry chosen from this list can be handed to
    // connect() as it is.
    for (const WindowsInstalledPrinter& queue : queues) devices.append({.name = queue.name, .address = queue.name});
    co_return devices;
}

}  // namespace morvane
