// The state of the print service's one printer link, shown on the printer settings screens.
#pragma once

namespace morvane {

// In this order. A state has no text of its own: the message given with it goes to the
// service's last error.
enum class PrinterLinkState {
    idle,
    discovering,
    connecting,
    ready,
    printing,
    completed,
    connectionFailed,
    connectionLost,
    reconnecting,
    printFailed,
};

}  // namespace morvane
