// The receipt's sections.
#include "core/printer/receipt/receipt_layout.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <cmath>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/printer/escpos/esc_pos_builder.h"
#include "core/printer/receipt/prominent_token.h"
#include "core/printer/receipt/receipt_brand_footer.h"
#include "core/sync/sync_ids.h"
#include "core/utils/money_text.h"
#include "core/utils/upi_pay_helper.h"
#include "features/order/domain/bill_notes.h"
#include "features/order/domain/bill_tax_lines.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/walk_in_customer.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

// Amounts this close to zero are rounding dust, not money.
constexpr double kCountsAbove = 0.009;
const QString kRupee = QStringLiteral("₹");

// The comparison is signed and strict: 0.01 passes, 0.009 and below do not, and neither does any
// negative amount. Callers with a value that may be negative, such as the round off, pass its
// absolute value.
bool counts(double amount) {
    return amount > kCountsAbove;
}

QString money(double amount) {
    return groupedAmountText(amount, 2);
}

QString labelled(const QString& label, const QString& value) {
    return label + QStringLiteral(": ") + value;
}

// Holds one printing of one bill. The section methods all append to the shared builder, so the
// order of calls in compose is the order on paper, and alignment, bold or size left on by one
// section carries into the next.
class Receipt final {
public:
    // Catalog, bill, shop and settings are kept as references, so the caller's objects must
    // outlive this one. The credit note and script flags are worked out once here, so every
    // section decides from the same answer.
    Receipt(PrinterPaperSize paper, const ReceiptCatalog& catalog, const Bill& bill, const Shop& shop,
            const ReceiptPrintSettings& settings)
        : m_paper(paper),
          m_catalog(catalog),
          m_bill(bill),
          m_shop(shop),
          m_settings(settings),
          m_creditNote(isCreditNote(bill)),
          m_devanagari(AppLanguageSettings::current().usesDevanagari()),
          m_builder(paper, {.forceRasterText = m_devanagari,
                            .billFontScale = billFontScale(settings.font)}) {}

    // Runs the sections in paper order and returns the builder's bytes. Nothing here clears the
    // builder, so each entry point below makes a fresh Receipt and composes once.
    QByteArray compose(const ReceiptOptions& options) {
        header(options);
        details();
        // The option wins over the shop's setting in both directions: a stored false forces the
        // dining layout even when the shop prints kirana slips. The setting counts only when the
        // option is unset.
        if (options.kiranaSlip.value_or(m_settings.kiranaLayout)) {
            kiranaItems();
        } else {
            diningItems();
        }
        paymentQr();
        // Centring is set again because paymentQr can return before it touches the alignment,
        // which would leave the thanks line at the left where the items ended.
        m_builder.align(EscPosAlign::center);
        m_builder.text(ReceiptBrandFooter::thanksLine(m_shop.footerText));
        m_builder.textFooter();
        m_builder.cut(5);
        return m_builder.bytes();
    }

