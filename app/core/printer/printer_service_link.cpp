// The print service's one printer link: getting it ready, connecting, releasing and discovery.
#include "core/printer/printer_service.h"

#include "core/printer/printer_logger.h"
#include "core/printer/transport/android_usb_printer.h"
#include "core/printer/transport/bluetooth_access.h"
#include "core/utils/timer_awaits.h"

namespace morvane {

namespace {

// Opens, probes and closes the single printer link and reports each step through setState. The
// address decides the outlet: USB addresses go to AndroidUsbPrinter, the rest to m_transport.
// ensureReady reuses the open link when it belongs to the wanted device, otherwise it calls
// connect up to twice. connect makes one attempt behind the m_connecting guard and records
// m_connectedDevice only once the new link has been probed. Releasing and raw sending go by that
// device, so it is cleared when its link is closed.
bool sameAddress(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Without an error the old m_lastError stays, so a plain state change does not wipe a text that a
// request still has to report. connect and the discoveries reset it themselves.
void PrinterService::setState(PrinterLinkState state, std::optional<QString> error) {
    m_linkState = state;
    if (error) m_lastError = std::move(error);
    emit changed();
}

// The transport is asked without an address and answers for whatever socket it holds, which is why
// ensureReady compares the address with m_connectedDevice first.
QCoro::Task<bool> PrinterService::linkOpen(QString address) {
    if (AndroidUsbPrinter::isUsbMac(address)) co_return AndroidUsbPrinter::isConnected();
    co_return co_await m_transport.isSocketConnected();
}

QCoro::Task<> PrinterService::releaseLink(std::optional<QString> address) {
    if (address && AndroidUsbPrinter::isUsbMac(*address)) {
        AndroidUsbPrinter::disconnect();
        co_return;
    }
    co_await m_transport.disconnect();
}

std::optional<PrinterDevice> PrinterService::counterDevice() const {
    if (const std::optional<ConfiguredPrinter> counter = m_deps.store.getCounterPrinter()) return counter->device();
    return m_deps.store.getSavedPrinter();
}

// Without a given device the choice falls to the one last asked for, then the connected one, then
// the saved one.
QCoro::Task<bool> PrinterService::ensureReady(std::optional<PrinterDevice> given) {
    std::optional<PrinterDevice> device = given;
    if (!device) device = m_currentDevice;
    if (!device) device = m_connectedDevice;
    if (!device) device = m_deps.store.getSavedPrinter();

    if (device && m_connectedDevice && sameAddress(m_connectedDevice->address, device->address) &&
        co_await linkOpen(device->address)) {
        // The link can be open while the state says otherwise: a discovery ends in idle and leaves
        // m_connectedDevice alone.
        if (m_linkState != PrinterLinkState::ready) setState(PrinterLinkState::ready);
        co_return true;
    }
    if (!device) {
        setState(PrinterLinkState::idle, QStringLiteral("No printer selected. Choose a printer first."));
        co_return false;
    }
    if (m_connectedDevice && !sameAddress(m_connectedDevice->address, device->address)) {
        try {
            const std::optional<QString> old = m_connectedDevice->address;
            co_await releaseLink(old);
        } catch (...) {
            // Whatever the old link does now, the new printer is tried.
        }
        // Also reached when the release threw, so a broken old link cannot keep its claim on the
        // new attempt.
        m_connectedDevice.reset();
        co_await pauseFor(m_deps.timers, 400);
    }
    // A device named by the caller is used without becoming the saved printer; one found by the
    // fallbacks is saved once it connects.
    const bool save = !given.has_value();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        setState(PrinterLinkState::reconnecting,
                 QStringLiteral("Connecting to %1 (%2/2)…").arg(device->name).arg(attempt));
        if (co_await connect(*device, save)) co_return true;
        // The pause follows the second failure too: 500 ms, then 1000 ms, so an unreachable
        // printer costs at least 1.5 s before the answer.
        co_await pauseFor(m_deps.timers, attempt * 500);
    }
    setState(PrinterLinkState::connectionFailed, QStringLiteral("Unable to connect to ") + device->name);
    co_return false;
}

// A second call during an attempt gets false at once and changes no state. Past the guard, every
// way out has to clear m_connecting, through fail, the success path or the catch; left set, it
// would turn down each later connect.
QCoro::Task<bool> PrinterService::connect(PrinterDevice device, bool save) {
    if (m_connecting) co_return false;
    m_connecting = true;
    const auto fail = [this](const QString& message) {
        setState(PrinterLinkState::connectionFailed, message);
        m_connecting = false;
        return false;
    };
    try {
        // Set before the outcome is known, so a later ensureReady without a device tries this
        // printer again even after a failure.
        m_currentDevice = device;
        m_lastError.reset();
        setState(PrinterLinkState::connecting);
        const bool usb = device.isUsb();
        if (!usb) {
            const BluetoothAccessIssue issue = co_await BluetoothAccess::ensureReady();
            if (issue != BluetoothAccessIssue::ready) co_return fail(BluetoothAccess::texts(issue).linkMessage);
        }
        // Serves direct calls: after ensureReady the other printer is already released and this is
        // skipped.
        if (m_connectedDevice && !sameAddress(m_connectedDevice->address, device.address)) {
            try {
                const std::optional<QString> old = m_connectedDevice->address;
            co_await releaseLink(old);
            } catch (...) {
            }
            m_connectedDevice.reset();
            co_await pauseFor(m_deps.timers, 350);
        }
        bool connected = false;
        if (usb) {
            // The other outlet is closed first, so the two do not hold a link side by side.
            co_await m_transport.disconnect();
            connected = AndroidUsbPrinter::connect(device.address);
        } else {
            AndroidUsbPrinter::disconnect();
            connected = co_await m_transport.connect(device.address);
        }
        if (!connected) {
            m_connectedDevice.reset();
            co_return fail(usb ? QStringLiteral("Allow USB access, keep the cable plugged in, then try ") + device.name +
                                     QStringLiteral(" again")
                               : QStringLiteral("Could not connect to ") + device.name);
        }
        co_await pauseFor(m_deps.timers, 200);
        // A connect that reported success must still be open after the pause; otherwise the
        // half-open link is released and the attempt counts as failed.
        if (!co_await linkOpen(device.address)) {
            const std::optional<QString> address = device.address;
            co_await releaseLink(address);
            m_connectedDevice.reset();
            co_return fail(QStringLiteral("Printer connected but not ready"));
        }
        // Comes before the registry writes: if one of them throws, the open link still has its
        // device on record and the next ensureReady can reuse it.
        m_connectedDevice = device;
        if (!usb) m_deps.store.rememberConnection(device);
        if (save) m_deps.store.savePrinter(device);
        setState(PrinterLinkState::ready);
        m_connecting = false;
        co_return true;
    } catch (...) {
        m_connecting = false;
        throw;
    }
}

QCoro::Task<> PrinterService::disconnect(bool clearSaved) {
    const std::optional<QString> address =
        m_connectedDevice ? std::optional(m_connectedDevice->address) : std::nullopt;
    co_await releaseLink(address);
    m_connectedDevice.reset();
    if (clearSaved) {
        m_deps.store.clearPrinter();
        // The current device goes as well, because ensureReady falls back to it before it looks at
        // the saved printer.
        m_currentDevice.reset();
    }
    setState(PrinterLinkState::idle);
}

QCoro::Task<QList<PrinterDevice>> PrinterService::discoverPaired(bool reportIssues, bool includeUsb) {
    m_lastError.reset();
    setState(PrinterLinkState::discovering);
    QList<PrinterDevice> devices = includeUsb ? AndroidUsbPrinter::list() : QList<PrinterDevice>{};
    try {
        // A quiet search stops here when Bluetooth is off and still returns the USB printers found
        // so far.
        if (!reportIssues && !co_await BluetoothAccess::isEnabled()) {
            setState(PrinterLinkState::idle);
            co_return devices;
        }
        const BluetoothAccessIssue issue = co_await BluetoothAccess::ensureReady();
        if (issue == BluetoothAccessIssue::ready) {
            const QList<PrinterDevice> paired = co_await m_transport.bondedDevices();
            for (const PrinterDevice& device : paired)
                if (!device.isUsb()) devices.append(device);
            setState(PrinterLinkState::idle);
            co_return devices;
        }
        // A Bluetooth problem becomes an error only when the caller wants to hear of it and no USB
        // printer was found; otherwise the list is the answer.
        if (reportIssues && devices.isEmpty())
            setState(PrinterLinkState::connectionFailed, BluetoothAccess::texts(issue).linkMessage);
        else
            setState(PrinterLinkState::idle);
        co_return devices;
    } catch (...) {
        const QString error = PrinterLogger::currentError();
        PrinterLogger::e(QStringLiteral("discoverPaired"), error);
        if (reportIssues && devices.isEmpty()) {
            setState(PrinterLinkState::connectionFailed, error);
            co_return QList<PrinterDevice>{};
        }
        setState(PrinterLinkState::idle);
    }
    co_return devices;
}

QCoro::Task<QList<PrinterDevice>> PrinterService::discoverUsb() {
    m_lastError.reset();
    setState(PrinterLinkState::discovering);
    QList<PrinterDevice> devices = AndroidUsbPrinter::list();
    setState(PrinterLinkState::idle);
    co_return devices;
}

// The outlet follows the connected device, not an address from the caller, so ensureReady must
// have succeeded first.
QCoro::Task<bool> PrinterService::sendRaw(QByteArray bytes) {
    if (m_connectedDevice && AndroidUsbPrinter::isUsbMac(m_connectedDevice->address))
        co_return AndroidUsbPrinter::write(bytes);
    co_return co_await m_transport.writeBytesRaw(bytes);
}

}  // namespace morvane
