/*
 * Draws a bill as an A4 receipt, into PDF bytes or onto images, with the same drawing steps for
 * both. ReceiptDocument lays out the sections from top to bottom around one cursor, m_y, which a
 * block moves down once it is drawn. It paints through PageTarget, whose two forms supply the
 * current page's painter and start the next page, so the layout does not depend on the output. A
 * block works out its height, asks need() for room and only then draws, because a page break
 * resets the cursor and can replace the painter. Coordinates are in points for both outputs.
 */
#include "core/printer/share/receipt_pdf_document.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>
#include <functional>
#include <memory>

#include "core/config/support_contact.h"
#include "core/printer/escpos/thermal_text_raster.h"
#include "core/printer/receipt/receipt_brand_footer.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/utils/upi_qr_image.h"
#include "features/order/domain/bill_tax_lines.h"
#include "features/order/domain/credit_note.h"

namespace morvane {

namespace {

// A4 in points, 72 to the inch. With a margin of 32 on both sides, 595.28 - 64 leaves a usable
// width of 531.28.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 32;
constexpr double kWidth = kPageWidth - 2 * kMargin;
const QColor kGrey(0x6b, 0x72, 0x80);
const QColor kRed(0xc6, 0x28, 0x28);
const QColor kShade(0xf1, 0xf3, 0xf5);

QString money(double amount) {
    return groupedAmountText(amount, 2);
}

QString rupees(double amount) {
    return QStringLiteral("Rs. ") + money(amount);
}

// Decides whether an amount deserves a row: 0.01 does, while zero, a floating-point remainder such
// as 0.004 and negative amounts do not. Callers with a signed amount pass its absolute value.
bool counts(double amount) {
    return amount > 0.009;
}

// The quantity of the whole bill: whole numbers without decimals, else the shortest form.
QString wholeOrShortest(double quantity) {
    const QString shortest = shortestNumberText(quantity);
    // Only a final ".0" is cut, so "3.0" becomes "3" while "1.5" and "10" stay as they are.
    return shortest.endsWith(QLatin1String(".0")) ? shortest.chopped(2) : shortest;
}

// The fonts of the document, added once per process from the bytes it was given.
struct Fonts {
    QStringList families;  // empty: the writer's own font

    explicit Fonts(const ReceiptPdfBuildArgs& args) {
        // The regular font decides for all: without it the others are not registered either, and
        // the family list stays empty.
        if (!args.fontRegular) return;
        const auto add = [this](const std::optional<QByteArray>& bytes) {
            if (!bytes) return;
            const int id = QFontDatabase::addApplicationFontFromData(*bytes);
            // Bytes that are no usable font give the id -1, which has no families, so they add
            // nothing. The check for known names keeps the list free of repeats when regular and
            // bold share a family.
            for (const QString& family : QFontDatabase::applicationFontFamilies(id))
                if (!families.contains(family)) families.append(family);
        };
        add(args.fontRegular);
        add(args.fontBold.has_value() ? args.fontBold : args.fontRegular);
        add(args.fontDevanagari);
        add(args.fontDevanagariBold);
    }

    QFont font(double size, bool bold) const {
        QFont font;
        // The order of the list matters: Qt takes a glyph from a later family when an earlier one
        // lacks it, so the Devanagari fonts serve as fallback behind the regular one.
        if (!families.isEmpty()) font.setFamilies(families);
        font.setPointSizeF(size);
        font.setBold(bold);
        return font;
    }
};

// Pages of points: a painter on the current page, and a way to the next one.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    virtual QPainter& painter() = 0;
    virtual void newPage() = 0;
};

// Writes the pages into the caller's buffer, which must outlive it. The first page exists as soon
// as the painter begins. The PDF is complete only after the painter has ended, which happens in
// the destructor.
class PdfTarget final : public PageTarget {
public:
    explicit PdfTarget(QBuffer& buffer) : m_writer(&buffer) {
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_writer.setResolution(72);  // one unit is one point
        m_writer.setCreator(QStringLiteral("Morvane POS"));
        m_painter.begin(&m_writer);
    }
    ~PdfTarget() override { m_painter.end(); }
    QPainter& painter() override { return m_painter; }
    void newPage() override { m_writer.newPage(); }

private:
    QPdfWriter m_writer;
    QPainter m_painter;
};

// Paints each page on its own image, scaled so that the layout keeps working in points. At 144
// dots per inch the scale is 2 and a page measures 1191 by 1684 pixels.
class ImageTarget final : public PageTarget {
public:
    // Opens the first page at once, so painter() has something to return before the layout asks
    // for a break.
    explicit ImageTarget(int dotsPerInch) : m_scale(dotsPerInch / 72.0) { newPage(); }
    ~ImageTarget() override { finish(); }
    QPainter& painter() override { return *m_painter; }
    void newPage() override {
        // The old painter must end before the list grows: it points at an image inside m_pages,
        // which appending may move.
        finish();
        QImage page(int(std::lround(kPageWidth * m_scale)), int(std::lround(kPageHeight * m_scale)), QImage::Format_RGB32);
        page.fill(Qt::white);
        // 2835 dots per metre is 72.009 per inch. Setting the target resolution here would enlarge
        // the text twice, once through the point size and once through the painter's scale.
        page.setDotsPerMeterX(2835);  // 72 dpi: a point size is that many pixels before the scale
        page.setDotsPerMeterY(2835);
        m_pages.append(page);
        m_painter = std::make_unique<QPainter>(&m_pages.last());
        m_painter->setRenderHint(QPainter::Antialiasing);
        m_painter->setRenderHint(QPainter::TextAntialiasing);
        m_painter->scale(m_scale, m_scale);
    }
    QList<QImage> pages() {
        // The last page's painter is ended before the images are handed out. After this painter()
        // has nothing to return until newPage() is called.
        finish();
        return m_pages;
    }

private:
    void finish() {
        if (m_painter) m_painter->end();
        m_painter.reset();
    }