    // Read this after compose, since the sections are what fill the builder.
    const QStringList& lines() const { return m_builder.lines(); }

private:
    void header(const ReceiptOptions& options) {
        EscPosBuilder& b = m_builder;
        // The initialise step goes before density, font and spacing because an ESC/POS initialise
        // puts the printer back to its default modes, which would undo anything set earlier.
        b.init();
        b.setBillDensity(m_settings.darkness);
        b.setBillFont(m_settings.font);
        b.setLineSpacing();
        b.align(EscPosAlign::center);
        if (options.includeLogo && !m_shop.logoPath.trimmed().isEmpty()) {
            const bool wide = m_paper == PrinterPaperSize::mm80;
            b.imageFile(m_shop.logoPath, true, wide ? 220 : 168, wide ? 440 : 300);
        }
        // Dark printing keeps double strike on for the whole receipt already.
        const bool strike = m_settings.darkness != BillPrintDarkness::dark;
        if (strike) b.doubleStrike(true);
        b.bold(true);
        b.textSize({.title = true});
        // A blank or all-space shop name falls back to the translated word "Shop", so the title
        // line is not empty.
        const QString name = m_shop.name.trimmed();
        b.text(name.isEmpty() ? t("Shop") : name);
        b.textSize();
        b.bold(false);
        // Guarded by the same flag as the switch-on, so that on dark printing the end of the title
        // does not cancel the double strike meant for the whole receipt.
        if (strike) b.doubleStrike(false);

        for (const QString& line : {m_shop.addressLine1, m_shop.addressLine2})
            if (!line.trimmed().isEmpty()) b.text(line);
        if (!m_shop.phoneNumber.trimmed().isEmpty()) b.text(labelled(t("Phone"), m_shop.phoneNumber));
        if (m_settings.gstOnBills && !m_shop.gstNumber.trimmed().isEmpty())
            b.text(QStringLiteral("GSTIN: ") + m_shop.gstNumber);
        // The title is chosen with the same test that prints the GSTIN above: the setting must be
        // on and the shop must have a number. Keep the two tests alike, or the title and the GSTIN
        // line can disagree. An empty title prints nothing.
        const QString document =
            billDocumentTitle(m_bill, m_settings.gstOnBills && !m_shop.gstNumber.trimmed().isEmpty());
        if (!document.isEmpty()) {
            b.bold(true);
            b.text(t(document));
            b.bold(false);
        }
        for (const QString& mark : marksFor(options.copyType)) {
            b.bold(true);
            b.text(mark);
            b.bold(false);
        }
        b.separator();
        // The token needs both the caller's request and a token on the bill. Its closing separator
        // sits inside the branch, so a receipt without one does not get two rules in a row.
        if (options.showToken && m_bill.hasToken()) {
            writeProminentToken(b, m_bill.tokenNo);
            b.separator();
        }
    }

    // What the receipt says of itself under the shop's name: the copy asked for, a credit note
    // whatever copy was asked, and a bill changed since the customer was first given it.
    QStringList marksFor(const QString& copyType) const {
        // Marks add up rather than replace each other: a duplicate of a revised credit note
        // carries three, in this order. Asking for the credit copy of a credit note still gives
        // that mark once, because both conditions share one test.
        QStringList marks;
        if (copyType == QLatin1String("shop")) marks.append(t("*** SHOP COPY ***"));
        if (copyType == kDuplicateCopy) marks.append(t("*** DUPLICATE ***"));
        if (copyType == QLatin1String("credit") || m_creditNote) marks.append(t("*** CREDIT NOTE ***"));
        if (isRevised(m_bill.notes)) marks.append(t("*** REVISED BILL ***"));
        return marks;
    }

    // Turns a stored bill amount into the figure for paper. Where a line is optional, the
    // threshold is tested on this converted figure, so the test and the print agree.
    double shown(double amount) const { return shownOnReceipt(m_bill, amount); }

    void details() {
        EscPosBuilder& b = m_builder;
        b.align(EscPosAlign::left);
        // The C locale keeps digits and AM/PM the same whatever the system locale. A Devanagari
        // receipt uses the 24-hour clock and so needs no Latin AM/PM: five past two in the
        // afternoon reads 14:05 there and 02:05 PM otherwise.
        b.lineLeftRight(labelled(t("Bill"), m_bill.billNo),
                        QLocale::c().toString(m_bill.createdAt.toLocalTime(), m_devanagari ? QStringLiteral("dd/MM/yy HH:mm")
                                                                                            : QStringLiteral("dd/MM/yy hh:mm AP")));
        if (SyncIds::isProvisional(m_bill.billNo)) b.text(t("PROVISIONAL — joins the shop series on sync"));
        if (!m_bill.customerName.trimmed().isEmpty()) b.text(labelled(t("Customer"), customerShown()));
        if (!m_bill.customerMobile.trimmed().isEmpty()) b.text(labelled(t("Mobile"), m_bill.customerMobile));
        if (m_settings.gstOnBills && !m_bill.customerGstin.trimmed().isEmpty())
            b.text(labelled(t("Cust GSTIN"), m_bill.customerGstin));
        if (m_bill.isDineIn() && !m_bill.tableLabel.trimmed().isEmpty())
            b.text(labelled(t("Table"), tableDetail(m_bill.tableLabel)));
        b.dottedSeparator();
    }

