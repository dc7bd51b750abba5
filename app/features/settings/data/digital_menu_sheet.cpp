#include "features/settings/data/digital_menu_sheet.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

#include "core/printer/escpos/receipt_fonts.h"
#include "core/utils/upi_qr_image.h"

namespace morvane {

namespace {

// A5 portrait in points, with 20 mm margins.
constexpr double kPageWidth = 419.53;
constexpr double kPageHeight = 595.28;
constexpr double kMargin = 56.69;
constexpr double kWidth = kPageWidth - 2 * kMargin;
constexpr double kQrSide = 220;
// Drawn large and scaled down, so that the printed modules keep sharp edges.
constexpr int kQrPixels = 880;

const QString kDevanagariFamily = QStringLiteral("Noto Sans Devanagari");

// The families of the files, Devanagari first so that a Devanagari word is shaped by its own font
// whatever punctuation stands in it; none when a file cannot be added.
std::optional<QStringList> familiesOf(const QStringList& files) {
    static QHash<QString, QStringList> added;  // by file, on the UI thread
    QStringList families;
    for (const QString& file : files) {
        auto known = added.constFind(file);
        if (known == added.cend()) {
            const int id = QFontDatabase::addApplicationFont(file);
            if (id < 0) return std::nullopt;
            known = added.insert(file, QFontDatabase::applicationFontFamilies(id));
        }
        for (const QString& family : *known)
            if (!families.contains(family)) families.append(family);
    }
    if (families.removeAll(kDevanagariFamily) > 0) families.prepend(kDevanagariFamily);
    return families;
}

// In points as the painter's units: a pixel size, since a point size would be taken in the
// printer's own dots and then scaled once more.
QFont sheetFont(const QStringList& families, int points, bool bold) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

struct Block {
    QString text;
    QFont font;
    int flags;
    double height = 0;
};

// The column of the sheet, centred both ways on the A5 page, in points.
void paintSheet(QPainter& painter, const DigitalMenuSheet& sheet, const QStringList& families, const QImage& qr) {
    const int wrapped = Qt::AlignHCenter | Qt::TextWordWrap;
    Block name{sheet.shopName, sheetFont(families, 22, true), wrapped};
    Block scan{sheet.scanLine, sheetFont(families, 14, false), wrapped};
    // A link has no blanks to break at.
    Block url{sheet.url, sheetFont(families, 9, false), Qt::AlignHCenter | Qt::TextWrapAnywhere};
    for (Block* block : {&name, &scan, &url}) {
        painter.setFont(block->font);
        block->height = painter.boundingRect(QRectF(0, 0, kWidth, 1e6), block->flags, block->text).height();
    }
    const double total = name.height + 8 + scan.height + 18 + kQrSide + 16 + url.height;
    double y = std::max(kMargin, (kPageHeight - total) / 2);
    const auto text = [&](const Block& block, const QColor& colour) {
        painter.setFont(block.font);
        painter.setPen(colour);
        painter.drawText(QRectF(kMargin, y, kWidth, block.height), block.flags, block.text);
        y += block.height;
    };
    text(name, Qt::black);
    y += 8;
    text(scan, QColor(0x37, 0x41, 0x51));
    y += 18;
    painter.drawImage(QRectF(kMargin + (kWidth - kQrSide) / 2, y, kQrSide, kQrSide), qr);
    y += kQrSide + 16;
    text(url, QColor(0x37, 0x41, 0x51));
}

// Asks the device for an A5 page of its own margins, then draws the sheet scaled from points to
// the device's dots and centred on whatever page it kept.
bool drawSheet(QPagedPaintDevice& device, int dotsPerInch, const DigitalMenuSheet& sheet) {
    const std::optional<QStringList> families = familiesOf(sheet.fontFiles);
    const std::optional<QImage> qr = UpiQrImage::render(sheet.url, kQrPixels);
    if (!families || !qr) return false;
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
    const QRectF page = device.pageLayout().fullRect(QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double fit = std::min(page.width() / kPageWidth, page.height() / kPageHeight);
    painter.scale(dotsPerInch / 72.0, dotsPerInch / 72.0);
    painter.translate((page.width() - kPageWidth * fit) / 2, (page.height() - kPageHeight * fit) / 2);
    painter.scale(fit, fit);
    paintSheet(painter, sheet, *families, *qr);
    return painter.end();
}

}  // namespace

QStringList digitalMenuSheetFonts() {
    return ReceiptFonts::files();
}

std::optional<QByteArray> digitalMenuSheetPdf(const DigitalMenuSheet& sheet) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return std::nullopt;
    bool drawn = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);  // one unit is one point
        writer.setCreator(QStringLiteral("Morvane POS"));
        writer.setTitle(sheet.shopName);
        drawn = drawSheet(writer, 72, sheet);
    }
    if (!drawn || bytes.isEmpty()) return std::nullopt;
    return bytes;
}

bool printDigitalMenuSheet(QPrinter& printer, const DigitalMenuSheet& sheet) {
    printer.setFullPage(true);
    return drawSheet(printer, printer.resolution(), sheet);
}

}  // namespace morvane
