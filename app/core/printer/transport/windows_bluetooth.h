// The serial-port outlet of a paired Bluetooth printer (its RFCOMM port, or any serial printer),
// and the search and pairing that find such printers and the ports bound to them, through BlueZ.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace morvane {

class CommandRunner;
class SerialPortNames;
class SerialPortWriter;
class TimerSource;

struct WindowsBtDevice {
    QString name{};     // "|" read as a blank, trimmed; never empty
    QString address{};  // 12 upper-case hex digits, no separators
    QString com{};      // the port name bound to it ("COM3"), or empty

    bool operator==(const WindowsBtDevice&) const = default;
};

// Keeps no state of its own. A saved printer names its port "COM" and a number; the port names
// say which device that is. The helper scripts are plain text of this file, written into a
// private folder for each run, and every run and write has a time-out.
class WindowsBluetooth final {
public:
    static constexpr int kWriteTimeoutMs = 15'000;
    static constexpr int kSearchTimeoutMs = 30'000;
    static constexpr int kPairTimeoutMs = 60'000;
    static constexpr int kPortListTimeoutMs = 10'000;

    struct Dependencies {
        SerialPortWriter& port;
        SerialPortNames& names;
        CommandRunner& commands;
        TimerSource& timers;
    };

    explicit WindowsBluetooth(Dependencies dependencies);  // everything borrowed outlives it

    // False without writing for a name that is not "COM" and digits, an unknown port or no bytes.
    QCoro::Task<bool> write(QString portName, QByteArray bytes);
    // Devices nearby and paired, in the order BlueZ lists them; computers, phones and audio
    // devices left out. Empty without BlueZ or a radio.
    QCoro::Task<QList<WindowsBtDevice>> search();
    // Pairs the device and waits (8 polls a second apart) for a port bound to it; its name, or none.
    QCoro::Task<std::optional<QString>> pair(QString address);

    // Script output, one record a line, fields split at "|":
    //   D|name|address|class of device in decimal      a device found
    //   C|address|device path                          a serial port bound to that address
    // The ports by address (a later line wins).
    static QMap<QString, QString> parsePorts(const QString& output);
    // The kept devices, each with the device path of its port (empty without one).
    static QList<WindowsBtDevice> parseSearch(const QString& output);

private:
    QCoro::Task<QMap<QString, QString>> boundPorts();

    Dependencies m_deps;
};

}  // namespace morvane