    // Shared by both layouts; only the kirana one asks for expiry dates. Batch, serial and expiry
    // go on lines of their own below the item, so the four columns keep their width.
    void itemLines(bool withExpiry) {
        EscPosBuilder& b = m_builder;
        b.bold(true);
        b.lineItemQtyRateAmt(t("ITEM"), t("QTY"), t("RATE"), t("AMT"));
        b.bold(false);
        b.dottedSeparator();
        for (const BillLineItem& line : m_bill.items) {
            // The amount multiplies the unrounded rate, so it need not equal the printed rate
            // times the quantity: 33.333 for 3 units gives 99.999, not 99.99.
            const double rate = line.unitNet();
            b.lineItemQtyRateAmt(billLineTitle(line, m_catalog.variant, true),
                                 Qty::formatWithUnit(BillQty::unitOf(line, m_catalog.unit), line.quantity), money(rate),
                                 money(rate * line.quantity));
            if (const QString batch = line.batchNo.trimmed(); !batch.isEmpty()) b.text(t("Batch {batch}", {{QStringLiteral("batch"), batch}}));
            if (const QString serial = line.serialNumber.trimmed(); !serial.isEmpty())
                b.text(t("S/N {serial}", {{QStringLiteral("serial"), serial}}));
            // An expiry of zero or less counts as none. Otherwise it is milliseconds since the
            // epoch, shown as a date in local time.
            if (withExpiry && line.expiryMs > 0)
                b.text(t("Exp {date}", {{QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(line.expiryMs)
                                                                      .toString(QStringLiteral("dd/MM/yyyy"))}}));
        }
    }

    void kiranaItems() {
        EscPosBuilder& b = m_builder;
        itemLines(true);
        b.dottedSeparator();
        // The first figure counts bill lines, not units: one line of 3 pieces and one of 5 give 2
        // items, while the total quantity is worked out separately beside it.
        b.lineLeftRight(labelled(t("Items"), QString::number(m_bill.items.size())),
                        labelled(t("Qty"), BillQty::total(m_bill, m_catalog.unit)));
        b.lineLeftRight(t("Subtotal"), kRupee + money(shown(m_bill.subtotal)));
        if (counts(shown(m_bill.discountAmount)))
            b.lineLeftRight(Bill::discountLineLabelFor(m_bill.discountType, m_bill.discountValue),
                            kRupee + money(shown(m_bill.discountAmount)));
        for (const BillTaxLine& tax : billTaxLines(m_bill))
            b.lineLeftRight(tax.label, kRupee + money(shown(tax.amount)));
        if (counts(m_bill.serviceChargeAmount))
            b.lineLeftRight(t("Service charge"), kRupee + money(m_bill.serviceChargeAmount));
        // Round off can go either way, so its size is tested but the signed value is printed:
        // -0.40 passes as 0.40 and keeps its sign.
        if (const double roundOff = shown(m_bill.printedRoundOff()); counts(std::abs(roundOff)))
            b.lineLeftRight(t("Round off"), kRupee + money(roundOff));
        b.dottedSeparator();
        b.bold(true);
        b.textSize({.large = true});
        b.lineLeftRight(t("TOTAL"), kRupee + money(shown(m_bill.total)));
        b.textSize();
        b.bold(false);
        b.dottedSeparator();

        // A credit note lists how it was settled in place of the tenders. This branch returns
        // early, so it has to call closingNotes itself or the notes would be lost.
        if (m_creditNote) {
            for (const CreditNoteSettledLine& line : settledLinesOf(m_bill))
                b.lineLeftRight(line.label, kRupee + money(line.amount));
            closingNotes();
            return;
        }
        const std::pair<const char*, double> tenders[] = {
            {"CASH", m_bill.cashAmount}, {"UPI", m_bill.upiAmount}, {"CARD", m_bill.cardAmount}, {"DUE", m_bill.dueAmount}};
        // Due is summed along with cash, UPI and card, so a bill left wholly on credit prints its
        // DUE line and does not reach the fallback below.
        double tendered = 0;
        for (const auto& [word, amount] : tenders) {
            tendered += amount;
            if (counts(amount)) b.lineLeftRight(t(QString::fromLatin1(word)), kRupee + money(amount));
        }
        // When no split was recorded, the bill's payment method stands for the whole total. With
        // cash 60 and UPI 40 the sum is 100, so those two lines print and this one does not.
        if (tendered < kCountsAbove)
            b.lineLeftRight(t(paymentMethodName(m_bill.paymentMethod).toUpper()), kRupee + money(m_bill.total));
        if (const double change = m_bill.changeGiven(); change > 0) {
            b.lineLeftRight(t("Cash received"), kRupee + money(m_bill.cashReceived));
            b.lineLeftRight(t("Change to return"), kRupee + money(change));
        }
        closingNotes();
    }

