// A print service for the printer state holder and editor that exists only in the test: what it
// answers is scripted, what it was asked is kept, and a search can be held open.
#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

#include "features/settings/presentation/bloc/printer_bloc_service.h"

namespace morvane::test {

// Answers print service calls from plain fields a test sets, and keeps what it was asked as short
// lines of text in `calls`. The getters read the same fields that `connect`, `disconnect` and
// `savePaperSize` change, so a test can script a starting state or follow the one that earlier
// calls left behind. Discovery and test prints leave that state alone. Each call is written down
// before its outcome is decided, so a failed or throwing connection is still on record.
class FakePrinterBlocService final : public PrinterBlocService {
public:
    PrinterLinkState link = PrinterLinkState::idle;
    std::optional<QString> error;
    std::optional<PrinterDevice> connected;
    std::optional<PrinterDevice> saved;
    PrinterPaperSize paper = PrinterPaperSize::mm58;
    QList<ConfiguredPrinter> profiles;
    QList<PrinterConnectionRecord> history;

    QList<PrinterDevice> paired;          // what discoverPaired answers
    QList<PrinterDevice> usb;             // what discoverUsb answers
    bool connectWorks = true;
    bool throwOnConnect = false;
    PrintJobResult testResult;
    QStringList calls;                    // "paired bt=0 usb=1", "usb", "connect name save=1", …

    PrinterLinkState linkState() const override { return link; }
    std::optional<QString> lastError() const override { return error; }
    std::optional<PrinterDevice> connectedDevice() const override { return connected; }
    std::optional<PrinterDevice> savedPrinter() const override { return saved; }
    PrinterPaperSize paperSize() const override { return paper; }
    QList<ConfiguredPrinter> printerProfiles() const override { return profiles; }
    QList<PrinterConnectionRecord> connectionHistory() const override { return history; }

    QCoro::Task<QList<PrinterDevice>> discoverPaired(bool bluetoothOnly, bool includeUsb) override {
        calls << QStringLiteral("paired bt=%1 usb=%2").arg(int(bluetoothOnly)).arg(int(includeUsb));
        // The list is copied first because co_return may move from what it is given; a second
        // search must find the scripted printers still there.
        QList<PrinterDevice> found = paired;
        co_return found;
    }
    QCoro::Task<QList<PrinterDevice>> discoverUsb() override {
        calls << QStringLiteral("usb");
        QList<PrinterDevice> found = usb;
        co_return found;
    }
    QCoro::Task<bool> connect(PrinterDevice device, bool save) override {
        calls << QStringLiteral("connect %1 save=%2").arg(device.name).arg(int(save));
        // Thrown after the call is recorded but before any state changes, so link, error and saved
        // printer stay as they were. The exception is kept in the task and reaches the caller when
        // it awaits.
        if (throwOnConnect) throw std::runtime_error("link broke");
        if (connectWorks) {
            link = PrinterLinkState::ready;
            connected = device;
            error.reset();
            if (save) saved = device;
        } else {
            // A refused connection changes only the link state and the error text; a printer
            // connected or saved earlier stays in its field.
            link = PrinterLinkState::connectionFailed;
            error = QStringLiteral("Could not connect to ") + device.name;
        }
        co_return connectWorks;
    }
    QCoro::Task<> disconnect(bool clearSaved) override {
        calls << QStringLiteral("disconnect clear=%1").arg(int(clearSaved));
        link = PrinterLinkState::idle;
        connected.reset();
        if (clearSaved) saved.reset();
        co_return;
    }
    QCoro::Task<PrintJobResult> testPrint(std::optional<QString> printerId, QString text,
                                          std::optional<PrinterDevice> device) override {
        // An absent printer id or device is written as "-", so a test print with neither reads
        // "test id=- text=Hi device=-".
        calls << QStringLiteral("test id=%1 text=%2 device=%3")
                     .arg(printerId.value_or(QStringLiteral("-")), text,
                          device ? device->name : QStringLiteral("-"));
        PrintJobResult result = testResult;
        co_return result;
    }
    void savePaperSize(PrinterPaperSize size) override {
        calls << QStringLiteral("paper ") + paperSizeName(size);
        paper = size;
    }
};

}  // namespace morvane::test
