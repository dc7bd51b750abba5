// The printer desk's outlets as the test scripts them: queues, Bluetooth printers, serial devices
// and whether prints get through; every slip, pairing and port given out is kept.
#pragma once

#include <QMap>

#include <stdexcept>

#include "features/settings/data/printer_desk_outlets.h"

namespace morvane::test {

// Stands in for the queues, Bluetooth search, pairing and serial ports behind the printer desk.
// The test fills the scripted fields first, and the calls answer from them while adding to the
// lists and counters it reads afterwards. Slips and serial writes are kept even when `printsWork`
// is false, so what was tried can be checked apart from whether it succeeded. The port map is both
// script and result, since looking up a port for a device can add one.
class FakePrinterDeskOutlets final : public PrinterDeskOutlets {
public:
    struct Slip {
        QStringList lines;
        std::optional<QString> queue;
        QString document;
    };
    struct SerialWrite {
        QString port;
        QByteArray bytes;
    };

    QList<WindowsInstalledPrinter> queues;
    QList<WindowsBtDevice> bluetooth;
    bool searchThrows = false;
    std::optional<QString> pairedPort;  // what pairing answers
    QList<SerialDevice> serial;
    QMap<QString, QString> ports;       // port name → device
    bool printsWork = true;
    bool setupStarts = true;

    QList<Slip> slips;
    QList<SerialWrite> serialWrites;
    QStringList pairings;
    int listings = 0;
    int searches = 0;

    QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled() override {
        ++listings;
        QList<WindowsInstalledPrinter> listed = queues;
        co_return listed;
    }
    QCoro::Task<bool> printLines(QStringList lines, std::optional<QString> queue, QString documentName,
                                 PrinterPaperSize) override {
        slips.append({lines, queue, documentName});
        co_return printsWork;
    }
    QCoro::Task<QList<WindowsBtDevice>> searchBluetooth() override {
        ++searches;
        // The search is counted before it throws, so a failed search still shows in `searches`.
        if (searchThrows) throw std::runtime_error("no radio");
        QList<WindowsBtDevice> found = bluetooth;
        co_return found;
    }
    QCoro::Task<std::optional<QString>> pair(QString address) override {
        pairings << address;
        std::optional<QString> port = pairedPort;
        co_return port;
    }
    QCoro::Task<bool> writeSerial(QString portName, QByteArray bytes) override {
        serialWrites.append({portName, bytes});
        co_return printsWork;
    }
    QList<SerialDevice> serialDevices() override { return serial; }
    std::optional<QString> deviceForPort(const QString& portName) override {
        // Asking first keeps an unknown port apart from a port mapped to an empty device name, as
        // `value` gives an empty string for a missing key.
        if (!ports.contains(portName)) return std::nullopt;
        return ports.value(portName);
    }
    QString portForDevice(const QString& device) override {
        // A device that already has a port keeps it, so asking twice adds nothing. Otherwise the
        // name comes from the size of the map: starting empty, the first device gets COM1 and the
        // second COM2.
        for (auto it = ports.cbegin(); it != ports.cend(); ++it)
            if (it.value() == device) return it.key();
        const QString name = QStringLiteral("COM%1").arg(ports.size() + 1);
        ports.insert(name, device);
        return name;
    }
    void assignPort(const QString& portName, const QString& device) override { ports.insert(portName, device); }
    bool downloadPrinterSetup() override { return setupStarts; }
};

}  // namespace morvane::test
