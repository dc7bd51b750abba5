/*
 * Sorts a ticket's lines into buckets, one for each printer, and turns each bucket into a job. A
 * line goes to the printer saved for its category, else to the default kitchen printer, else to a
 * bucket without a printer that becomes the fallback job. The buckets stay in a list, so jobs come
 * out in the order their printers were first met.
 */
#include "features/restaurant/data/kot_print_router.h"

#include <QUuid>

#include <algorithm>
#include <optional>
#include <utility>

namespace morvane {

namespace {

// The lines bound for one printer; `printer` is empty only in the fallback bucket.
struct Bucket {
    QString key;
    std::optional<ConfiguredPrinter> printer;
    QList<KotTicketLine> lines;
};

}  // namespace

KotPrintRouter::KotPrintRouter(const PrinterSettingsStore& printers, std::function<QString()> newId)
    : m_printers(printers), m_newId(std::move(newId)) {
    if (!m_newId) m_newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

QList<KotPrinterJob> KotPrintRouter::buildJobs(const QList<KotTicketLine>& lines) const {
    if (lines.isEmpty()) return {};
    // Read once: the default does not change between two lines of one ticket.
    const std::optional<ConfiguredPrinter> fallback = m_printers.defaultKotPrinter();
    QList<Bucket> buckets;
    for (const KotTicketLine& line : lines) {
        std::optional<ConfiguredPrinter> printer = m_printers.kotPrinterForCategory(line.category);
        if (!printer) printer = fallback;
        const QString key = printer ? printer->id : QStringLiteral("__fallback__");
        // A search by key lets lines that reach one printer by different ways, by category or as
        // the default, share one job.
        auto bucket = std::find_if(buckets.begin(), buckets.end(), [&](const Bucket& b) { return b.key == key; });
        // The iterator is taken from the insert, since growing the list can make older ones
        // invalid.
        if (bucket == buckets.end()) bucket = buckets.insert(buckets.end(), Bucket{key, printer, {}});
        bucket->lines.append(line);
    }
    QList<KotPrinterJob> jobs;
    jobs.reserve(buckets.size());
    for (const Bucket& bucket : buckets) {
        jobs.append({.id = m_newId(),
                     .printerId = bucket.printer ? bucket.printer->id : QString::fromLatin1(kFallbackId),
                     .printerName = bucket.printer ? bucket.printer->name : QString::fromLatin1(kFallbackName),
                     .printerMac = bucket.printer ? bucket.printer->mac : QString(),
                     .lines = bucket.lines});
    }
    return jobs;
}

}  // namespace morvane
