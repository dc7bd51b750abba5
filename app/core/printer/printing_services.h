// The print service of the running program over this computer's outlets: the print system's
// queues (CUPS), serial ports, and the back office's print relay.
#pragma once

#include <qcoro/qcorotask.h>

#include "core/printer/outbox/print_outbox.h"
#include "core/printer/platform/command_runner.h"
#include "core/printer/platform/cups_raw_spooler.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/printer/platform/serial_port_writer.h"
#include "core/printer/printer_service.h"
#include "core/printer/transport/outlet_link_bridge.h"
#include "core/printer/transport/windows_bluetooth.h"
#include "core/printer/transport/windows_receipt_print.h"
#include "core/printer/transport/windows_usb_printer.h"

namespace morvane {

class BusinessProfileSettings;
class Clock;

// Made once, after the database is open; the clock and the business profile outlive it.
class PrintingServices final {
public:
    PrintingServices(const Clock& clock, const BusinessProfileSettings& profile);
    PrintingServices(const PrintingServices&) = delete;
    PrintingServices& operator=(const PrintingServices&) = delete;

    PrinterService& printer() { return m_printer; }
    // The start of the program's printing: the thermal queue made sure of (12 s at most, the
    // start does not wait for it), then the receipts left in the outbox printed.
    QCoro::Task<> startUp();
    WindowsUsbPrinter& thermalQueue() { return m_thermalQueue; }
    WindowsBluetooth& bluetooth() { return m_bluetooth; }
    WindowsReceiptPrint& receipts() { return m_receipts; }
    SerialPortNames& portNames() { return m_portNames; }

private:
    QCoro::Task<bool> ensureThermalQueue();

    PrinterSettingsStore m_store;
    CupsRawSpooler m_spooler;
    SerialPortNames m_portNames;
    QtSerialPortWriter m_serial;
    QtCommandRunner m_commands;
    OutletLinkBridge m_bridge;
    WindowsReceiptPrint m_receipts;
    WindowsBluetooth m_bluetooth;
    WindowsUsbPrinter m_thermalQueue;
    PrinterService m_printer;
    PrintOutbox m_outbox;
};

}  // namespace morvane
