// The part of the print service that the printer state holder and the printer editor use, so
// tests can stand a scripted service in for it.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/printer/models/configured_printer.h"
#include "core/printer/models/print_job.h"
#include "core/printer/models/printer_connection_record.h"
#include "core/printer/models/printer_device.h"
#include "core/printer/models/printer_link_state.h"
#include "core/printer/models/printer_paper_size.h"

namespace morvane {

// Declared only, since the adapter below holds just a reference; the full header is needed in the
// .cpp alone.
class PrinterService;

// The state getters answer at once, while searching, connecting, disconnecting and printing return
// tasks to await. PrinterBloc reads the getters again after such a wait, so an implementation
// should have its state up to date by the time a task finishes.
class PrinterBlocService {
public:
    virtual ~PrinterBlocService() = default;

    virtual PrinterLinkState linkState() const = 0;
    virtual std::optional<QString> lastError() const = 0;
    // Separate from savedPrinter(): a plain disconnect ends the connection but keeps the saved
    // choice.
    virtual std::optional<PrinterDevice> connectedDevice() const = 0;
    virtual std::optional<PrinterDevice> savedPrinter() const = 0;
    virtual PrinterPaperSize paperSize() const = 0;
    virtual QList<ConfiguredPrinter> printerProfiles() const = 0;
    virtual QList<PrinterConnectionRecord> connectionHistory() const = 0;

    virtual QCoro::Task<QList<PrinterDevice>> discoverPaired(bool bluetoothOnly, bool includeUsb) = 0;
    // PrinterBloc calls this instead of discoverPaired() when an event asks for USB only, whatever
    // its other flags say.
    virtual QCoro::Task<QList<PrinterDevice>> discoverUsb() = 0;
    // The device is passed by value so that an implementation written as a coroutine owns it
    // across its waits. False means the attempt failed, and PrinterBloc then shows lastError().
    virtual QCoro::Task<bool> connect(PrinterDevice device, bool save) = 0;
    // False keeps the saved printer; true forgets it as well.
    virtual QCoro::Task<> disconnect(bool clearSaved) = 0;
    // Never throws.
    virtual QCoro::Task<PrintJobResult> testPrint(std::optional<QString> printerId, QString text,
                                                  std::optional<PrinterDevice> device) = 0;
    // Not a task, so PrinterBloc can show the new size straight after the call.
    virtual void savePaperSize(PrinterPaperSize paper) = 0;
};

// The program's print service behind that face; `service` outlives it.
class PrintServiceForBloc final : public PrinterBlocService {
public:
    explicit PrintServiceForBloc(PrinterService& service) : m_service(service) {}

    PrinterLinkState linkState() const override;
    std::optional<QString> lastError() const override;
    std::optional<PrinterDevice> connectedDevice() const override;
    std::optional<PrinterDevice> savedPrinter() const override;
    PrinterPaperSize paperSize() const override;
    QList<ConfiguredPrinter> printerProfiles() const override;
    QList<PrinterConnectionRecord> connectionHistory() const override;

    QCoro::Task<QList<PrinterDevice>> discoverPaired(bool bluetoothOnly, bool includeUsb) override;
    QCoro::Task<QList<PrinterDevice>> discoverUsb() override;
    QCoro::Task<bool> connect(PrinterDevice device, bool save) override;
    QCoro::Task<> disconnect(bool clearSaved) override;
    QCoro::Task<PrintJobResult> testPrint(std::optional<QString> printerId, QString text,
                                          std::optional<PrinterDevice> device) override;
    void savePaperSize(PrinterPaperSize paper) override;

private:
    // Borrowed, never deleted here.
    PrinterService& m_service;
};

}  // namespace morvane