    double m_scale;
    QList<QImage> m_pages;
    std::unique_ptr<QPainter> m_painter;
};

class ReceiptDocument final {
public:
    ReceiptDocument(const ReceiptPdfBuildArgs& args, PageTarget& target) : m_args(args), m_fonts(args), m_target(target) {}

    // The order is the order on paper, since the sections share the cursor and none sets its own
    // position.
    void draw() {
        header();
        divider();
        meta();
        divider();
        items();
        divider();
        summary();
        closing();
    }

private:
    QString label(const char* key) const {
        const QString english = QString::fromLatin1(key);
        // The English text is both the key and the fallback, so a label without a translation
        // prints in English.
        return m_args.labels.value(english, english);
    }
    QPainter& p() { return m_target.painter(); }

    // Room for a block of `height` points: a page that cannot take it is ended first.
    void need(double height) {
        // The bottom limit is 809.89: at 800 a block of 20 moves to a new page. The second test
        // keeps a block at the top of a page where it is even if it is too tall, as another break
        // would only leave an empty page behind.
        if (m_y + height <= kPageHeight - kMargin || m_y <= kMargin) return;
        m_target.newPage();
        m_y = kMargin;
    }

    double textHeight(const QString& text, const QFont& font, double width) {
        p().setFont(font);
        // The height of 1e6 is merely a bound that text will not reach, so wrapping depends on the
        // width alone.
        return p().boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }

    void text(const QString& content, double size, bool bold, Qt::Alignment align, const QColor& colour = Qt::black,
              double x = kMargin, double width = kWidth) {
        const QFont font = m_fonts.font(size, bold);
        const double height = textHeight(content, font, width);
        need(height);
        // Font and pen are set after need(), since a new image page comes with a fresh painter
        // that has neither. The same order holds in the other drawing methods.
        p().setFont(font);
        p().setPen(colour);
        p().drawText(QRectF(x, m_y, width, height), int(align) | Qt::TextWordWrap, content);
        m_y += height + 2;
    }

    void divider() {
        // Asks for the 4 points above and the 6 below the line together, so the line is not parted
        // from its spacing.
        need(10);
        m_y += 4;
        p().setPen(QPen(QColor(0xd0, 0xd4, 0xd9), 0.8));
        p().drawLine(QPointF(kMargin, m_y), QPointF(kMargin + kWidth, m_y));
        m_y += 6;
    }

    // A row of a label at the left and an amount at the right.
    void amountRow(const QString& name, double amount) { leftRight(name, 11, false, rupees(amount), 11, true); }

