/*
 * Draws a bill as a white paper receipt built from Qt labels. The constructor sets up one vertical
 * layout and then calls the sections from shop head to footer; each appends at the bottom, so the
 * order of the calls is the order on the paper. The local helpers find that layout through
 * column(), which is why it has to exist before any of them runs. The look picks between two forms
 * of the totals and whether the shop's GST number is shown, while credit notes and voided bills
 * switch headings and payment parts on or off.
 */
#include "features/billing/presentation/receipt/receipt_paper.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/config/support_contact.h"
#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/printer/escpos/receipt_fonts.h"
#include "core/printer/escpos/thermal_text_raster.h"
#include "core/printer/receipt/receipt_brand_footer.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/upi_pay_helper.h"
#include "core/utils/upi_qr_image.h"
#include "features/order/domain/bill_tax_lines.h"
#include "features/order/domain/credit_note.h"
#include "features/order/domain/walk_in_customer.h"

namespace morvane {

namespace {

constexpr double kPresent = 0.009;
const QColor kGrey(0x5f, 0x63, 0x68);  // 6:1 on white

// Tells a real amount from the remainder of floating-point sums: 0.01 counts, 0.004 doesn't.
// Negative amounts never count, so a caller that may have one passes its absolute value.
bool present(double amount) {
    return amount > kPresent;
}

// One dashed rule: 5-pixel dashes every 10 pixels.
class DashedRule final : public QWidget {
public:
    DashedRule() { setFixedHeight(9); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int y = height() / 2;
        // The last dash is cut at the edge: at a width of 23, dashes start at 0 and 10 with 5
        // pixels and at 20 with 3.
        for (int x = 0; x < width(); x += 10) painter.fillRect(x, y, std::min(5, width() - x), 1, QColor(0xc4, 0xc7, 0xcc));
    }
};

// Makes the text pieces of the receipt, without a parent; adding the label to a layout of the
// paper gives it its owner.
QLabel* label(const QString& text, int size, int weight = QFont::Normal, const QColor& colour = Qt::black,
              Qt::Alignment align = Qt::AlignLeft) {
    auto* shown = new QLabel(text);
    shown->setTextFormat(Qt::PlainText);  // names and notes are the user's, never markup
    QFont font = shown->font();
    font.setPixelSize(size);
    font.setWeight(QFont::Weight(weight));
    // Such text gets the receipt font families in place of the application's font. Callers that
    // restyle the label later start from its own font, so this choice survives.
    if (needsThermalRaster(text)) font.setFamilies(ReceiptFonts::families());
    shown->setFont(font);
    shown->setAlignment(align | Qt::AlignVCenter);
    shown->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    // Left and centred text may wrap; right-aligned amounts stay on one line, so a number is never
    // split.
    shown->setWordWrap(align == Qt::AlignLeft || align == Qt::AlignHCenter);
    return shown;
}

// The cast is unchecked: the paper's layout must be the QVBoxLayout that the constructor installs
// before anything else is added.
QVBoxLayout* column(QWidget* paper) {
    return static_cast<QVBoxLayout*>(paper->layout());
}

// The left cell takes all spare width, which pushes the right one to the paper's edge.
void addRow(QWidget* paper, QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 1, 0, 1);
    row->addWidget(left, 1);
    row->addWidget(right);
    column(paper)->addLayout(row);
}

void metaRow(QWidget* paper, const QString& name, const QString& value) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 1, 0, 1);
    QLabel* head = label(name, 12, QFont::Normal, kGrey);
    // Every meta row is its own layout, so the fixed width is what lines the values up beneath
    // each other. A long value wraps within its own column.
    head->setFixedWidth(96);
    row->addWidget(head, 0, Qt::AlignTop);
    row->addWidget(label(value, 12, QFont::DemiBold), 1);
    column(paper)->addLayout(row);
}

void amountRow(QWidget* paper, const QString& name, double amount) {
    addRow(paper, label(name, 13, QFont::Normal, kGrey),
           label(moneyText(amount), 13, QFont::DemiBold, Qt::black, Qt::AlignRight));
}

// The four item columns, 6 : 1 : 2 : 2.
void columnsRow(QWidget* paper, const std::array<QLabel*, 4>& cells) {
    auto* row = new QGridLayout;
    row->setContentsMargins(0, 2, 0, 0);
    row->setHorizontalSpacing(6);
    const int stretch[] = {6, 1, 2, 2};
    for (int i = 0; i < 4; ++i) {
        row->addWidget(cells[i], 0, i);
        row->setColumnStretch(i, stretch[i]);
    }
    column(paper)->addLayout(row);
}

}  // namespace

