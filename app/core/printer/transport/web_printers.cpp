/*
 * Decides from saved settings whether receipts go to the serial outlet, and refuses every
 * Bluetooth write with an exception.
 */
#include "core/printer/transport/web_printers.h"

#include <stdexcept>

#include "core/sync/setting_reads.h"

namespace morvane {

bool WebSerialPrinter::useThermal(const stowbox::Box<stowbox::Value>& settings) {
    try {
        const std::optional<stowbox::Value> mode = settings.get("web_printer_mode");
        return mode && mode->tryAs<std::string>() && *mode->tryAs<std::string>() == "serial";
    } catch (...) {
        // A settings read that throws counts as "not serial".
        return false;
    }
}

void WebBluetoothPrinter::write(const QByteArray&) {
    throw std::logic_error("Bluetooth is not available in this browser");
}

}  // namespace morvane
