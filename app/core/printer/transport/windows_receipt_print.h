// The spooler outlet: finished printer bytes handed to a print queue in raw mode, so the system
// passes them unchanged to a thermal printer on USB or any other port it serves. It is the outlet
// of queue printers and the fallback of receipts and kitchen slips.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/printer/models/printer_paper_size.h"
#include "core/printer/platform/raw_spooler.h"
#include "core/printer/receipt/receipt_layout.h"
#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

// Keeps no state between calls. Prints answer true or false and never throw; composing needs the
// UI thread (bitmap text), the spooler calls do not run on it.
class WindowsReceiptPrint final {
public:
    struct Dependencies {
        RawSpooler& spooler;
        // The receipt's stored settings (font, darkness, GST lines, layout), read at each print.
        std::function<ReceiptPrintSettings()> receiptSettings;
        // Whether the bill's token prints on its receipt.
        std::function<bool()> tokenOnBill;
        ReceiptCatalog catalog{};
    };

    // `spooler` outlives the outlet.
    explicit WindowsReceiptPrint(Dependencies dependencies);

    // The receipt of the copy asked for on 58 mm paper below 40 characters a line, else 80 mm; the document
    // is "Bill " and the bill number. Without a queue name the outlet picks one.
    QCoro::Task<bool> printBill(Bill bill, int charsPerLine, std::optional<QString> queue, Shop shop,
                                QString copyType = QStringLiteral("customer"));
    // A plain slip (the first line centred and bold) under the caller's document name.
    QCoro::Task<bool> printLines(QStringList lines, std::optional<QString> queue, QString documentName,
                                 PrinterPaperSize paper);
    // Bytes composed by the caller, unchanged, under its document name; empty bytes print nothing.
    QCoro::Task<bool> printBytes(QByteArray bytes, std::optional<QString> queue, QString documentName);
    QCoro::Task<QList<WindowsInstalledPrinter>> listInstalled();

    // A given name as it is, trimmed. Otherwise a queue whose name shows a thermal printer before
    // the default queue, which is usually an office printer that would print raw receipt bytes as
    // pages of garbage; then the first available queue, then the first. None without queues.
    QCoro::Task<std::optional<QString>> resolvePrinter(std::optional<QString> queue);
    static std::optional<QString> choose(const QList<WindowsInstalledPrinter>& queues);

    // ESC @, the first line centred and bold, the others at the left, then four line feeds and no
    // cut. Lines the printer's font cannot print ("₹", Devanagari) are drawn as bitmaps, as on
    // receipts, and so is every line while the app speaks Hindi or Marathi.
    static QByteArray slipBytes(const QStringList& lines, PrinterPaperSize paper);

private:
    Dependencies m_deps;
};

}  // namespace morvane
