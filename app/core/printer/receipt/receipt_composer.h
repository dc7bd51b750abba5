// Every printed layout for one paper size: receipts, kitchen tickets, token slips, the printer
// test page and plain slips of text lines.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/business/business_flags.h"
#include "core/printer/models/printer_paper_size.h"
#include "core/printer/receipt/kitchen_ticket_layout.h"
#include "core/printer/receipt/receipt_layout.h"
#include "features/order/domain/bill.h"
#include "features/restaurant/domain/kot_ticket.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class BusinessProfileSettings;
class PrinterSettingsStore;

// Made per print request. Each call builds its slip in one pass and keeps nothing; texts follow
// the app's language, and in Hindi or Marathi every line is a bitmap. Bitmap text needs a
// QGuiApplication and the UI thread.
class ReceiptComposer final {
public:
    explicit ReceiptComposer(PrinterPaperSize paper, ReceiptCatalog catalog = {});

    PrinterPaperSize paper() const { return m_paper; }

    // Shops without tables or kitchen tickets print the shop-counter layout.
    static bool usesKiranaLayout(const BusinessFlags& flags);
    // The receipt settings as stored now. Whatever cannot be read falls back: normal font and
    // darkness, no GST lines, the dining layout.
    static ReceiptPrintSettings currentSettings(const PrinterSettingsStore& printers,
                                                const BusinessProfileSettings& profile);

    QByteArray compose(const Bill& bill, const Shop& shop, const ReceiptPrintSettings& settings,
                       const ReceiptOptions& options = {}) const;
    QByteArray composeKitchenTicket(const KotTicket& ticket, const KitchenTicketOptions& options = {}) const;
    // Every line centred; blank values leave their lines out.
    QByteArray composeTokenSlip(const QString& billNo, const QString& shopName, const QString& tableLabel,
                                const QString& tokenNo) const;
    // A shop-counter receipt of the sample bill, created `now`, without a logo.
    QByteArray composeTestPrint(const QString& shopName, const ReceiptPrintSettings& settings,
                                const QDateTime& now) const;
    // The first line centred, the others at the left; each wraps to the line.
    QByteArray composePlain(const QStringList& lines) const;

private:
    const PrinterPaperSize m_paper;
    const ReceiptCatalog m_catalog;
};

}  // namespace morvane
