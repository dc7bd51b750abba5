/*
 * Sees to it that a thermal print queue exists and that the saved counter printer points at one.
 * ensure() leads: it picks a queue by name, lets installQueue() add one for a USB printer if none
 * fits, lists again, and saves a profile unless the stored one already serves. Device search and
 * queue creation run lpinfo and lpadmin with separate arguments, not through a shell. The only
 * state kept between calls is the note that no USB printer was found. A separate function opens
 * the setup download.
 */
#include "core/printer/transport/windows_usb_printer.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>

#include "core/printer/platform/command_runner.h"
#include "core/printer/printer_logger.h"
#include "core/printer/storage/printer_settings_store.h"
#include "core/printer/transport/thermal_queue_names.h"

namespace morvane {

WindowsUsbPrinter::WindowsUsbPrinter(Dependencies dependencies) : m_deps(dependencies) {}

// Unlike WindowsReceiptPrint::choose, this has no fallback to the default or first queue: an empty
// answer is what makes ensure() add one.
std::optional<QString> WindowsUsbPrinter::pick(const QList<WindowsInstalledPrinter>& queues) {
    return pickThermalQueue(queues);
}

std::optional<QString> WindowsUsbPrinter::firstUsbUri(const QString& lpinfoOutput) {
    static const QRegularExpression kUsb(QStringLiteral("^usb://[!-~]+$"));
    for (const QString& line : lpinfoOutput.split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 2 && kUsb.match(fields[1]).hasMatch()) return fields[1];
    }
    return std::nullopt;
}

// The current id and categories carry over, and a fresh UUID stands in for a missing or empty id.
// The queue name also goes into mac, which ensure() checks for blanks. "XP-80 Thermal" gives mm80;
// "POS58 Printer", or a name with neither number, gives mm58.
ConfiguredPrinter WindowsUsbPrinter::counterProfile(const QString& queue, const std::optional<ConfiguredPrinter>& current) {
    return {.id = current && !current->id.isEmpty() ? current->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
            .name = queue,
            .mac = queue,
            .role = PrinterRole::counter,
            .categories = current ? current->categories : QStringList{},
            .enabled = true,
            .link = QStringLiteral("windows"),
            .paper = queue.toLower().contains(QLatin1String("80")) ? QStringLiteral("mm80") : QStringLiteral("mm58")};
}

QCoro::Task<> WindowsUsbPrinter::installQueue() {
    if (m_noUsbPrinter) co_return;
    const QString lpinfo = QStringLiteral("lpinfo");
    const QStringList listing{QStringLiteral("--include-schemes"), QStringLiteral("usb"), QStringLiteral("-v")};
    const std::optional<CommandOutput> devices = co_await m_deps.commands.run(lpinfo, listing, kCommandTimeoutMs);
    if (!devices) co_return;  // no print system tools, or no answer: tried again next time
    const std::optional<QString> uri = firstUsbUri(QString::fromUtf8(devices->standardOutput));
    if (!uri) {
        // Set only after lpinfo has answered; from then on this object returns before running it
        // again.
        m_noUsbPrinter = true;
        co_return;
    }
    const QString lpadmin = QStringLiteral("lpadmin");
    // The order counts: -E after -p enables the queue and lets it accept jobs, whereas ahead of -p
    // it would ask for encryption. The raw model passes the bytes on unfiltered.
    const QStringList adding{QStringLiteral("-p"), QString::fromLatin1(kQueueName), QStringLiteral("-D"),
                             QStringLiteral("POS58 Printer"), QStringLiteral("-E"), QStringLiteral("-v"), *uri,
                             QStringLiteral("-m"), QStringLiteral("raw")};
    const std::optional<CommandOutput> added = co_await m_deps.commands.run(lpadmin, adding, kCommandTimeoutMs);
    // Logging is enough, because ensure() lists the queues again and stops if none fits.
    if (!added || added->exitCode != 0)
        PrinterLogger::e(QStringLiteral("thermal queue"), QStringLiteral("lpadmin could not add ") + *uri);
}

QCoro::Task<> WindowsUsbPrinter::ensure() {
    try {
        QList<WindowsInstalledPrinter> queues = co_await m_deps.spooler.listInstalled();
        std::optional<QString> picked = pick(queues);
        if (!picked) {
            co_await installQueue();
            // The earlier list was taken before the queue was added and cannot contain it.
            queues = co_await m_deps.spooler.listInstalled();
            picked = pick(queues);
            if (!picked) co_return;
        }
        // The counter printer as saved, switched off or not; else the one of the older single setting.
        const QList<ConfiguredPrinter> saved = m_deps.store.loadProfiles();
        const auto counter = std::find_if(saved.begin(), saved.end(),
                                          [](const ConfiguredPrinter& p) { return p.role == PrinterRole::counter; });
        const std::optional<ConfiguredPrinter> current =
            counter != saved.end() ? std::optional(*counter) : m_deps.store.getCounterPrinter();
        // Past this block come only a missing profile and a queue printer that is switched off or
        // has a blank queue name; the save then enables it with the picked queue.
        if (current) {
            const bool queuePrinter = current->link == QLatin1String("windows");
            if (!queuePrinter) co_return;  // the user chose another road for receipts
            if (current->enabled && !current->mac.trimmed().isEmpty()) co_return;
        }
        m_deps.store.upsertProfile(counterProfile(*picked, current));
    } catch (...) {
        // Exceptions from the spooler, the commands and the store end here, so whoever awaits
        // ensure() sees none.
        PrinterLogger::e(QStringLiteral("thermal queue"), PrinterLogger::currentError());
    }
}

// The answer tells whether the desktop took the address, not whether a download finished.
bool downloadPrinterSetup() {
    return QDesktopServices::openUrl(QUrl(QStringLiteral(MORVANE_WEBSITE_URL "/bill/downloads/MorvanePrinterSetup.exe")));
}

}  // namespace morvane