    void diningItems() {
        EscPosBuilder& b = m_builder;
        itemLines(false);
        b.dottedSeparator();
        // The quantity total sits in the quantity column and the rate is left empty, which lines
        // the subtotal up under the item amounts.
        b.lineItemQtyRateAmt(t("Sub Total"), BillQty::total(m_bill, m_catalog.unit), QString(),
                             money(shown(m_bill.subtotal)));
        b.dottedSeparator();
        if (counts(shown(m_bill.discountAmount)))
            b.lineLeftRight(m_bill.discountLineLabel(), QStringLiteral("- ") + money(shown(m_bill.discountAmount)));
        for (const BillTaxLine& tax : billTaxLines(m_bill)) b.lineLeftRight(tax.label, money(shown(tax.amount)));
        if (counts(m_bill.serviceChargeAmount)) b.lineLeftRight(t("Service charge"), money(m_bill.serviceChargeAmount));
        if (const double roundOff = shown(m_bill.printedRoundOff()); counts(std::abs(roundOff)))
            b.lineLeftRight(t("Round off"), money(roundOff));
        b.bold(true);
        b.textSize({.large = true});
        b.lineLeftRight(t("Total").toUpper(), money(shown(m_bill.total)));
        b.textSize();
        b.bold(false);
        if (m_creditNote) {
            for (const CreditNoteSettledLine& line : settledLinesOf(m_bill))
                b.lineLeftRight(line.label, money(line.amount));
        } else {
            // The tenders share one line here, unlike the kirana slip, and anything still due
            // follows on its own line.
            b.text(labelled(t("Paid"), diningPaymentLabel()));
            if (counts(m_bill.dueAmount)) b.text(labelled(t("Due"), money(m_bill.dueAmount)));
            if (const double change = m_bill.changeGiven(); change > 0) {
                b.text(labelled(t("Cash received"), money(m_bill.cashReceived)));
                b.text(labelled(t("Change to return"), money(change)));
            }
        }
        closingNotes();
    }

    // A bill without a customer of its own names the walk-in customer in the language of the receipt.
    QString customerShown() const {
        return shownCustomerName(m_bill.customerName);
    }

    // Joins the tenders above the threshold, as in "Cash 60.00 + UPI 40.00". If none is, it gives
    // the payment method's name in capitals with no amount.
    QString diningPaymentLabel() const {
        const std::pair<QString, double> tenders[] = {
            {t("Cash"), m_bill.cashAmount}, {t("Card"), m_bill.cardAmount}, {t("UPI"), m_bill.upiAmount}};
        QStringList parts;
        for (const auto& [word, amount] : tenders)
            if (counts(amount)) parts.append(word + QLatin1Char(' ') + money(amount));
        if (parts.isEmpty()) return paymentMethodName(m_bill.paymentMethod).toUpper();
        return parts.join(QStringLiteral(" + "));
    }

