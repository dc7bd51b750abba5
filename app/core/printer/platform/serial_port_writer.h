// Printer bytes written to a serial device: a Bluetooth printer's RFCOMM port or a USB serial
// adapter.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace morvane {

// Calls never block the UI thread and never throw.
class SerialPortWriter {
public:
    virtual ~SerialPortWriter() = default;

    // Opens `device` at 9600 baud, 8 data bits, no parity, one stop bit, raises DTR and RTS,
    // writes the bytes and closes it. True only when every byte went out within `timeoutMs`:
    // a write cut short is a failure.
    virtual QCoro::Task<bool> write(QString device, QByteArray bytes, int timeoutMs) = 0;
    // Whether the device opens now, for a printer link that checks before it prints.
    virtual QCoro::Task<bool> canOpen(QString device) = 0;
};

// Over QSerialPort, each call on a worker thread. Only character devices are opened, so a
// mapping that names an ordinary file never has printer bytes written into it.
class QtSerialPortWriter final : public SerialPortWriter {
public:
    QCoro::Task<bool> write(QString device, QByteArray bytes, int timeoutMs) override;
    QCoro::Task<bool> canOpen(QString device) override;
};

}  // namespace morvane
