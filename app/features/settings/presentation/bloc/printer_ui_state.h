// What the printer settings screens show of the print service: its link, the devices the last
// search found, the saved and connected printers, the paper, and the last outcome.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/printer/models/print_job.h"
#include "core/printer/models/printer_device.h"
#include "core/printer/models/printer_link_state.h"
#include "core/printer/models/printer_paper_size.h"

namespace morvane {

struct PrinterUiState {
    PrinterLinkState linkState = PrinterLinkState::idle;
    QList<PrinterDevice> devices{};  // of the last search only
    std::optional<PrinterDevice> saved{};
    std::optional<PrinterDevice> connected{};
    PrinterPaperSize paperSize = PrinterPaperSize::mm58;
    std::optional<QString> lastError{};
    std::optional<QString> message{};  // the last success, in fixed English
    std::optional<PrintJobResult> lastJobResult{};

    bool operator==(const PrinterUiState&) const = default;
};

}  // namespace morvane
