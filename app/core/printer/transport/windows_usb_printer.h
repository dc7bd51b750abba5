// A USB thermal printer that needs no setup: a print queue that is a thermal receipt printer is
// found (or made raw on the first USB printer the print system sees) and becomes the counter
// printer, unless the user chose a counter printer already.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/printer/models/configured_printer.h"
#include "core/printer/platform/raw_spooler.h"

namespace morvane {

class CommandRunner;
class PrinterSettingsStore;

class WindowsUsbPrinter final {
public:
    // Print queue names take no blanks; "POS58 Printer" is its description.
    static constexpr const char* kQueueName = "POS58_Printer";
    static constexpr int kCommandTimeoutMs = 20'000;

    struct Dependencies {
        PrinterSettingsStore& store;
        RawSpooler& spooler;
        CommandRunner& commands;
    };

    explicit WindowsUsbPrinter(Dependencies dependencies);  // everything borrowed outlives it

    // Never fails. A counter printer the user chose stands: a usable queue printer, and any
    // printer of another link (a serial "btcom" one above all), are never replaced.
    QCoro::Task<> ensure();

    // The raw queue on the first USB printer the print system lists, when there is one. Once it
    // found none, later calls of this process ask no more, so no print waits on it again.
    QCoro::Task<> installQueue();

    static std::optional<QString> pick(const QList<WindowsInstalledPrinter>& queues);
    // The first "usb://" device of `lpinfo -v`; none without one.
    static std::optional<QString> firstUsbUri(const QString& lpinfoOutput);
    // The counter profile for the queue, keeping the id and categories of the current one.
    static ConfiguredPrinter counterProfile(const QString& queue, const std::optional<ConfiguredPrinter>& current);

private:
    Dependencies m_deps;
    bool m_noUsbPrinter = false;  // the print system listed no USB printer in this process
};

// Opens the download page of the printer setup program in the browser; whether it could. The
// setup program itself is a Windows one, so on this desktop it is only offered, never started.
bool downloadPrinterSetup();

}  // namespace morvane