// Whole quantities lose their decimals, so 2.0 reads "2"; a weight such as 1.25 keeps the digits
// it needs.
QString ReceiptPaper::wholeQty(double quantity) {
    if (quantity == std::round(quantity)) return fixedNumberText(quantity, 0);
    return shortestNumberText(quantity);
}

ReceiptPaper::ReceiptPaper(const Bill& bill, const Shop& shop, const Look& look, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("receiptPaper"));
    // A QWidget subclass doesn't paint its style sheet background by itself; without this
    // attribute the paper would have no white ground and no border.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#receiptPaper { background: white; border: 1px solid #e3e5e8; border-radius: 6px; }"));
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(16, 14, 16, 12);
    lines->setSpacing(2);
    // The stamp goes above the shop's head, so a voided bill is known before anything else is
    // read. Its own style sheet replaces the one set by label().
    if (bill.isVoided) {
        QLabel* stamp = label(t("VOIDED"), 14, QFont::Bold, QColor(0xb0, 0x1f, 0x1f), Qt::AlignHCenter);
        stamp->setObjectName(QStringLiteral("voidedStamp"));
        stamp->setWordWrap(false);
        stamp->setStyleSheet(QStringLiteral("#voidedStamp { color: #b01f1f; background: #fdecec; border: 1px solid "
                                            "#b01f1f; border-radius: 4px; padding: 2px 10px; letter-spacing: 1.2px; }"));
        lines->addWidget(stamp, 0, Qt::AlignHCenter);
    }
    addShopHead(shop, look);
    if (isCreditNote(bill)) {
        QLabel* heading = label(t("CREDIT NOTE"), 14, QFont::Bold, Qt::black, Qt::AlignHCenter);
        heading->setObjectName(QStringLiteral("receiptCreditNote"));
        lines->addWidget(heading);
    }
    // The title depends on whether the shop bills with GST: the setting must be on and the number
    // must hold more than spaces, so "  " counts as no number.
    const QString document = billDocumentTitle(bill, look.gstOnBills && !shop.gstNumber.trimmed().isEmpty());
    if (!document.isEmpty()) {
        QLabel* heading = label(t(document), 13, QFont::Bold, Qt::black, Qt::AlignHCenter);
        heading->setObjectName(QStringLiteral("receiptDocumentTitle"));
        lines->addWidget(heading);
    }
    lines->addWidget(new DashedRule);
    addMetaRows(bill);
    lines->addWidget(new DashedRule);
    addLines(bill, look);
    lines->addWidget(new DashedRule);
    addTotals(bill, look);
    addPayment(bill, shop);
    addFooter(shop, look);
}

