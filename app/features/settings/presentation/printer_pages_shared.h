// What the printer pages of one run of the program share: the printer desk's outlets and the one
// state holder of the printer pages, made with that run's printing services and gone with them,
// so a second run in the same process never reaches the first run's printers.
#pragma once

#include "core/printer/printing_services.h"
#include "features/settings/data/printer_desk_outlets.h"
#include "features/settings/presentation/bloc/printer_bloc.h"
#include "features/settings/presentation/bloc/printer_bloc_service.h"

namespace morvane {

class PrinterPagesShared final {
public:
    // The state holder is woken at once.
    explicit PrinterPagesShared(PrintingServices& printing);

    DesktopPrinterDeskOutlets& outlets() { return m_outlets; }
    PrinterBloc& bloc() { return m_bloc; }

private:
    DesktopPrinterDeskOutlets m_outlets;
    PrintServiceForBloc m_service;
    PrinterBloc m_bloc;
};

}  // namespace morvane
