// What the printer desk reaches of this computer: the print system's queues, serial ports and
// the Bluetooth printers bound to them, the names ("COM3") saved printers keep for those ports,
// and the printer setup download. Tests stand in a scripted one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/printer/models/printer_paper_size.h"
#include "core/printer/platform/raw_spooler.h"
#include "core/printer/transport/windows_bluetooth.h"

namespace morvane {

class SerialPortNames;
class WindowsReceiptPrint;

struct SerialDevice {
    QString path;         // "/dev/ttyUSB0"
    QString description;  // what the system says it is; may be empty
    bool operator==(const SerialDevice&) const = default;
};

// The waiting calls never block the screen's thread and never throw, except the Bluetooth
// search, which may.
class PrinterDeskOutlets {
public:
    virtual ~PrinterDeskOutlets() = default;

    virtual QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled() = 0;
    // A slip on the queue, or on the queue the outlet picks without one.
    virtual QCoro::Task<bool> printLines(QStringList lines, std::optional<QString> queue, QString documentName,
                                         PrinterPaperSize paper) = 0;
    virtual QCoro::Task<QList<WindowsBtDevice>> searchBluetooth() = 0;
    // The port name bound to the device once paired, or none.
    virtual QCoro::Task<std::optional<QString>> pair(QString address) = 0;
    virtual QCoro::Task<bool> writeSerial(QString portName, QByteArray bytes) = 0;

    virtual QList<SerialDevice> serialDevices() = 0;
    virtual std::optional<QString> deviceForPort(const QString& portName) = 0;
    // The device's port name, a new one stored when it has none.
    virtual QString portForDevice(const QString& device) = 0;
    virtual void assignPort(const QString& portName, const QString& device) = 0;

    virtual bool downloadPrinterSetup() = 0;
};

// The serial devices a printer may sit on: USB serial adapters and bound Bluetooth ports.
QList<SerialDevice> systemSerialDevices();

// The program's outlets; everything borrowed outlives it.
class DesktopPrinterDeskOutlets final : public PrinterDeskOutlets {
public:
    struct Dependencies {
        WindowsReceiptPrint& queues;
        WindowsBluetooth& bluetooth;
        SerialPortNames& portNames;
        std::function<QList<SerialDevice>()> listSerial = systemSerialDevices;
        std::function<bool()> downloadSetup;
    };

    explicit DesktopPrinterDeskOutlets(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

    QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled() override;
    QCoro::Task<bool> printLines(QStringList lines, std::optional<QString> queue, QString documentName,
                                 PrinterPaperSize paper) override;
    QCoro::Task<QList<WindowsBtDevice>> searchBluetooth() override;
    QCoro::Task<std::optional<QString>> pair(QString address) override;
    QCoro::Task<bool> writeSerial(QString portName, QByteArray bytes) override;
    QList<SerialDevice> serialDevices() override;
    std::optional<QString> deviceForPort(const QString& portName) override;
    QString portForDevice(const QString& device) override;
    void assignPort(const QString& portName, const QString& device) override;
    bool downloadPrinterSetup() override;

private:
    Dependencies m_deps;
};

}  // namespace morvane
