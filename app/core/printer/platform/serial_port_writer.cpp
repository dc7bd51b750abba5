/*
 * Writes bytes to a serial device, or tries whether it opens, on a worker thread. Both ways go
 * through openPort, which checks the kind of file, opens it and asks for the line settings. Each
 * call builds its own QSerialPort inside the worker, so a port is used by one thread alone and is
 * closed by the time the call ends.
 */
#include "core/printer/platform/serial_port_writer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <sys/stat.h>

#include "core/printer/printer_logger.h"

namespace morvane {

namespace {

bool isCharacterDevice(const QString& device) {
    // Follows links, so a link is judged by the device it leads to; a path that does not exist
    // gives an empty text.
    const QString target = QFileInfo(device).canonicalFilePath();
    struct stat status {};
    return !target.isEmpty() && ::stat(QFile::encodeName(target).constData(), &status) == 0 && S_ISCHR(status.st_mode);
}

// The line settings and the handshake lines are asked for and not checked: a port that keeps
// its own settings (a pseudo-terminal, a driver without DTR) still takes the bytes.
bool openPort(QSerialPort& port, const QString& device) {
    if (!isCharacterDevice(device)) return false;
    port.setPortName(device);
    if (!port.open(QIODevice::ReadWrite)) {
        PrinterLogger::e(QStringLiteral("serial port ") + device, port.errorString());
        return false;
    }
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setDataTerminalReady(true);
    port.setRequestToSend(true);
    // Forgets errors left by settings the port refused, since those do not count as failures here.
    port.clearError();
    return true;
}

bool writeAll(const QString& device, const QByteArray& bytes, int timeoutMs) {
    QSerialPort port;
    if (!openPort(port, device)) return false;
    if (port.write(bytes) != bytes.size()) return false;
    // A time-out of -1 would make a deadline that never expires, so negative values become 0, and
    // with 0 the loop below is not entered.
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    // write() only fills the port's buffer; this loop sends it. Each wait gets just the time that
    // remains, so all of them together keep to timeoutMs.
    while (port.bytesToWrite() > 0 && !deadline.hasExpired())
        if (!port.waitForBytesWritten(int(deadline.remainingTime()))) break;
    // Counted before close(), which empties the buffer. With 10 of 500 bytes left, the log says so
    // and the result is false.
    const qint64 left = port.bytesToWrite();
    if (left > 0)
        PrinterLogger::e(QStringLiteral("serial port ") + device,
                         QStringLiteral("%1 of %2 bytes not written in time").arg(left).arg(bytes.size()));
    port.close();
    return left == 0;
}

// Really opens the port, raising DTR and RTS as a print would; it closes when it goes out of
// scope.
bool opens(const QString& device) {
    QSerialPort port;
    return openPort(port, device);
}

}  // namespace

QCoro::Task<bool> QtSerialPortWriter::write(QString device, QByteArray bytes, int timeoutMs) {
    if (bytes.isEmpty()) co_return false;
    QFuture<bool> written = QtConcurrent::run(writeAll, device, bytes, timeoutMs);
    co_return co_await written;
}

QCoro::Task<bool> QtSerialPortWriter::canOpen(QString device) {
    QFuture<bool> opened = QtConcurrent::run(opens, device);
    co_return co_await opened;
}

}  // namespace morvane