    void closingNotes() {
        EscPosBuilder& b = m_builder;
        if (m_bill.hasYouSaved()) {
            // "Rs. " rather than the rupee sign keeps the line in the printer's own font; a Hindi or
            // Marathi receipt draws every line, and there the sign reads as the screens show it.
            b.align(EscPosAlign::center);
            b.bold(true);
            b.text(m_devanagari ? m_bill.youSavedBanner(kRupee) : m_bill.youSavedBanner());
            b.bold(false);
            // Back to the left so that the notes below do not inherit the banner's centring.
            b.align(EscPosAlign::left);
        }
        if (const QString notes = notesAsShown(m_bill); !notes.isEmpty()) {
            b.dottedSeparator();
            b.text(notes);
        }
    }

    void paymentQr() {
        // Nothing is to be paid on a voided bill, nor by the customer on a credit note.
        if (m_bill.isVoided || m_creditNote) return;
        EscPosBuilder& b = m_builder;
        // On a split bill the code asks only for the UPI share: with a total of 500 and 200 by UPI
        // it is made for 200. With no UPI share recorded it asks for the full 500.
        const double amount = counts(m_bill.upiAmount) ? m_bill.upiAmount : m_bill.total;
        // A code built from the UPI ID comes first because it carries the amount and bill number.
        // The return keeps the shop's picture from printing as a second code; the picture is tried
        // only without an ID or a countable amount.
        if (m_shop.hasUpiId() && counts(amount)) {
            b.align(EscPosAlign::center);
            b.bold(true);
            b.text(t("Scan UPI") + QStringLiteral(" · ₹") + money(amount));
            b.bold(false);
            b.qrRaster(UpiPayHelper::buildUri(m_shop.name, m_shop.upiId, amount, m_bill.billNo));
            b.text(m_shop.upiId.trimmed());
            b.feedDots();
            return;
        }
        // A missing, unreadable or empty picture file ends the section before the "Scan to Pay"
        // heading, so no heading prints without a code under it.
        const QFileInfo picture(m_shop.payQrPath.trimmed());
        if (!m_shop.hasCustomPayQr() || !picture.isReadable() || picture.size() <= 0) return;
        b.align(EscPosAlign::center);
        b.bold(true);
        b.text(t("Scan to Pay"));
        b.bold(false);
        // The square takes 72 percent of the paper's dot width, rounded to a whole dot: a width of
        // 576 would give 414.72, so 415.
        const int side = int(std::lround(paperWidthDots(m_paper) * 0.72));
        b.imageFile(picture.filePath(), false, side, side, true);
        // A picture of the shop's own QR cannot carry the amount; the cashier collects it.
        if (counts(m_bill.upiAmount))
            b.text(t("Amount is not inside this QR. Collect ₹{amount}.", {{QStringLiteral("amount"), money(m_bill.upiAmount)}}));
    }

    const PrinterPaperSize m_paper;
    const ReceiptCatalog& m_catalog;
    const Bill& m_bill;
    const Shop& m_shop;
    const ReceiptPrintSettings& m_settings;
    const bool m_creditNote;
    const bool m_devanagari;  // every line drawn in the app's Hindi or Marathi
    // Must stay declared after m_devanagari. Members are initialised in declaration order, and the
    // builder's options read that flag; moved above it, the builder would read an uninitialised
    // value.
    EscPosBuilder m_builder;
};

}  // namespace

QByteArray ReceiptLayout::compose(PrinterPaperSize paper, const ReceiptCatalog& catalog, const Bill& bill,
                                  const Shop& shop, const ReceiptPrintSettings& settings,
                                  const ReceiptOptions& options) {
    return Receipt(paper, catalog, bill, shop, settings).compose(options);
}

QStringList ReceiptLayout::lines(PrinterPaperSize paper, const ReceiptCatalog& catalog, const Bill& bill,
                                 const Shop& shop, const ReceiptPrintSettings& settings,
                                 const ReceiptOptions& options) {
    // The text comes from a full compose whose bytes are dropped, so it follows the same choices
    // as the printed receipt. The list is returned by value because the local Receipt ends with
    // this call.
    Receipt receipt(paper, catalog, bill, shop, settings);
    receipt.compose(options);
    return receipt.lines();
}

}  // namespace morvane
