// What the printer settings screens ask of the printer state holder.
#pragma once

#include <QString>

#include <optional>
#include <variant>

#include "core/printer/models/printer_device.h"
#include "core/printer/models/printer_paper_size.h"

namespace morvane {

struct PrinterStarted {
    bool operator==(const PrinterStarted&) const = default;
};

struct PrinterRefreshPaired {
    bool bluetoothOnly = false;
    bool usbOnly = false;  // set: only the USB search runs, whatever the other two say
    bool includeUsb = true;
    bool operator==(const PrinterRefreshPaired&) const = default;
};

struct PrinterConnectRequested {
    PrinterDevice device;
    bool save = false;  // make it the counter printer
    bool operator==(const PrinterConnectRequested&) const = default;
};

struct PrinterDisconnectRequested {
    bool operator==(const PrinterDisconnectRequested&) const = default;
};

struct PrinterTestPrintRequested {
    std::optional<QString> text{};
    std::optional<PrinterDevice> device{};  // none: the service's choice, the saved counter printer
    std::optional<QString> printerId{};
    bool operator==(const PrinterTestPrintRequested&) const = default;
};

struct PrinterPaperSizeChanged {
    PrinterPaperSize paper = PrinterPaperSize::mm58;
    bool operator==(const PrinterPaperSizeChanged&) const = default;
};

struct PrinterClearSavedRequested {
    bool operator==(const PrinterClearSavedRequested&) const = default;
};

using PrinterEvent = std::variant<PrinterStarted, PrinterRefreshPaired, PrinterConnectRequested,
                                  PrinterDisconnectRequested, PrinterTestPrintRequested, PrinterPaperSizeChanged,
                                  PrinterClearSavedRequested>;

}  // namespace morvane
