// The print service's job queue: token slips, the day-end slip and the test page printed one
// after the other over the printer link, their dedupe rule, and label copies over the same link.
#include "core/printer/printer_service.h"

#include <QDateTime>
#include <QUuid>

#include "core/printer/printer_logger.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/transport/android_usb_printer.h"
#include "core/utils/clock.h"
#include "core/utils/timer_awaits.h"

namespace morvane {

namespace {

// Prints slips and test pages through a first-in, first-out queue over the printer link. queueSlip
// turns away a recent repeat, readies the link, composes the bytes and hands them to
// enqueueAndWait, which leaves a waiter under the job's id and starts pumpQueue. A single pump
// takes the jobs in turn, runJob gives each two rounds, and the result settles the waiter.
// m_history follows a job by its id through every status. Label copies share the link but bypass
// the queue, its history and its retries.
constexpr std::int64_t kDedupeWindowUs = 8'000'000;
// The 41st job pushes the oldest entry out of the history; the queue itself has no such limit.
constexpr qsizetype kHistoryLimit = 40;

// The last link error serves as both message and code. Without one the fallback is the message and
// the code stays empty.
PrintJobResult linkNotReady(const std::optional<QString>& lastError, std::optional<QString> printerId,
                            const char* fallback) {
    const QString message = lastError.value_or(QString::fromLatin1(fallback));
    return PrintJobResult::failure(message, lastError, std::move(printerId));
}

}  // namespace


// The exception text is kept in m_lastError because the callers build their failure from it
// through linkNotReady.
QCoro::Task<bool> PrinterService::readyForRequest(std::optional<PrinterDevice> device) {
    try {
        co_return co_await ensureReady(device);
    } catch (...) {
        const QString error = PrinterLogger::currentError();
        PrinterLogger::e(QStringLiteral("printer link"), error);
        m_lastError = error;
    }
    co_return false;
}

bool PrinterService::wouldDuplicate(const QString& key) {
    const std::int64_t now = m_deps.clock.nowUs();
    // Expired keys are dropped at each check, so the table does not grow with every slip of the
    // day. An entry exactly 8 s old still blocks; it goes once it is older than that.
    m_dedupe.removeIf([now](const auto& entry) { return now - entry.value() > kDedupeWindowUs; });
    return m_dedupe.contains(key);
}

void PrinterService::markDedupe(const QString& key) {
    m_dedupe.insert(key, m_deps.clock.nowUs());
}

// The order matters: the repeat check comes before the link is touched, and the bytes are composed
// only when the printer is ready. A null printerId or mac is allowed and leaves the choice of
// printer to runJob.
QCoro::Task<PrintJobResult> PrinterService::queueSlip(QString key, std::function<QByteArray()> compose) {
    if (wouldDuplicate(key))
        co_return PrintJobResult::failure(QStringLiteral("Duplicate print blocked"), QStringLiteral("duplicate"));
    const std::optional<ConfiguredPrinter> counter = m_deps.store.getCounterPrinter();
    const std::optional<PrinterDevice> device = counterDevice();
    if (!co_await readyForRequest(device)) co_return linkNotReady(m_lastError, std::nullopt, "Printer not ready");
    QByteArray bytes;
    try {
        bytes = compose();
    } catch (...) {
        PrinterLogger::e(QStringLiteral("slip"), PrinterLogger::currentError());
        co_return PrintJobResult::failure(QStringLiteral("Print failed"), QStringLiteral("compose"));
    }
    const std::optional<QString> printerId = counter ? std::optional(counter->id) : std::nullopt;
    const std::optional<QString> mac = device ? std::optional(device->address) : std::nullopt;
    const PrintJobResult result = co_await enqueueAndWait(bytes, key, PrintJobKind::receipt, printerId, mac);
    // Marked after the print and only on success, so the eight seconds run from the finished print
    // and a failed slip can be tried again at once.
    if (result.succeeded()) markDedupe(key);
    co_return result;
}

QCoro::Task<PrintJobResult> PrinterService::printTokenSlip(QString billNo, Shop shop, QString sourceId,
                                                           QString tableLabel, QString tokenNo) {
    const QString token = tokenNo.trimmed();
    if (token.isEmpty()) co_return PrintJobResult::failure(QStringLiteral("No token"), QStringLiteral("no_token"));
    // Source "s1" with token "7" gives "token-s1-7"; without a source the token stands in for it,
    // "token-7-7". The bill number and table are not part of the key, so changing only those still
    // counts as the same slip.
    const QString key = QStringLiteral("token-") + (sourceId.isEmpty() ? token : sourceId) + QLatin1Char('-') + token;
    const PrinterPaperSize paper = m_deps.store.getPaperSize();
    // Named: GCC 12 destroys a temporary inside a co_await expression twice.
    const std::function<QByteArray()> compose = [=] {
        return ReceiptComposer(paper).composeTokenSlip(billNo, shop.name, tableLabel, token);
    };
    co_return co_await queueSlip(key, compose);
}

QCoro::Task<PrintJobResult> PrinterService::printPlainLines(QStringList lines) {
    if (lines.isEmpty()) co_return PrintJobResult::failure(QStringLiteral("Nothing to print"), QStringLiteral("empty"));
    // The key carries the whole minute, not the lines: at 1'700'000'040'000 ms it ends in
    // 28333334. Two different slips in the same minute share a key and meet the eight-second rule,
    // while two on either side of a minute change do not.
    const QString key = QStringLiteral("plain-day-end-") + QString::number(m_deps.clock.nowMs() / 60'000);
    const PrinterPaperSize paper = m_deps.store.getPaperSize();
    const std::function<QByteArray()> compose = [=] { return ReceiptComposer(paper).composePlain(lines); };
    co_return co_await queueSlip(key, compose);
}

// printerId does not pick the printer: without a device the saved printer is used. The id only
// labels the result and, in runJob, names the device in messages.
QCoro::Task<PrintJobResult> PrinterService::testPrint(std::optional<QString> printerId, QString text,
                                                      std::optional<PrinterDevice> device) {
    if (!device) device = m_deps.store.getSavedPrinter();
    if (!co_await readyForRequest(device)) co_return linkNotReady(m_lastError, printerId, "Printer not ready");
    QByteArray bytes;
    try {
        bytes = ReceiptComposer(m_deps.store.getPaperSize())
                    .composeTestPrint(text, m_deps.receiptSettings(), QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()));
    } catch (...) {
        PrinterLogger::e(QStringLiteral("test page"), PrinterLogger::currentError());
        co_return PrintJobResult::failure(QStringLiteral("Print failed"), QStringLiteral("compose"), printerId);
    }
    // The time makes the key, and no repeat check is made here, so test pages can be printed one
    // after another.
    const QString key = QStringLiteral("test-") + QString::number(m_deps.clock.nowMs());
    const std::optional<QString> mac = device ? std::optional(device->address) : std::nullopt;
    co_return co_await enqueueAndWait(bytes, key, PrintJobKind::test, printerId, mac);
}

// Makes no repeat check of its own; that belongs to queueSlip. Jobs with equal keys are told apart
// by their fresh id, which ties together the history entry, the waiter and the result.
QCoro::Task<PrintJobResult> PrinterService::enqueueAndWait(QByteArray bytes, QString key, PrintJobKind kind,
                                                           std::optional<QString> printerId, std::optional<QString> mac) {
    const PrintJob job{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                       .key = key,
                       .bytes = bytes,
                       .createdAt = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()),
                       .mac = mac,
                       .printerId = printerId,
                       .kind = kind};
    m_queue.push_back(job);
    m_history.prepend(job);
    if (m_history.size() > kHistoryLimit) m_history.removeLast();
    emit changed();
    const auto waiter = std::make_shared<OneShot<PrintJobResult>>();
    // The waiter must be in place before the pump starts, because pumpQueue runs at once up to its
    // first real wait and takes the waiter by job id when the job ends.
    m_waiters.insert(job.id, waiter);
    pumpQueue();  // runs on by itself; the waiter gets the result
    auto result = OneShot<PrintJobResult>::wait(waiter);
    co_return co_await result;
}