    void leftRight(const QString& left, double leftSize, bool leftBold, const QString& right, double rightSize,
                   bool rightBold) {
        const QFont leftFont = m_fonts.font(leftSize, leftBold);
        const QFont rightFont = m_fonts.font(rightSize, rightBold);
        // Both sides are measured and the taller one sets the row, so a long label that wraps does
        // not run into the next row; the amount is centred beside it.
        const double height = std::max(textHeight(left, leftFont, kWidth * 0.6), textHeight(right, rightFont, kWidth * 0.4));
        need(height);
        p().setPen(Qt::black);
        p().setFont(leftFont);
        p().drawText(QRectF(kMargin, m_y, kWidth * 0.6, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, left);
        p().setFont(rightFont);
        p().drawText(QRectF(kMargin + kWidth * 0.4, m_y, kWidth * 0.6, height), Qt::AlignRight | Qt::AlignVCenter, right);
        m_y += height + 3;
    }

    void metaRow(const QString& name, const QString& value) {
        const QFont nameFont = m_fonts.font(11, false);
        const QFont valueFont = m_fonts.font(11, true);
        const double height = std::max(textHeight(name, nameFont, 100), textHeight(value, valueFont, kWidth - 100));
        need(height);
        p().setFont(nameFont);
        p().setPen(kGrey);
        p().drawText(QRectF(kMargin, m_y, 100, height), Qt::AlignLeft | Qt::TextWordWrap, name);
        p().setFont(valueFont);
        p().setPen(Qt::black);
        p().drawText(QRectF(kMargin + 100, m_y, kWidth - 100, height), Qt::AlignLeft | Qt::TextWordWrap, value);
        m_y += height + 3;
    }

    void picture(const QImage& image, double maxWidth, double maxHeight) {
        if (image.isNull()) return;
        // The smaller ratio keeps the proportions inside both limits: 440 by 130 in a box of 220
        // by 130 is halved to 220 by 65. Small pictures are enlarged by the same rule.
        const double scale = std::min(maxWidth / image.width(), maxHeight / image.height());
        const QSizeF size(image.width() * scale, image.height() * scale);
        need(size.height());
        p().drawImage(QRectF(QPointF(kMargin + (kWidth - size.width()) / 2, m_y), size), image);
        m_y += size.height() + 6;
    }

    void header() {
        // Bytes that cannot be decoded give a null image, which picture() skips without taking any
        // space.
        if (m_args.logoBytes) picture(QImage::fromData(*m_args.logoBytes), 220, 130);
        const Shop& shop = m_args.shop;
        QString title = shop.name.trimmed().isEmpty() ? label("Shop") : shop.name.trimmed();
        if (!needsThermalRaster(title)) title = title.toUpper();
        text(title, 18, true, Qt::AlignHCenter);
        for (const QString& line : {shop.addressLine1, shop.addressLine2})
            if (!line.trimmed().isEmpty()) text(line, 11, false, Qt::AlignHCenter);
        if (!shop.phoneNumber.trimmed().isEmpty())
            text(label("Phone") + QStringLiteral(": ") + shop.phoneNumber, 11, false, Qt::AlignHCenter);
        if (m_args.gstOnBills && !shop.gstNumber.trimmed().isEmpty())
            text(QStringLiteral("GSTIN: ") + shop.gstNumber, 10, false, Qt::AlignHCenter);
        if (m_args.bill.isVoided) text(label("VOIDED"), 14, true, Qt::AlignHCenter, kRed);
        if (isCreditNote(m_args.bill)) text(label("CREDIT NOTE"), 14, true, Qt::AlignHCenter);
        // The title is told about GST under the same condition that prints the GSTIN line above,
        // so the two agree.
        const QString document =
            billDocumentTitle(m_args.bill, m_args.gstOnBills && !shop.gstNumber.trimmed().isEmpty());
        if (!document.isEmpty()) text(m_args.labels.value(document, document), 12, true, Qt::AlignHCenter);
    }

    void meta() {
        const Bill& bill = m_args.bill;
        metaRow(label("Bill No"), bill.billNo);
        if (!bill.tokenNo.trimmed().isEmpty()) metaRow(label("Token"), bill.tokenNo);
        metaRow(label("Date"), m_args.dateText);
        metaRow(label("Customer"), bill.customerName);
        if (!bill.customerMobile.isEmpty()) metaRow(label("Mobile"), bill.customerMobile);
        metaRow(label("Payment"), bill.settlementSummary());
        // The first match wins: a credit note has its own status, and an open due amount comes
        // before the paid flag, so a bill with 50 due shows as due even if isPaid is set.
        const QString status = isCreditNote(bill)        ? creditNoteStatus(bill)
                               : counts(bill.dueAmount) ? label("Due") + QStringLiteral(" Rs. ") + money(bill.dueAmount)
                               : bill.isPaid            ? label("PAID")
                                                        : label("UNPAID");
        metaRow(label("Status"), status);
    }

    // The four item columns share the width 6 : 1 : 2 : 2.
    void columns(const QString& item, const QString& qty, const QString& rate, const QString& amount, double size,
                 bool itemBold, bool amountBold, const QColor& colour) {
        // One part is 531.28 / 11, about 48.3 points. The item gets about 290 and wraps, the
        // quantity starts at 322, the rate at 370 and the amount at 467, ending on the right
        // margin.
        const double unit = kWidth / 11;
        const QFont itemFont = m_fonts.font(size, itemBold);
        const QFont plain = m_fonts.font(size, false);
        const QFont amountFont = m_fonts.font(size, amountBold);
        const double height = std::max(textHeight(item, itemFont, unit * 6), textHeight(qty, plain, unit));
        need(height);
        p().setPen(colour);
        p().setFont(itemFont);
        p().drawText(QRectF(kMargin, m_y, unit * 6, height), Qt::AlignLeft | Qt::TextWordWrap, item);
        p().setFont(plain);
        p().drawText(QRectF(kMargin + unit * 6, m_y, unit, height), Qt::AlignHCenter, qty);
        p().drawText(QRectF(kMargin + unit * 7, m_y, unit * 2, height), Qt::AlignRight, rate);
        p().setFont(amountFont);
        p().drawText(QRectF(kMargin + unit * 9, m_y, unit * 2, height), Qt::AlignRight, amount);
        m_y += height + 2;
    }

    void items() {
        columns(QStringLiteral("ITEM"), QStringLiteral("QTY"), QStringLiteral("RATE"), QStringLiteral("AMT"), 10, true,
                true, kGrey);
        const QList<BillLineItem>& lines = m_args.bill.items;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const BillLineItem& line = lines[i];
            const double rate = line.unitNet();
            // Title and quantity were prepared by the caller, matched by position. A missing title
            // falls back to the item's name, a missing quantity stays blank. The amount comes from
            // the unrounded rate, not from the rate as printed.
            columns(m_args.lineTitles.value(i, line.name), m_args.lineQtys.value(i), money(rate), money(rate * line.quantity),
                    11, true, true, Qt::black);
            if (!line.note.isEmpty()) text(line.note, 9, false, Qt::AlignLeft, kGrey);
        }
    }

