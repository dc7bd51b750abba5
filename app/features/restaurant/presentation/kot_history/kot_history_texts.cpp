/*
 * Turns tickets, sessions and tallies into the words and colours that the KOT history shows. The
 * functions keep no state: each works from the values it is given, and the wording goes through
 * t() for the language of the screens. The status to show is worked out in one place,
 * kotShownStatus(), and the ticket's summary line builds on it, whereas the choice of offering
 * actions goes by the ticket's own status. Quantities may be fractions, so sums and differences
 * are rounded to three decimals before they are compared or written.
 */
#include "features/restaurant/presentation/kot_history/kot_history_texts.h"

#include <algorithm>
#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/theme/app_palette.h"
#include "features/kitchen/domain/kds_ticket.h"
#include "features/restaurant/domain/kot_ticket_json.h"

namespace morvane {

namespace {

using C = KotHistoryColors;

// "1 item", "4 items": `one` and `many` are texts of the language files with %1 for the count.
QString counted(double n, const char* one, const char* many) {
    // The form is chosen before the translation, and exactly 1 takes the singular: 0, 0.5 and 2
    // all use `many`.
    return t(QString::fromLatin1(n == 1 ? one : many)).arg(kdsQtyText(n));
}

}  // namespace

KotPrintStatus kotShownStatus(const KotTicket& kot) {
    // A ticket without printer jobs gives false here, so its own status is shown.
    const bool failed = std::any_of(kot.printerJobs.cbegin(), kot.printerJobs.cend(),
                                    [](const KotPrinterJob& job) { return job.printStatus == KotPrintStatus::failed; });
    return failed ? KotPrintStatus::failed : kot.printStatus;
}

QColor kotPrintStatusColor(KotPrintStatus status) {
    switch (status) {
    case KotPrintStatus::pending: return AppPalette::primary();
    case KotPrintStatus::printed: return C::green;
    case KotPrintStatus::failed: return C::red;
    case KotPrintStatus::cancelled: return C::slate;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new status isn't handled.
    return C::slate;
}

QString kotPrepStatusWord(KotPrepStatus status) {
    switch (status) {
    case KotPrepStatus::pending: return t(QStringLiteral("Pending"));
    case KotPrepStatus::preparing: return t(QStringLiteral("Preparing"));
    case KotPrepStatus::ready: return t(QStringLiteral("Ready"));
    case KotPrepStatus::served: return t(QStringLiteral("Served"));
    }
    return {};
}

QColor kotPrepStatusColor(KotPrepStatus status) {
    switch (status) {
    case KotPrepStatus::pending:
    // Shares the colour of pending, just as the summary line counts both as pending.
    case KotPrepStatus::preparing: return AppPalette::primary();
    case KotPrepStatus::ready: return C::green;
    case KotPrepStatus::served: return C::grey;
    }
    return C::grey;
}

QString shownKotPrintStatus(KotPrintStatus status) {
    return t(kotPrintStatusName(status));
}

QString kotHistoryTitle(const KotTicket& kot) {
    // Four is the least width, not a limit: 7 gives "0007" and 12345 stays whole.
    return QStringLiteral("KOT #%1").arg(kot.kotNumber, 4, 10, QLatin1Char('0'));
}

QString kotHistorySubtitle(const KotTicket& kot) {
    double items = 0;
    int ready = 0;
    int pending = 0;
    // `items` adds up units while the two counters count lines: a preparing line of 2 adds 2 items
    // but 1 to pending. A served line adds to the items alone.
    for (const KotTicketLine& line : kot.lines) {
        items += line.quantity;
        if (line.prepStatus == KotPrepStatus::ready) ++ready;
        if (line.prepStatus == KotPrepStatus::pending || line.prepStatus == KotPrepStatus::preparing) ++pending;
    }
    // Whole units add up exactly; weighed ones are summed to the thousandth.
    items = std::round(items * 1000) / 1000;
    QString text = shownTicketStamp(kot.createdAt) + QStringLiteral(" · ") + counted(items, "%1 item", "%1 items") +
                   QStringLiteral(" · ") + shownKotPrintStatus(kotShownStatus(kot));
    if (ready > 0) text += t(QStringLiteral(" · Ready %1")).arg(ready);
    if (pending > 0) text += t(QStringLiteral(" · Pending %1")).arg(pending);
    return text;
}

QString kotHistoryWaiterLine(const TableSession& session) {
    const QString count = counted(session.kots.size(), "%1 ticket", "%1 tickets");
    return session.waiterName.isEmpty() ? count : session.waiterName + QStringLiteral(" · ") + count;
}

QString kotTallyHeading(const KotTallyResult& tally) {
    if (tally.isBalanced()) return t(QStringLiteral("KOT matches order"));
    const int n = tally.mismatchCount();
    return t(n == 1 ? QStringLiteral("%1 mismatch") : QStringLiteral("%1 mismatches")).arg(n);
}

QString kotTallyTotals(const KotTallyResult& tally) {
    // The three texts are put in together, so a percent sign inside the label isn't taken for a
    // placeholder.
    return QStringLiteral("%1 KOT · %2 %3").arg(kdsQtyText(tally.totalKotQty()), kdsQtyText(tally.totalCompareQty()), t(tally.label));
}

QString kotTallyDifference(const KotTallyLine& line) {
    // Without the rounding, 0.3 against 0.1 + 0.2 would leave a tiny remainder and show as a
    // difference instead of "OK".
    const double difference = std::round((line.compareQty - line.kotQty) * 1000) / 1000;
    if (difference == 0) return t(QStringLiteral("OK"));
    // A negative number brings its own minus sign, so only the plus has to be added.
    return difference > 0 ? QStringLiteral("+") + kdsQtyText(difference) : kdsQtyText(difference);
}

bool kotOffersActions(const TableSession& session, const KotTicket& kot) {
    // Reads the ticket's own status: a failed printer job doesn't bring the actions back to a
    // cancelled ticket.
    return session.status == TableSessionStatus::open && kot.printStatus != KotPrintStatus::cancelled;
}

}  // namespace morvane