QCoro::Task<> PrinterService::pumpQueue() {
    // One pump at a time keeps the jobs in order on the one link. A job added while it runs needs
    // no second pump, since the loop looks at the queue again after each job.
    if (m_pumping) co_return;
    m_pumping = true;
    // The coroutine holds its own share of the flag, so it can still be read after a wait during
    // which the service went away. Members may be touched only after it has been checked.
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive && !m_queue.empty()) {
        const PrintJob job = m_queue.front();
        m_queue.pop_front();
        PrintJobResult result;
        try {
            result = co_await runJob(job);
        } catch (...) {
            // One job that breaks must not leave its caller waiting, nor the jobs behind it.
            const QString error = PrinterLogger::currentError();
            PrinterLogger::e(QStringLiteral("print job ") + job.id, error);
            result = PrintJobResult{.jobId = job.id, .status = PrintJobStatus::failed,
                                    .message = QStringLiteral("Print failed"), .code = error,
                                    .printerId = job.printerId};
            if (*alive) {
                updateHistory(job.copyWith({.error = error, .finishedAt = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()),
                                            .status = PrintJobStatus::failed}));
                setState(PrinterLinkState::printFailed, QStringLiteral("Print failed"));
            }
        }
        if (!*alive) co_return;
        // take removes the waiter as well, so each is settled once and m_waiters does not grow.
        if (const std::shared_ptr<OneShot<PrintJobResult>> waiter = m_waiters.take(job.id)) waiter->settle(result);
    }
    m_pumping = false;
}