void ReceiptPaper::addShopHead(const Shop& shop, const Look& look) {
    QVBoxLayout* lines = column(this);
    if (!shop.logoPath.isEmpty()) {
        const QPixmap logo(shop.logoPath);
        // A logo file that is gone or unreadable gives a null pixmap, and the receipt simply
        // starts with the name.
        if (!logo.isNull()) {
            auto* picture = new QLabel;
            // Fits the logo into 220 by 120 without distortion, and small ones grow too: 600x600
            // becomes 120x120, 60x30 becomes 220x110.
            picture->setPixmap(logo.scaled(220, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            lines->addWidget(picture, 0, Qt::AlignHCenter);
        }
    }
    const QString name = shop.name.isEmpty() ? t("Shop") : shop.name;
    // A name that needs the raster fonts keeps its own letters and spacing; others are set in
    // capitals with a little space, "Corner Store" as "CORNER STORE".
    QLabel* title = label(needsThermalRaster(name) ? name : name.toUpper(), 15, QFont::Black, Qt::black, Qt::AlignHCenter);
    title->setObjectName(QStringLiteral("receiptShopName"));
    if (!needsThermalRaster(name)) {
        QFont spaced = title->font();
        spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        title->setFont(spaced);
    }
    lines->addWidget(title);
    for (const QString& line : {shop.addressLine1, shop.addressLine2})
        if (!line.isEmpty()) lines->addWidget(label(line, 12, QFont::Normal, Qt::black, Qt::AlignHCenter));
    if (!shop.phoneNumber.isEmpty())
        lines->addWidget(label(t("Phone") + QStringLiteral(": ") + shop.phoneNumber, 12, QFont::Normal, Qt::black,
                               Qt::AlignHCenter));
    if (look.gstOnBills && !shop.gstNumber.isEmpty())
        lines->addWidget(label(QStringLiteral("GSTIN: ") + shop.gstNumber, 11, QFont::Normal, Qt::black, Qt::AlignHCenter));
}

void ReceiptPaper::addMetaRows(const Bill& bill) {
    metaRow(this, t("Bill No"), bill.billNo);
    if (!bill.tokenNo.trimmed().isEmpty()) metaRow(this, t("Token"), bill.tokenNo);
    metaRow(this, t("Date"), shownDateTime(bill.createdAt));
    metaRow(this, t("Customer"), shownCustomerName(bill.customerName));
    if (!bill.customerMobile.isEmpty()) metaRow(this, t("Mobile"), bill.customerMobile);
    metaRow(this, t("Payment"), bill.settlementSummary());
    // The order decides: a credit note has its own status, then an open due wins over isPaid, and
    // PAID or UNPAID is left for bills with nothing due. A bill marked paid with 50 still due
    // therefore reads "Due" and the amount.
    const QString status = isCreditNote(bill) ? creditNoteStatus(bill)
                           : present(bill.dueAmount)
                               ? t("Due") + QStringLiteral(" ") + moneyText(bill.dueAmount)
                               : (bill.isPaid ? t("PAID") : t("UNPAID"));
    metaRow(this, t("Status"), status);
}

void ReceiptPaper::addLines(const Bill& bill, const Look& look) {
    columnsRow(this, {label(t("ITEM"), 10, QFont::Bold),
                      label(t("QTY"), 10, QFont::Bold, Qt::black, Qt::AlignHCenter),
                      label(t("RATE"), 10, QFont::Bold, Qt::black, Qt::AlignRight),
                      label(t("AMT"), 10, QFont::Bold, Qt::black, Qt::AlignRight)});
    for (const BillLineItem& line : bill.items) {
        // The amount is worked out from the unrounded rate, and rounding happens in the text
        // alone. With a rate of 33.333 and a quantity of 3 the row shows 33.33 and 100.00, not
        // 99.99.
        const double rate = line.unitNet();
        QLabel* title = label(billLineTitle(line, look.variant), 13, QFont::DemiBold);
        title->setObjectName(QStringLiteral("receiptLineTitle"));
        columnsRow(
            this,
            {title, label(wholeQty(line.quantity), 13, QFont::Normal, Qt::black, Qt::AlignHCenter),
             label(groupedAmountText(rate, 2), 13, QFont::Normal, Qt::black, Qt::AlignRight),
             label(groupedAmountText(rate * line.quantity, 2), 13, QFont::Bold, Qt::black, Qt::AlignRight)});
        QStringList tax;
        if (!line.hsnCode.isEmpty()) tax.append(QStringLiteral("HSN ") + line.hsnCode);
        if (line.gstRate > 0) tax.append(QStringLiteral("@") + fixedNumberText(line.gstRate, 0) + QStringLiteral("%"));
        // Code and rate are each optional, and the dot stands only between two parts: code 1905 at
        // 5% gives "HSN 1905 · @5%". With neither, no row is added, so no gap appears.
        if (!tax.isEmpty()) column(this)->addWidget(label(tax.join(QStringLiteral(" · ")), 10, QFont::Normal, kGrey));
        if (!line.note.isEmpty()) {
            QLabel* note = label(line.note, 11, QFont::Normal, kGrey);
            QFont italic = note->font();
            italic.setItalic(true);
            note->setFont(italic);
            column(this)->addWidget(note);
        }
    }
}

void ReceiptPaper::addTotals(const Bill& bill, const Look& look) {
    const bool creditNote = isCreditNote(bill);
    // Binds the bill so that subtotal, discount, taxes, round-off and total all pass through the
    // same shownOnReceipt rule. A new bill figure in this block should be checked against it.
    const auto shown = [&bill](double amount) { return shownOnReceipt(bill, amount); };
    // The kirana look counts items and quantity in a row of its own. The other look puts the total
    // quantity and subtotal into the four item columns, so they stand under QTY and AMT; the rate
    // cell stays empty but must be there to fill its column.
    if (look.kiranaLayout) {
        addRow(this, label(t("Items") + QStringLiteral(": %1").arg(bill.items.size()), 13, QFont::Bold),
               label(t("Qty") + QStringLiteral(": ") + wholeQty(bill.totalQty()), 13, QFont::Bold, Qt::black, Qt::AlignRight));
        amountRow(this, t("Subtotal"), shown(bill.subtotal));
    } else {
        columnsRow(
            this,
            {label(t("Sub Total"), 13, QFont::Bold),
             label(wholeQty(bill.totalQty()), 13, QFont::Bold, Qt::black, Qt::AlignHCenter), label({}, 13),
             label(groupedAmountText(shown(bill.subtotal), 2), 13, QFont::Bold, Qt::black, Qt::AlignRight)});
    }
    // A discount of 20 is printed as 20 in the kirana look and as -20 in the other. Zero prints no
    // row.
    if (const double discount = shown(bill.discountAmount); discount > 0)
        amountRow(this, Bill::discountLineLabelFor(bill.discountType, bill.discountValue),
                  look.kiranaLayout ? discount : -discount);
    for (const BillTaxLine& tax : billTaxLines(bill)) amountRow(this, tax.label, shown(tax.amount));
    if (present(bill.serviceChargeAmount)) amountRow(this, t("Service charge"), bill.serviceChargeAmount);
    // Rounding can go either way, so its size is tested and its sign printed: -0.40 gets a row,
    // 0.004 doesn't.
    if (const double roundOff = shown(bill.printedRoundOff()); present(std::abs(roundOff)))
        amountRow(this, t("Round off"), roundOff);
    if (const QString notes = notesAsShown(bill); !notes.isEmpty())
        column(this)->addWidget(label(notes, 12, QFont::ExtraBold));
    if (!bill.customerGstin.isEmpty())
        column(this)->addWidget(label(t("Cust GSTIN") + QStringLiteral(": ") + bill.customerGstin, 11));

    auto* band = new QWidget;
    band->setObjectName(QStringLiteral("receiptTotalBand"));
    band->setAttribute(Qt::WA_StyledBackground);
    QColor tint = AppPalette::primary();
    tint.setAlphaF(0.08);
    // HexArgb keeps the 8% alpha in the colour text. With HexRgb the band would be painted in the
    // full primary colour and swallow the total.
    band->setStyleSheet(QStringLiteral("#receiptTotalBand { background: %1; border-radius: 4px; }").arg(tint.name(QColor::HexArgb)));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(8, 6, 8, 6);
    bandRow->addWidget(label(look.kiranaLayout ? t("TOTAL") : t("GRAND TOTAL"), 14, QFont::Black), 1);
    QLabel* total =
        label(moneyText(shown(bill.total)), 18, QFont::Black, AppPalette::primaryDark(), Qt::AlignRight);
    total->setObjectName(QStringLiteral("receiptTotal"));
    bandRow->addWidget(total);
    column(this)->addSpacing(4);
    column(this)->addWidget(band);

    // A credit note lists how it was settled, and the kirana look lists the tenders that have an
    // amount. The other look adds no tender rows here, as the payment summary already stands in
    // the meta rows.
    if (creditNote) {
        for (const CreditNoteSettledLine& line : settledLinesOf(bill)) amountRow(this, line.label, line.amount);
    } else if (look.kiranaLayout) {
        // The names are English keys and are translated when the row is made. A bill of 500 with
        // 300 in cash and 200 by UPI gets a CASH and a UPI row, with CARD and DUE left out.
        const std::pair<const char*, double> tenders[] = {
            {"CASH", bill.cashAmount}, {"UPI", bill.upiAmount}, {"CARD", bill.cardAmount}, {"DUE", bill.dueAmount}};
        for (const auto& [name, amount] : tenders)
            if (present(amount)) amountRow(this, t(QString::fromLatin1(name)), amount);
    }
    // Cash received and change are a pair: both rows appear when there is change to give and
    // neither when the cash was exact.
    if (const double change = bill.changeGiven(); !creditNote && change > 0) {
        amountRow(this, t("Cash received"), bill.cashReceived);
        amountRow(this, t("Change to return"), change);
    }
    if (present(bill.totalYouSaved()))
        column(this)->addWidget(label(bill.youSavedBanner(QStringLiteral("₹")), 13, QFont::ExtraBold,
                                      QColor(0x1b, 0x6e, 0x2a), Qt::AlignHCenter));
}

// Offers at most one way to pay, in a fixed order: a UPI code made for this bill, then the shop's
// own QR picture, then the bare UPI id. Each of the first two returns when done, so two codes
// never stand on one receipt.
void ReceiptPaper::addPayment(const Bill& bill, const Shop& shop) {
    // Nothing is to be paid on a voided bill, nor by the customer on a credit note.
    if (bill.isVoided || isCreditNote(bill)) return;
    QVBoxLayout* lines = column(this);
    // Of the receipt's 380-440 pixels less its margins.
    const int side = std::clamp(int(0.28 * 400), 96, 140);
    const bool upiPart = present(bill.upiAmount);
    if (shop.hasUpiId() && (upiPart || present(bill.total))) {
        // The code asks for the UPI share when the bill has one, otherwise for the whole total:
        // 200 of a 500 bill split with 300 in cash, and 500 when no UPI amount is recorded.
        const double amount = upiPart ? bill.upiAmount : bill.total;
        lines->addWidget(new DashedRule);
        lines->addWidget(label(t("Scan UPI") + QStringLiteral(" · ") + moneyText(amount), 13, QFont::Bold,
                               Qt::black, Qt::AlignHCenter));
        // If no code can be rendered, the heading with the amount and the id below still appear,
        // so the customer can type the id in.
        if (const std::optional<QImage> qr =
                UpiQrImage::render(UpiPayHelper::buildUri(shop.name, shop.upiId, amount), side)) {
            auto* code = new QLabel;
            code->setObjectName(QStringLiteral("receiptUpiQr"));
            // Fast scaling keeps the edges of the squares hard; smooth scaling would blur them to
            // grey and make the code harder to scan.
            code->setPixmap(QPixmap::fromImage(qr->scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation)));
            lines->addWidget(code, 0, Qt::AlignHCenter);
        }
        lines->addWidget(label(shop.upiId, 13, QFont::Bold, Qt::black, Qt::AlignHCenter));
        return;
    }
    // A missing picture file gives a null pixmap, just like a shop without its own QR, and falls
    // through to the bare id.
    const QPixmap payQr = shop.hasCustomPayQr() ? QPixmap(shop.payQrPath) : QPixmap();
    if (!payQr.isNull()) {
        lines->addWidget(new DashedRule);
        lines->addWidget(label(t("Scan to Pay"), 13, QFont::Bold, Qt::black, Qt::AlignHCenter));
        auto* picture = new QLabel;
        picture->setPixmap(payQr.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        lines->addWidget(picture, 0, Qt::AlignHCenter);
        // A shop with a UPI id gets this far only when neither the UPI part nor the total is above
        // the threshold, since the branch above has taken the other cases.
        if (shop.hasUpiId()) lines->addWidget(label(shop.upiId, 11, QFont::Normal, Qt::black, Qt::AlignHCenter));
        // The picture is the same for all bills and can't carry an amount, so the cashier is told
        // what to collect. The figure is the UPI part, while the row below gives the whole total.
        if (upiPart)
            lines->addWidget(label(t("Amount is not inside this QR. Collect ₹{amount}.",
                                     {{QStringLiteral("amount"), groupedAmountText(bill.upiAmount, 2)}}),
                                   12, QFont::Bold, QColor(0xb3, 0x4a, 0x00), Qt::AlignHCenter));
        lines->addWidget(label(t("Amount") + QStringLiteral(": ") + moneyText(bill.total), 11, QFont::Normal,
                               Qt::black, Qt::AlignHCenter));
        return;
    }
    // Reached with an id, nothing to collect and no usable picture, for instance on a bill of
    // zero: the id is printed without a code.
    if (shop.hasUpiId()) lines->addWidget(label(shop.upiId, 11, QFont::Normal, Qt::black, Qt::AlignHCenter));
}

void ReceiptPaper::addFooter(const Shop& shop, const Look& look) {
    QVBoxLayout* lines = column(this);
    lines->addSpacing(6);
    // The kirana look has a thanks line even when the shop wrote no footer; the empty text is then
    // passed to thanksLine as it is. In the other look an empty footer leaves the line out.
    if (!shop.footerText.isEmpty() || look.kiranaLayout) {
        QLabel* thanks = label(ReceiptBrandFooter::thanksLine(shop.footerText), 12, QFont::Normal, Qt::black,
                               Qt::AlignHCenter);
        QFont italic = thanks->font();
        italic.setItalic(true);
        thanks->setFont(italic);
        lines->addWidget(thanks);
    }
    QLabel* brand = label(t("Powered by Morvane POS") + QLatin1Char(' ') + supportPhoneNumber(), 10, QFont::Normal, kGrey,
                          Qt::AlignHCenter);
    // label() lets centred text wrap; this line is kept in one piece so that the phone number
    // isn't torn from its text.
    brand->setWordWrap(false);
    lines->addWidget(brand);
}

}  // namespace morvane
