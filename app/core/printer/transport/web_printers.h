// The two browser outlets the printer settings screens ask about; a desktop program has neither.
#pragma once

#include <QByteArray>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class WebSerialPrinter final {
public:
    WebSerialPrinter() = delete;
    // "web_printer_mode" in the box "settings" is "serial".
    static bool useThermal(const stowbox::Box<stowbox::Value>& settings);
};

class WebBluetoothPrinter final {
public:
    WebBluetoothPrinter() = delete;
    // Always throws std::logic_error "Bluetooth is not available in this browser".
    [[noreturn]] static void write(const QByteArray& bytes);
};

}  // namespace morvane