// Replaces the entry in place, so a job keeps its position while its status changes. One that has
// already dropped off the end comes back at the front.
void PrinterService::updateHistory(const PrintJob& job) {
    const auto same = std::find_if(m_history.begin(), m_history.end(), [&job](const PrintJob& j) { return j.id == job.id; });
    if (same != m_history.end())
        *same = job;
    else
        m_history.prepend(job);
    emit changed();
}

// Gives the job two rounds, each made of a ready link and one write. A failed link check uses up a
// round just as a refused write does, and since ensureReady itself tries to connect twice, an
// unreachable printer can see four attempts. Exceptions are left to pumpQueue.
QCoro::Task<PrintJobResult> PrinterService::runJob(PrintJob job) {
    updateHistory(job.copyWith({.status = PrintJobStatus::printing}));
    setState(PrinterLinkState::printing);
    std::optional<PrinterDevice> target;
    if (job.mac && !job.mac->trimmed().isEmpty())
        target = PrinterDevice{.name = job.printerId.value_or(QStringLiteral("Printer")), .address = job.mac->trimmed()};
    else
        target = counterDevice();

    PrintJob current = job;
    while (current.attempt < 2) {
        // The error of the round before is cleared, so a job that succeeds the second time does
        // not carry "Write failed" in the history.
        current = current.copyWith({.attempt = current.attempt + 1, .clearError = true});
        updateHistory(current);
        if (!co_await ensureReady(target)) {
            current = current.copyWith({.error = m_lastError.value_or(QStringLiteral("Not connected")),
                                        .status = PrintJobStatus::failed});
            continue;
        }
        // Read after ensureReady, because only then is m_connectedDevice the printer this round
        // writes to.
        const bool usb = m_connectedDevice && AndroidUsbPrinter::isUsbMac(m_connectedDevice->address);
        const bool written = usb ? AndroidUsbPrinter::write(current.bytes) : co_await m_transport.writeBytes(current.bytes);
        if (written) {
            updateHistory(current.copyWith({.finishedAt = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()),
                                            .status = PrintJobStatus::dataSent}));
            // completed is a passing state: listeners hear of it through changed(), then the link
            // is at once ready for the next job.
            setState(PrinterLinkState::completed);
            setState(PrinterLinkState::ready);
            co_return PrintJobResult{.jobId = job.id, .status = PrintJobStatus::dataSent,
                                     .message = QStringLiteral("Print data sent"), .printerId = job.printerId};
        }
        setState(PrinterLinkState::connectionLost, QStringLiteral("Write failed"));
        current = current.copyWith({.error = QStringLiteral("Write failed"), .status = PrintJobStatus::failed});
        updateHistory(current);
        // After the second refused write there is no round left to use a new link, so the
        // reconnect below is skipped.
        if (current.attempt >= 2) break;
        setState(PrinterLinkState::reconnecting);
        // The answer is not needed here, since the next round asks again; when this call brought
        // the link up, that check finds it open and costs no new connect.
        co_await ensureReady(target);
    }
    const std::optional<QString> error = current.error;
    setState(PrinterLinkState::printFailed, error.value_or(QStringLiteral("Print failed")));
    updateHistory(current.copyWith({.finishedAt = QDateTime::fromMSecsSinceEpoch(m_deps.clock.nowMs()),
                                    .status = PrintJobStatus::failed}));
    co_return PrintJobResult{.jobId = job.id, .status = PrintJobStatus::failed,
                             .message = error.value_or(QStringLiteral("Print failed")), .code = error,
                             .printerId = job.printerId};
}

