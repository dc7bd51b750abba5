// The printer link on this desktop: the counter printer's own outlet, a print queue named by
// its address or the serial port of a port name ("COM7"), so token slips, day-end slips, test
// pages and labels print where the receipts do.
#pragma once

#include <optional>

#include "core/printer/transport/printer_link_bridge.h"

namespace morvane {

class RawSpooler;
class SerialPortNames;
class SerialPortWriter;

class OutletLinkBridge final : public PrinterLinkBridge {
public:
    static constexpr int kWriteTimeoutMs = 15'000;

    OutletLinkBridge(RawSpooler& spooler, SerialPortNames& names, SerialPortWriter& port);  // all borrowed

    // A port name connects when its device opens; any other address when a print queue of that
    // name is installed and takes jobs.
    QCoro::Task<bool> connect(QString address) override;
    QCoro::Task<bool> disconnect() override;
    QCoro::Task<bool> isConnected() override;
    // A failed write drops the link, so the next try connects afresh.
    QCoro::Task<bool> write(QByteArray bytes) override;
    // Every print queue, named by itself.
    QCoro::Task<QList<PrinterDevice>> pairedDevices() override;

private:
    struct Outlet {
        QString queue;   // empty for a serial port
        QString device;  // the serial device, for a port name
    };

    RawSpooler& m_spooler;
    SerialPortNames& m_names;
    SerialPortWriter& m_port;
    std::optional<Outlet> m_outlet;
};

}  // namespace morvane