    void summary() {
        const Bill& bill = m_args.bill;
        const bool kirana = m_args.kiranaLayout;
        const bool creditNote = isCreditNote(bill);
        const auto shown = [&bill](double amount) { return shownOnReceipt(bill, amount); };
        // The kirana layout opens with item and quantity counts and a separate subtotal row; the
        // other puts quantity and subtotal under the item columns, so they line up with the lines
        // above.
        if (kirana) {
            leftRight(QStringLiteral("Items: ") + QString::number(bill.items.size()), 11, true,
                      QStringLiteral("Qty: ") + wholeOrShortest(bill.totalQty()), 11, true);
            amountRow(label("Subtotal"), shown(bill.subtotal));
        } else {
            columns(label("Sub Total"), shortestNumberText(bill.totalQty()), QString(), money(shown(bill.subtotal)), 11,
                    true, true, Qt::black);
        }
        // The sign depends on the layout: a discount of 2.70 prints as a plain amount in the
        // kirana layout and as a negative one in the other.
        if (const double discount = shown(bill.discountAmount); discount > 0)
            amountRow(Bill::discountLineLabelFor(bill.discountType, bill.discountValue), kirana ? discount : -discount);
        for (const BillTaxLine& tax : billTaxLines(bill)) amountRow(tax.label, shown(tax.amount));
        if (counts(bill.serviceChargeAmount)) amountRow(label("Service charge"), bill.serviceChargeAmount);
        // Rounding may go either way, so the size is tested and the sign is kept: -0.02 gets a
        // row, 0.004 does not.
        if (const double roundOff = shown(bill.printedRoundOff()); counts(std::abs(roundOff)))
            amountRow(label("Round off"), roundOff);
        if (const QString notes = notesAsShown(bill); !notes.isEmpty()) text(notes, 10, false, Qt::AlignLeft);
        totalBox(kirana ? QStringLiteral("TOTAL") : label("GRAND TOTAL"), shown(bill.total));
        // A credit note lists how it was settled in either layout. For other bills only the kirana
        // layout lists the payments, leaving out the empty ones: 10 in cash and 15.50 by UPI give
        // two rows.
        if (creditNote)
            for (const CreditNoteSettledLine& line : settledLinesOf(bill)) amountRow(line.label, line.amount);
        else if (kirana)
            for (const auto& [name, amount] : {std::pair{"CASH", bill.cashAmount}, std::pair{"UPI", bill.upiAmount},
                                               std::pair{"CARD", bill.cardAmount}, std::pair{"DUE", bill.dueAmount}})
                if (counts(amount)) amountRow(QString::fromLatin1(name), amount);
        // The cash handed over and the change given back, as the printed receipt says them.
        if (const double change = bill.changeGiven(); !creditNote && change > 0) {
            // The two rows appear together or not at all, so an exact payment shows neither.
            amountRow(label("Cash received"), bill.cashReceived);
            amountRow(label("Change to return"), change);
        }
        if (counts(bill.totalYouSaved())) text(bill.youSavedBanner(), 12, true, Qt::AlignHCenter);
    }