// Every failure ends the run at once and nothing is sent again, so copies already accepted stay
// printed. The link is checked before the label is drawn, so an unreachable printer is reported
// ahead of a label that cannot be drawn.
QCoro::Task<PrintJobResult> PrinterService::printTorvellTemplate(int copies, bool gapPaper, LabelDrawing label,
                                                                 std::function<void(int, int)> onProgress) {
    const std::optional<ConfiguredPrinter> printer = m_deps.store.getLabelPrinter();
    const std::optional<PrinterDevice> device = printer ? std::optional(printer->device()) : std::nullopt;
    if (!device || device->address.trimmed().isEmpty())
        co_return PrintJobResult::failure(QStringLiteral("Main/Counter printer not configured"),
                                          QStringLiteral("no_counter_printer"));
    if (!co_await readyForRequest(device)) co_return linkNotReady(m_lastError, std::nullopt, "Counter printer not ready");
    const std::optional<QString> printerId = printer ? std::optional(printer->id) : std::nullopt;
    const TorvellLabelPages pages = TorvellLabelJob::build(gapPaper, label);
    // Either part empty means there is nothing usable to send, as when the drawing returns no
    // image.
    if (pages.setupBytes.isEmpty() || pages.pageBytes.isEmpty())
        co_return PrintJobResult::failure(QStringLiteral("Could not draw the label"), QStringLiteral("label_image"), printerId);
    // Out-of-range counts are pulled in, not refused: 0 prints one copy and 150 prints 99.
    // onProgress is given this corrected total.
    const int total = std::clamp(copies, 1, 99);
    for (int copy = 1; copy <= total; ++copy) {
        if (onProgress) onProgress(copy, total);
        // The sticker size rides in front of the first copy: on a print queue every write is a
        // job of its own, and a job that only sets the size feeds a blank sticker on some printers.
        if (copy == 1) {
            if (!co_await sendRaw(pages.setupBytes + pages.pageBytes))
                co_return PrintJobResult::failure(QStringLiteral("Label printer did not accept the sticker size"),
                                                  QStringLiteral("label_setup"), printerId);
        } else if (!co_await sendRaw(pages.pageBytes)) {
            co_return PrintJobResult::failure(QStringLiteral("Label printer did not accept the sticker"),
                                              QStringLiteral("label_image"), printerId);
        }
        // The pause depends on the page and stands only between copies, so three copies wait twice
        // and the last one returns without delay.
        if (copy < total) co_await pauseFor(m_deps.timers, labelCopyPaceMs(pages.pageBytes));
    }
    co_return PrintJobResult{.jobId = QStringLiteral("torvell-") + QString::number(m_deps.clock.nowMs()),
                             .status = PrintJobStatus::dataSent,
                             .message = QStringLiteral("Print data sent"),
                             .printerId = printerId};
}

}  // namespace morvane
