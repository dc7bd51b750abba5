/*
 * Wires one set of printing services into the desk outlets and the printer state holder.
 */
#include "features/settings/presentation/printer_pages_shared.h"

#include "core/printer/transport/windows_usb_printer.h"

namespace morvane {

// Members are built in the header's order, so `m_service` exists before `m_bloc` takes it.
PrinterPagesShared::PrinterPagesShared(PrintingServices& printing)
    : m_outlets({.queues = printing.receipts(),
                 .bluetooth = printing.bluetooth(),
                 .portNames = printing.portNames(),
                 .downloadSetup = downloadPrinterSetup}),
      m_service(printing.printer()),
      m_bloc(m_service) {
    m_bloc.add(PrinterStarted{});
}

}  // namespace morvane