    void totalBox(const QString& name, double total) {
        constexpr double height = 34;
        // Room is secured before the box is filled, so box, name and amount land on the same page.
        need(height + 6);
        m_y += 3;
        QPainterPath box;
        box.addRoundedRect(QRectF(kMargin, m_y, kWidth, height), 6, 6);
        p().fillPath(box, kShade);
        p().setPen(Qt::black);
        p().setFont(m_fonts.font(13, true));
        // Name and amount each get half the box, set in by 10 points from its rounded ends.
        p().drawText(QRectF(kMargin + 10, m_y, kWidth / 2, height), Qt::AlignLeft | Qt::AlignVCenter, name);
        p().setFont(m_fonts.font(16, true));
        p().drawText(QRectF(kMargin + kWidth / 2, m_y, kWidth / 2 - 10, height), Qt::AlignRight | Qt::AlignVCenter,
                     rupees(total));
        m_y += height + 6;
    }

    void closing() {
        const Shop& shop = m_args.shop;
        // The kirana layout prints the thanks line even when the shop has no footer text;
        // otherwise a blank footer leaves out the line and its divider.
        if (!shop.footerText.trimmed().isEmpty() || m_args.kiranaLayout) {
            divider();
            text(ReceiptBrandFooter::thanksLine(shop.footerText), 11, false, Qt::AlignHCenter, kGrey);
        }
        // The shop's own QR picture is decoded before the heading is drawn, because an unreadable
        // one must not leave a heading with nothing beneath it.
        const std::optional<QImage> payQr =
            m_args.showPayQr && m_args.payQrBytes ? std::optional(QImage::fromData(*m_args.payQrBytes)) : std::nullopt;
        if (m_args.showUpiQr || (payQr && !payQr->isNull())) {
            divider();
            const Bill& bill = m_args.bill;
            // The caption names the UPI share when there is one: for 25.50 with 15.50 by UPI it
            // says 15.50, while the amount line below the code gives the full 25.50.
            const double qrAmount = counts(bill.upiAmount) ? bill.upiAmount : bill.total;
            text(m_args.showUpiQr ? label("Scan UPI") + QStringLiteral(" · Rs. ") + money(qrAmount) : label("Scan to Pay"),
                 12, true, Qt::AlignHCenter);
            // The generated UPI code takes precedence, so a receipt never carries two codes.
            if (m_args.showUpiQr) {
                if (const std::optional<QImage> qr = UpiQrImage::render(m_args.upiUri, 360)) picture(*qr, 90, 90);
            } else {
                // payQr holds a readable image here: without the UPI code, the outer condition
                // lets nothing else through.
                picture(*payQr, 200, 200);
            }
            if (shop.hasUpiId()) text(shop.upiId.trimmed(), 10, false, Qt::AlignHCenter);
            text(label("Amount") + QStringLiteral(": Rs. ") + money(bill.total), 10, false, Qt::AlignHCenter);
        }
        text(QStringLiteral("Powered by Morvane POS ") + supportPhoneNumber(), 8, true, Qt::AlignHCenter);
    }

    // Held by reference, so the arguments must outlive the drawing; both functions below draw
    // within a single statement.
    const ReceiptPdfBuildArgs& m_args;
    Fonts m_fonts;
    PageTarget& m_target;
    double m_y = kMargin;
};

}  // namespace

QByteArray buildReceiptPdfBytes(const ReceiptPdfBuildArgs& args) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into `bytes`, so there is nothing to copy out at the end.
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the target, and with it the painter, before `bytes` is returned;
        // returning earlier would give an unfinished PDF.
        PdfTarget target(buffer);
        ReceiptDocument(args, target).draw();
    }
    return bytes;
}

// Gives one image per page in page order, and at least one, since the target opens its first page
// itself. The resolution changes only the pixel size: line breaks and page breaks are still worked
// out in points.
QList<QImage> renderReceiptPages(const ReceiptPdfBuildArgs& args, int dotsPerInch) {
    ImageTarget target(dotsPerInch);
    ReceiptDocument(args, target).draw();
    return target.pages();
}

}  // namespace morvane
