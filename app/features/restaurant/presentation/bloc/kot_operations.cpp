/*
 * Turns a session's unsent lines into a kitchen ticket and prints its jobs, as coroutines that
 * suspend at each wait. A send flushes the cart, checks the session, draws a token if there is
 * none, has the owner cut the ticket under a deadline and hands it to the print loop; a retry
 * enters that same loop with a filter on job status. Each job's outcome goes back to the owner as
 * an event. Pointers into the owner's state do not survive a wait, and a flag shared with the
 * cutting coroutine tells a late cut that the send has gone.
 */
#include "features/restaurant/presentation/bloc/kot_operations.h"

#include <exception>
#include <memory>
#include <utility>

#include "core/utils/timer_awaits.h"
#include "features/restaurant/presentation/bloc/floor_handlers.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"
#include "features/restaurant/presentation/bloc/restaurant_owner.h"

namespace morvane {

namespace {

// Serves both as the refusal the caller gets and as the print error stored on the late ticket's
// jobs.
const QString kTimedOut = QStringLiteral("KOT timed out");

KotSendResult refusal(QString error) {
    return {.error = std::move(error)};
}

// A ticket that the owner cuts after the send gave up is never printed by it: its jobs are
// marked failed, so the retry offers them and no ticket waits unprinted for a print that never
// comes. The attempt counts stay, as nothing was tried.
void markUnprinted(RestaurantOwner& owner, const RestaurantState& answer, const QString& sessionId, qsizetype held) {
    const TableSession* session = answer.sessionById(sessionId);
    // A list no longer than `held` means the owner cut nothing. With 1 ticket held, a size of 2
    // marks the one at the end.
    if (!session || session->kots.size() <= held) return;
    const KotTicket& ticket = session->kots.last();
    // A ticket without jobs is marked under the same made-up job id that printKotJobs gives it, so
    // both report on one job.
    if (ticket.printerJobs.isEmpty()) {
        owner.add(UpdateKotPrintStatus{sessionId, ticket.id, KotPrintStatus::failed, kTimedOut,
                                       QStringLiteral("legacy-") + ticket.id, 0});
        return;
    }
    for (const KotPrinterJob& job : ticket.printerJobs)
        owner.add(UpdateKotPrintStatus{sessionId, ticket.id, KotPrintStatus::failed, kTimedOut, job.id, job.attemptCount});
}

// The owner's answer to this very send; runs on to its end even when the send gave up on it.
QCoro::Task<RestaurantState> cutTicket(RestaurantOwner& owner, QString sessionId, QString tokenNo, qsizetype held,
                                       std::shared_ptr<bool> gaveUp) {
    // Named: GCC 12 destroys a temporary inside a co_await expression twice.
    RestaurantEvent send = SendKotForSession{sessionId, std::move(tokenNo)};
    // The owner is borrowed across this wait, which can outlast the send, so it must live until
    // the answer comes.
    RestaurantState answer = co_await owner.request(std::move(send));
    // Read only once the answer is in: a send still waiting prints the ticket itself.
    if (*gaveUp) markUnprinted(owner, answer, sessionId, held);
    co_return answer;
}

// Names one try at one job. Job `b` of ticket `7` gives `kot-7-b-a1` before its first try and
// `kot-7-b-a2` after one failure, so a retry does not look like a repeat of the failed try. A
// printed job has no suffix.
QString dedupeKey(const KotTicket& ticket, const KotPrinterJob& job) {
    QString key = QStringLiteral("kot-%1-%2").arg(ticket.id, job.id);
    if (job.printStatus == KotPrintStatus::failed || job.printStatus == KotPrintStatus::pending)
        key += QStringLiteral("-a%1").arg(job.attemptCount + 1);
    return key;
}

}  // namespace

KotSendAnswer kotSendAnswer(const KotSendResult& result) {
    // A missing ticket counts as a refusal even without an error, which keeps the access to `kot`
    // below valid.
    if (result.error || !result.kot) return {.text = result.error.value_or(QStringLiteral("KOT was not created"))};
    const int number = result.kot->kotNumber;
    // Asks for a print as well as no failure: if each job was skipped for want of lines, both
    // counts are 0 and the ticket is told as saved.
    if (result.failed == 0 && result.printed > 0)
        return {.success = true,
                .text = QStringLiteral("KOT #%1 printed (%2 printer%3)")
                            .arg(number)
                            .arg(result.printed)
                            .arg(result.printed == 1 ? QString() : QStringLiteral("s"))};
    if (result.printed == 0) return {.text = QStringLiteral("KOT #%1 saved — printers unavailable (retry later)").arg(number)};
    return {.text = QStringLiteral("KOT #%1: %2 printed, %3 failed — retry from order")
                        .arg(number)
                        .arg(result.printed)
                        .arg(result.failed)};
}

KotOperations::KotOperations(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

// The session id and shop come by value, as the body goes on after suspending, when a caller's
// temporaries are gone.
QCoro::Task<KotSendResult> KotOperations::sendAndPrint(RestaurantOwner& owner, QString sessionId,
                                                       std::optional<Shop> shop) const {
    // The cart's last edits must be in the session before its unsent quantities are read, or they
    // would miss this ticket.
    if (m_deps.flushPendingSave) co_await m_deps.flushPendingSave();
    co_await pauseFor(m_deps.timers, kSettleMs);

    const TableSession* before = owner.state().sessionById(sessionId);
    if (!before) co_return refusal(QStringLiteral("Session not found"));
    // Checked before the token is drawn, so a send with nothing to cut uses up no number of the
    // series.
    if (!before->hasPendingKot()) co_return refusal(QStringLiteral("No new items to send"));
    // The session's first ticket gives the order its token; drawn before the ticket is cut, as
    // the shop's series may have to be asked for it.
    QString token;
    if (before->tokenNo.isEmpty() && m_deps.nextToken) {
        const std::optional<QString> drawn = co_await m_deps.nextToken();
        // A draw that gives nothing does not stop the send; the ticket is requested with an empty
        // token.
        token = drawn.value_or(QString());
    }
    // Looked up again: the floor may have moved on while the token was drawn.
    before = owner.state().sessionById(sessionId);
    if (!before) co_return refusal(QStringLiteral("Session not found"));
    // This count and the last ticket id are noted after the token wait, so a ticket cut meanwhile
    // is not taken for this send's own.
    const qsizetype held = before->kots.size();
    const std::optional<QString> lastKotBefore = owner.state().lastKotId;

    // Shared, because after a timeout the cut still reads the flag when this coroutine's frame is
    // gone.
    const auto gaveUp = std::make_shared<bool>(false);
    QCoro::Task<RestaurantState> cut = cutTicket(owner, sessionId, std::move(token), held, gaveUp);
    std::optional<RestaurantState> answer = co_await withinDeadline(m_deps.timers, kTicketWaitMs, std::move(cut));
    // The flag is set with no wait in between, so a cut that ends later finds it and marks its
    // jobs failed.
    if (!answer) {
        *gaveUp = true;
        co_return refusal(kTimedOut);
    }
    const TableSession* session = answer->sessionById(sessionId);
    if (!session) co_return refusal(QStringLiteral("Session not found"));

    std::optional<KotTicket> ticket;
    // A new ticket shows in a longer list, say 3 after 2, or else in a changed last ticket id,
    // which is then looked up in the session.
    if (session->kots.size() > held) {
        ticket = session->kots.last();
    } else if (answer->lastKotId && answer->lastKotId != lastKotBefore) {
        for (const KotTicket& kot : session->kots)
            if (kot.id == *answer->lastKotId) ticket = kot;
    }
    if (!ticket) {
        // Only this send's own refusal answers it: an error an earlier event left in the state
        // (a table busy at reopen, say) says nothing about this ticket.
        if (answer->lastError == QString::fromLatin1(kNothingNewForKitchen)) co_return refusal(*answer->lastError);
        co_return refusal(QStringLiteral("KOT was not created"));
    }
    const TableSession sent = *session;
    const KotPrintCounts counts = co_await printKotJobs(*ticket, owner, sent, std::move(shop));
    // The ticket is returned as it was cut; the statuses set while printing are in the owner's
    // state.
    co_return KotSendResult{.failed = counts.failed, .kot = ticket, .printed = counts.printed};
}

// Loops over its own copies of ticket and session, so events that change the owner's state between
// jobs do not disturb it. A failed job does not stop the ones after it.
QCoro::Task<KotPrintCounts> KotOperations::printKotJobs(KotTicket ticket, RestaurantOwner& owner, TableSession session,
                                                        std::optional<Shop> shop, bool onlyFailedOrPending) const {
    // The caller's shop wins; with neither that nor a stored one, the shop name stays empty.
    if (!shop && m_deps.storedShop) shop = m_deps.storedShop();
    QList<KotPrinterJob> jobs = ticket.printerJobs;
    // A ticket without jobs gets one for the default printer with all its lines. Its id comes from
    // the ticket's, so a retry names the same job.
    if (jobs.isEmpty())
        jobs.append({.id = QStringLiteral("legacy-") + ticket.id,
                     .printerId = m_deps.printing.defaultKotFallbackId(),
                     .printerName = m_deps.printing.defaultKotFallbackName(),
                     .printerMac = m_deps.printing.defaultKotFallbackMac(),
                     .lines = ticket.lines});
    const QString token = printedToken(session);

    KotPrintCounts counts;
    for (const KotPrinterJob& job : jobs) {
        // Skipped jobs, here and below, send no status and enter neither count, which is how a
        // retry can end with 0 and 0.
        if (onlyFailedOrPending && job.printStatus == KotPrintStatus::printed) continue;
        if (job.lines.isEmpty()) continue;
        KitchenTicketRequest request{
            .guestCount = session.guestCount,
            .ticket = ticket,
            .tableLabel = session.tableLabel,
            .tokenNo = token.isEmpty() ? std::nullopt : std::optional(token),
            .waiterName = session.waiterName,
            .dedupeKey = dedupeKey(ticket, job),
            .linesOverride = job.lines,
            .orderType = session.tableId.isEmpty() ? QStringLiteral("TAKEAWAY") : QStringLiteral("DINE-IN"),
            .printerId = job.printerId,
            .shopName = shop ? shop->name : QString(),
            .stationName = job.printerName,
        };
        PrintJobResult result;
        // A thrown error becomes a failed result, so it is counted and reported like a refused
        // print.
        try {
            result = co_await m_deps.printing.printKitchenTicket(std::move(request));
        } catch (const std::exception& error) {
            result = PrintJobResult::failure(QString::fromUtf8(error.what()), std::nullopt, job.printerId);
        }
        const bool ok = result.succeeded();
        // The count stored is the number the key carried: a job at 0 goes out as `-a1` and is
        // stored with 1. The result's code is kept as the error, its message only where there is
        // no code.
        owner.add(UpdateKotPrintStatus{
            .sessionId = session.id,
            .kotId = ticket.id,
            .status = ok ? KotPrintStatus::printed : KotPrintStatus::failed,
            .error = ok ? std::nullopt : std::optional(result.code.value_or(result.message)),
            .jobId = job.id,
            .attemptCount = job.attemptCount + 1,
        });
        ++(ok ? counts.printed : counts.failed);
    }

    const std::optional<TokenNumberOptions> options = m_deps.tokenOptions ? m_deps.tokenOptions() : std::nullopt;
    // A call in which no job printed gives no slip, which leaves it to a later retry.
    if (options && options->printSeparateSlip && !session.tokenNo.trimmed().isEmpty() && counts.printed >= 1 &&
        !m_deps.printing.sendsToCounterPrinter()) {
        const QString billNo = session.billNo.value_or(QString());
        const Shop slipShop = shop.value_or(Shop{});
        // Made from the session, not the ticket, so later tickets of the order ask for the slip
        // under the same key.
        const QString key = session.id + QStringLiteral("-token");
        try {
            co_await m_deps.printing.printTokenSlip(billNo, slipShop, key, session.tableLabel, session.tokenNo);
        } catch (const std::exception&) {
            // The slip is a courtesy beside the ticket; the ticket's outcome stands.
        }
    }
    co_return counts;
}

QCoro::Task<PrintJobResult> KotOperations::retryPrint(KotTicket ticket, RestaurantOwner& owner, TableSession session,
                                                      std::optional<Shop> shop) const {
    const KotPrintCounts counts = co_await printKotJobs(std::move(ticket), owner, std::move(session), std::move(shop),
                                                        /*onlyFailedOrPending=*/true);
    if (counts.printed > 0 && counts.failed == 0)
        co_return PrintJobResult{.status = PrintJobStatus::dataSent, .message = QStringLiteral("KOT reprinted")};
    // No job was tried: they had all printed before or had no lines.
    if (counts.printed == 0 && counts.failed == 0)
        co_return PrintJobResult::failure(QStringLiteral("Nothing to reprint"), QStringLiteral("failed"));
    if (counts.printed == 0)
        co_return PrintJobResult::failure(QStringLiteral("KOT print failed"), QStringLiteral("failed"));
    // Both counts are above 0 here; jobs printed before this retry are not among them.
    co_return PrintJobResult::failure(
        QStringLiteral("Partial: %1 ok, %2 failed").arg(counts.printed).arg(counts.failed), QStringLiteral("partial"));
}

// Options are read at each call, so a changed setting applies to the next ticket. The slip takes
// the session's token directly and can print while this is empty.
QString KotOperations::printedToken(const TableSession& session) const {
    const std::optional<TokenNumberOptions> options = m_deps.tokenOptions ? m_deps.tokenOptions() : std::nullopt;
    return options && options->showOnKot ? session.tokenNo : QString();
}

}  // namespace morvane
