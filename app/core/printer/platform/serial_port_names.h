// Which device each printer port name ("COM7") stands for on this computer: the name a saved
// printer keeps, and the device the user chose for it (/dev/rfcomm0, /dev/ttyUSB0).
#pragma once

#include <QString>

#include <optional>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Kept under "serial_port_names_v1" in the box "settings" as a JSON object of name → device.
// Readers never fail; writers let box errors through.
class SerialPortNames final {
public:
    explicit SerialPortNames(stowbox::Box<stowbox::Value> settings);

    // "COM" and the digits in capitals for " com7 "; none for anything else ("COM", "COMX", "7").
    static std::optional<QString> normalized(const QString& portName);

    std::optional<QString> deviceFor(const QString& portName) const;
    // The name the device already has, else the lowest free "COM" number, stored.
    QString nameFor(const QString& device);
    void assign(const QString& portName, const QString& device);

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
