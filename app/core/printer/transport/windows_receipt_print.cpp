/*
 * Composes receipts and slips into printer bytes and hands them to a print queue, either the one
 * named by the caller or one picked from those installed. printBill and printBytes each resolve
 * the queue and make the raw write; printLines only composes and then goes through printBytes. An
 * exception while composing is logged and answered with false, as is, without a log line, the lack
 * of a queue. Otherwise the spooler's own answer is returned.
 */
#include "core/printer/transport/windows_receipt_print.h"

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/printer/escpos/esc_pos_builder.h"
#include "core/printer/printer_logger.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/transport/thermal_queue_names.h"

namespace morvane {

WindowsReceiptPrint::WindowsReceiptPrint(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QCoro::Task<QList<WindowsInstalledPrinter>> WindowsReceiptPrint::listInstalled() {
    co_return co_await m_deps.spooler.listInstalled();
}

std::optional<QString> WindowsReceiptPrint::choose(const QList<WindowsInstalledPrinter>& queues) {
    if (std::optional<QString> thermal = pickThermalQueue(queues)) return thermal;
    // Two full passes through pointers to members: the default flag is sought in the whole list
    // before availability is. A default queue that is unavailable therefore still beats an
    // available one listed ahead of it.
    for (const auto wanted : {&WindowsInstalledPrinter::isDefault, &WindowsInstalledPrinter::isAvailable}) {
        const auto found = std::find_if(queues.begin(), queues.end(), [wanted](const auto& q) { return q.*wanted; });
        if (found != queues.end()) return found->name;
    }
    if (queues.isEmpty()) return std::nullopt;
    return queues.first().name;
}

QCoro::Task<std::optional<QString>> WindowsReceiptPrint::resolvePrinter(std::optional<QString> queue) {
    // A blank name counts as none given. A real one is not compared with the installed queues, so
    // a wrong name shows only in the spooler's answer.
    if (queue && !queue->trimmed().isEmpty()) co_return queue->trimmed();
    const QList<WindowsInstalledPrinter> queues = co_await m_deps.spooler.listInstalled();
    co_return choose(queues);
}

QCoro::Task<bool> WindowsReceiptPrint::printBill(Bill bill, int charsPerLine, std::optional<QString> queue, Shop shop,
                                                QString copyType) {
    // Resolved before composing, so no receipt is built when there is nowhere to send it.
    const std::optional<QString> target = co_await resolvePrinter(queue);
    if (!target) co_return false;
    QByteArray bytes;
    try {
        // 32 characters a line give 58 mm and 48 give 80 mm; exactly 40 counts as 80 mm.
        const PrinterPaperSize paper = charsPerLine < 40 ? PrinterPaperSize::mm58 : PrinterPaperSize::mm80;
        bytes = ReceiptComposer(paper, m_deps.catalog)
                    .compose(bill, shop, m_deps.receiptSettings(),
                             {.copyType = copyType, .showToken = m_deps.tokenOnBill()});
    } catch (...) {
        PrinterLogger::e(QStringLiteral("receipt for the print queue"), PrinterLogger::currentError());
        co_return false;
    }
    const QString document = QStringLiteral("Bill ") + bill.billNo;
    co_return co_await m_deps.spooler.writeRaw(*target, bytes, document);
}

QCoro::Task<bool> WindowsReceiptPrint::printLines(QStringList lines, std::optional<QString> queue,
                                                  QString documentName, PrinterPaperSize paper) {
    QByteArray bytes;
    try {
        // Composed ahead of the first co_await, so bitmap text is drawn on the thread that called
        // printLines.
        bytes = slipBytes(lines, paper);
    } catch (...) {
        PrinterLogger::e(QStringLiteral("slip for the print queue"), PrinterLogger::currentError());
        co_return false;
    }
    // Named: GCC 12 destroys a temporary inside a co_await expression twice.
    QCoro::Task<bool> printing = printBytes(std::move(bytes), std::move(queue), std::move(documentName));
    co_return co_await std::move(printing);
}

QCoro::Task<bool> WindowsReceiptPrint::printBytes(QByteArray bytes, std::optional<QString> queue,
                                                  QString documentName) {
    // Checked first, so empty bytes do not even cause a queue listing.
    if (bytes.isEmpty()) co_return false;
    const std::optional<QString> target = co_await resolvePrinter(queue);
    if (!target) co_return false;
    co_return co_await m_deps.spooler.writeRaw(*target, bytes, documentName);
}

QByteArray WindowsReceiptPrint::slipBytes(const QStringList& lines, PrinterPaperSize paper) {
    // The language is read at each call, so a change applies from the next slip on.
    EscPosBuilder builder(paper, {.forceRasterText = AppLanguageSettings::current().usesDevanagari()});
    // The reset has to come first, as it would undo the alignment and bold set below.
    builder.init();
    builder.align(EscPosAlign::center);
    builder.bold(true);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The change back waits for a second line, so a slip of one line never sends it and its
        // feeds follow while still centred and bold.
        if (i == 1) {
            builder.bold(false);
            builder.align(EscPosAlign::left);
        }
        builder.text(lines[i]);
    }
    builder.feed(4);
    return builder.bytes();
}

}  // namespace morvane
