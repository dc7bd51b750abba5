// ESC/POS bytes of slips and label pages.
#include "core/printer/escpos/esc_pos_builder.h"

#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/config/support_contact.h"
#include "core/i18n/app_language_settings.h"
#include "core/printer/escpos/esc_pos_commands.h"
#include "core/printer/escpos/printer_code_page.h"
#include "core/utils/upi_qr_image.h"

namespace morvane {

namespace {

constexpr int LF = 10;

// Integer division drops the remainder: 300 becomes 307 / 8 * 8 = 304, while 384 stays 384. Meant
// for values of zero and up.
int roundUpTo8(int value) {
    return (value + 7) / 8 * 8;
}

// Characters of a value right-aligned in its column. A value longer than the column is kept
// whole: money is never cut, the item column gives up the room instead.
constexpr int kItemColumnAtLeast = 10;  // characters of an item row's name beside its numbers

QString fitRight(const QString& value, int width) {
    return value.size() < width ? value.rightJustified(width, QLatin1Char(' ')) : value;
}

// Stretches each colour channel away from mid grey and clamps it, leaving alpha alone. With a
// factor of 1.12, 64 becomes 56, 128 stays 128, and 0 would fall below zero and is held at 0.
QImage withContrast(const QImage& picture, double factor) {
    // ARGB32 stores one QRgb per dot, which the cast of the scan line below depends on. Writing
    // goes to this copy, so the caller's picture keeps its colours.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const auto adjust = [factor](int c) {
                return int(std::lround(std::clamp((c / 255.0 - 0.5) * factor + 0.5, 0.0, 1.0) * 255));
            };
            line[x] = qRgba(adjust(qRed(line[x])), adjust(qGreen(line[x])), adjust(qBlue(line[x])), qAlpha(line[x]));
        }
    }
    return out;
}

// Luminance 0..255 of every dot, row by row; transparency counts as white paper.
std::vector<double> luminance(const QImage& picture) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<double> values(std::size_t(argb.width()) * std::size_t(argb.height()));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = line[x];
            const double alpha = qAlpha(p) / 255.0;
            const double lum = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            values[std::size_t(y) * std::size_t(argb.width()) + std::size_t(x)] = lum * alpha + 255 * (1 - alpha);
        }
    }
    return values;
}

// Floyd–Steinberg error diffusion onto black and white, split where the raster splits them, so
// the threshold that follows keeps exactly the dots chosen here.
void diffuse(std::vector<double>& lum, int width, int height, int blackLevel) {
    // Errors go only to the right and downwards, so a dot once chosen is not touched again; shares
    // that would fall outside the picture are dropped. With a black level of 148, a dot of 128
    // turns black and passes 128 * 7 / 16 = 56 to its right neighbour; another 128 there becomes
    // 184, turns white and passes on an error of -71.
    const auto at = [&](int x, int y) -> double& { return lum[std::size_t(y) * std::size_t(width) + std::size_t(x)]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double old = at(x, y);
            const double chosen = old < blackLevel ? 0 : 255;
            const double error = old - chosen;
            at(x, y) = chosen;
            if (x + 1 < width) at(x + 1, y) += error * 7 / 16;
            if (y + 1 < height) {
                if (x > 0) at(x - 1, y + 1) += error * 3 / 16;
                at(x, y + 1) += error * 5 / 16;
                if (x + 1 < width) at(x + 1, y + 1) += error * 1 / 16;
            }
        }
}

}  // namespace

EscPosBuilder::EscPosBuilder(PrinterPaperSize paper, EscPosBuilderOptions options)
    : m_paper(paper), m_options(options), m_raster(options.billFontScale) {}

// Each value must lie in 0..255, since the cast keeps one byte.
void EscPosBuilder::appendBytes(std::initializer_list<int> values) {
    for (int value : values) m_bytes.append(char(value));
}

void EscPosBuilder::appendText(const QString& text) {
    // Only text that passed shouldRaster comes here, so the code page holds all of it.
    m_bytes.append(printerCodePageBytes(text));
}

void EscPosBuilder::init() {
    appendBytes({27, 64});
}

// The alignment is remembered as well as sent: a drawn line is as wide as the paper, so
// ThermalTextRaster has to place the text inside the bitmap itself.
void EscPosBuilder::align(EscPosAlign alignment) {
    m_align = alignment;
    appendBytes({27, 97, int(alignment)});
}

void EscPosBuilder::bold(bool on) {
    m_bold = on;
    appendBytes({27, 69, on ? 1 : 0});
}

void EscPosBuilder::doubleStrike(bool on) {
    appendBytes({27, 71, on ? 1 : 0});
}

// The size byte 1 of the large font doubles the height only, so the number of characters per line
// stays that of the normal font. The small font changes that number, which is why baseCharsPerLine
// asks m_smallFont.
void EscPosBuilder::setBillFont(BillPrintFont font) {
    m_smallFont = font == BillPrintFont::small;
    m_sizeByte = font == BillPrintFont::large ? 1 : 0;
    appendBytes({27, 77, m_smallFont ? 1 : 0, 29, 33, m_sizeByte});
}

void EscPosBuilder::setBillDensity(BillPrintDarkness darkness) {
    if (darkness == BillPrintDarkness::dark) {
        // The last three bytes are the command of doubleStrike(true).
        appendBytes({27, 55, 2, 24, 4, 27, 71, 1});
    } else {
        appendBytes({27, 55, 1, 20, 4});
    }
}

void EscPosBuilder::setLineSpacing() {
    // Kept in the member because appendRaster sets the spacing to 0 and must put this value back.
    m_lineSpacing = 24;
    m_bytes.append(EscPosCommands::lineSpacing(m_lineSpacing));
}

void EscPosBuilder::textSize(EscPosTextSize size) {
    m_title = size.title;
    // A title wins over large: with both set, m_large stays false and the size command carries the
    // bill font's own byte, as the title is drawn and not set in the printer's font.
    m_large = size.large && !size.title;
    appendSizeCommand();
}

void EscPosBuilder::appendSizeCommand() {
    appendBytes({29, 33, m_large ? 17 : m_sizeByte});
}

void EscPosBuilder::feed(int lines) {
    for (int i = 0; i < lines; ++i) m_bytes.append(char(LF));
}

void EscPosBuilder::feedDots() {
    appendBytes({27, 74, 8});
}

void EscPosBuilder::cut(int lines) {
    feed(std::clamp(lines, 0, 6));
    appendBytes({29, 86, 1});
}

void EscPosBuilder::separator() {
    m_bytes.append(QByteArray(baseCharsPerLine(), '-'));
    m_bytes.append(char(LF));
}

void EscPosBuilder::dottedSeparator() {
    m_bytes.append(QByteArray(baseCharsPerLine(), '.'));
    m_bytes.append(char(LF));
}

void EscPosBuilder::setLabelPaperType(bool gap) {
    m_bytes.append(EscPosCommands::labelPaperType(gap ? 2 : 0));
}

// The height goes as dots, at 8 to the millimetre, and again in millimetres next to the width: 25
// by 50 mm gives 200 dots, 50 and 25. Each value is rounded and then clamped on its own.
void EscPosBuilder::setLabelPaperSpec(double heightMm, double widthMm) {
    m_bytes.append(EscPosCommands::labelPaperSpec(std::clamp(int(std::lround(heightMm * 8)), 8, 4000),
                                                  std::clamp(int(std::lround(widthMm)), 1, 200),
                                                  std::clamp(int(std::lround(heightMm)), 1, 200)));
}

void EscPosBuilder::psf20Raster(const QImage& image) {
    // Bare, so no size or spacing commands surround it. The level of 160 prints a dot of luminance
    // 150 black, which the usual 148 would leave white.
    appendRaster(image, false, true, 160);
}

void EscPosBuilder::goToNextLabel() {
    appendBytes({27, 105});
}

void EscPosBuilder::barcode(const QString& data, int height) {
    const QString trimmed = data.trimmed();
    // Returns before align, so blank data adds no byte and leaves the alignment alone. Otherwise
    // the slip stays centred after the barcode.
    if (trimmed.isEmpty()) return;
    align(EscPosAlign::center);
    m_bytes.append(EscPosCommands::barcodeCode128(trimmed.toLatin1(), height));
}

int EscPosBuilder::baseCharsPerLine() const {
    if (m_smallFont) return m_paper == PrinterPaperSize::mm80 ? 64 : 42;
    return paperCharsPerLine(m_paper);
}

int EscPosBuilder::textCharsPerLine() const {
    const int base = baseCharsPerLine();
    // Double-width letters halve the count: 32 becomes 16 and 42 becomes 21. The clamp needs a
    // base of at least 8.
    return m_large ? std::clamp(base / 2, 8, base) : base;
}

int EscPosBuilder::bitmapWidth() const {
    // The floor of 8 also keeps the clamps in image() valid, whose upper bound is this width.
    return std::max(m_options.widthDots.value_or(paperWidthDots(m_paper)), 8);
}

bool EscPosBuilder::shouldRaster(const QString& text) const {
    return m_title || m_options.forceRasterText || needsThermalRaster(text);
}

QStringList EscPosBuilder::wrapAtSpaces(const QString& text, int width) {
    // Text that fits keeps its blanks as they are; text that is wrapped loses its outer blanks and
    // has inner runs reduced to one. The list returned has at least one piece, which
    // lineItemQtyRateAmt needs for pieces.first().
    if (text.isEmpty() || width <= 0 || text.size() <= width) return {text};
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    const QStringList words = text.trimmed().split(kBlanks, Qt::SkipEmptyParts);
    if (words.size() < 2) return {text.trimmed()};
    QStringList lines;
    QString current;
    for (const QString& word : words) {
        if (current.isEmpty()) {
            current = word;
        } else if (current.size() + 1 + word.size() <= width) {
            current += QLatin1Char(' ') + word;
        } else {
            lines.append(current);
            current = word;
        }
    }
    lines.append(current);
    return lines;
}

void EscPosBuilder::text(const QString& content) {
    static const QRegularExpression kLineBreak(QStringLiteral("\r?\n"));
    // Empty content splits into one empty part and so still prints one line feed.
    for (const QString& line : content.split(kLineBreak)) {
        m_lines.append(line);
        textLine(line);
    }
}

void EscPosBuilder::textLine(const QString& line) {
    if (!shouldRaster(line.isEmpty() ? QStringLiteral(" ") : line)) {
        for (const QString& piece : wrapAtSpaces(line, textCharsPerLine())) {
            appendText(piece);
            m_bytes.append(char(LF));
        }
        return;
    }
    // Blank lines end here, so the search for the first character that is not a blank, below,
    // always finds one.
    if (line.trimmed().isEmpty()) {
        appendRenderedLine(m_raster.renderLine(m_align, m_bold, m_large, QStringLiteral(" "), bitmapWidth(), m_title));
        return;
    }
    // Leading blanks are an indent (a kitchen note under its item): every wrapped line keeps it,
    // as the printer's own font keeps it, so a note never looks like an item of its own.
    const QString indent = line.left(line.indexOf(line.trimmed().front()));
    // The indent is put before each piece when it is drawn, so the pieces are wrapped to the dots
    // it leaves free.
    const int room = bitmapWidth() - int(std::ceil(m_raster.indentWidth(m_bold, m_large, indent, m_title)));
    for (const QString& piece : m_raster.wrapAtWords(m_bold, m_large, line, std::max(room, 8), m_title))
        appendRenderedLine(m_raster.renderLine(m_align, m_bold, m_large, indent + piece, bitmapWidth(), m_title));
}

void EscPosBuilder::appendRenderedLine(const std::optional<QImage>& bitmap) {
    if (bitmap) appendRaster(*bitmap, false);
}

void EscPosBuilder::lineLeftRight(const QString& left, const QString& right) {
    m_lines.append(left + QLatin1Char(' ') + right);
    // Both texts are judged together: one character the code page lacks turns the whole row into a
    // bitmap, since its two halves must share a line.
    if (shouldRaster(left + right)) {
        appendRenderedLine(m_raster.renderLeftRight(m_bold, m_large, left, right, bitmapWidth()));
        return;
    }
    const int c = textCharsPerLine();
    if (left.size() + right.size() > c) {
        // Cutting the left text would print a bill number or a table only in part; it goes on
        // its own lines instead, and the right text under it at the right edge.
        for (const QString& piece : wrapAtSpaces(left, c)) {
            appendText(piece);
            m_bytes.append(char(LF));
        }
        // A right text longer than the line gets no padding and goes out whole; the max keeps the
        // count of blanks from turning negative.
        appendText(QString(std::max(0, c - int(right.size())), QLatin1Char(' ')) + right);
        m_bytes.append(char(LF));
        return;
    }
    // The check above keeps this count at zero or more: "Subtotal" and "125.00" on 32 characters
    // leave 18 blanks.
    appendText(left + QString(c - int(left.size()) - int(right.size()), QLatin1Char(' ')) + right);
    m_bytes.append(char(LF));
}

void EscPosBuilder::lineItemQtyRateAmt(const QString& item, const QString& qty, const QString& rate,
                                       const QString& amount) {
    m_lines.append(QStringList{item, qty, rate, amount}.join(QLatin1Char(' ')));
    if (shouldRaster(item + qty + rate + amount)) {
        appendRenderedLine(m_raster.renderItemQtyRateAmt(item, qty, rate, amount, m_bold, m_large, bitmapWidth()));
        return;
    }
    // On 32 characters the columns are 4, 6 and 7 wide with two blanks between them, 19 in all,
    // and one more blank leaves the item 12. On 48 characters the figures take 22 and the item
    // gets 25.
    const int a = baseCharsPerLine();
    const bool narrow = a < 40;
    const int qtyWidth = narrow ? 4 : 5;
    const int rateWidth = narrow ? 6 : 7;
    const int amountWidth = narrow ? 7 : 8;
    const bool qtyFits = qty.size() <= qtyWidth;

    // A quantity too long for its column leaves that column blank, so rate and amount stay in
    // place, and is printed whole on the last line. "2.5 kg" has 6 characters against 4.
    const QString numbers = (qtyFits ? fitRight(qty, qtyWidth) : QString(qtyWidth, QLatin1Char(' '))) +
                            QLatin1Char(' ') + fitRight(rate, rateWidth) + QLatin1Char(' ') +
                            fitRight(amount, amountWidth);
    // a − qty − rate − amount − 3 for values that fit their columns. Amounts of lakhs can leave the
    // item less than its narrowest column: then the item takes whole lines above its numbers.
    const int room = a - 1 - int(numbers.size());
    // "61,728.00" and "1,23,456.00" stretch the figures to 4 + 1 + 9 + 1 + 11 = 26 characters.
    // That leaves 32 - 1 - 26 = 5 for the name, below 10, so the name is wrapped to the full line
    // instead.
    const bool beside = room >= kItemColumnAtLeast;
    const QStringList pieces = wrapAtSpaces(item, beside ? room : a);
    const auto line = [this](const QString& text) {
        appendText(text);
        m_bytes.append(char(LF));
    };
    const QString numbersAlone = QString(std::max(0, a - int(numbers.size())), QLatin1Char(' ')) + numbers;
    qsizetype rest = 1;  // the first piece of the item not yet printed
    // Three layouts: the first piece beside the figures; a single word wider than the room on its
    // own line with the figures under it; or the whole item above the figures. The first two leave
    // the later pieces for the loop below, the third sets rest so that the loop prints nothing.
    if (beside && pieces.first().size() <= room) {
        line(pieces.first().leftJustified(room, QLatin1Char(' ')) + QLatin1Char(' ') + numbers);
    } else if (beside) {
        line(pieces.first().left(a));
        line(numbersAlone);
    } else {
        for (const QString& piece : pieces) line(piece.left(a));
        line(numbersAlone);
        rest = pieces.size();
    }
    for (qsizetype i = rest; i < pieces.size(); ++i) line(pieces[i].left(a));
    if (!qtyFits) line(qty.left(a));
}

void EscPosBuilder::textFooter() {
    const bool wasSmall = m_smallFont;
    const int wasSize = m_sizeByte;
    // Members and printer change together: text() wraps by m_smallFont, and a footer drawn as a
    // bitmap ends with a size command built from m_sizeByte. Both are put back afterwards in the
    // same way.
    m_smallFont = true;
    m_sizeByte = 0;
    appendBytes({27, 77, 1, 29, 33, 0});
    text(t(QStringLiteral("Powered by Morvane POS")) + QLatin1Char(' ') + supportPhoneNumber());
    m_smallFont = wasSmall;
    m_sizeByte = wasSize;
    appendBytes({27, 77, wasSmall ? 1 : 0, 29, 33, wasSize});
}

void EscPosBuilder::image(const QImage& picture, bool dither, int maxHeight, int maxWidth, bool sharp) {
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1) return;
    const int paperDots = bitmapWidth();
    const int boundW = std::clamp(maxWidth, 8, paperDots);
    // The height, too, is held to the paper's width in dots, whatever the caller allows.
    const int boundH = std::clamp(maxHeight, 8, paperDots);

    const double scale = std::min(double(boundW) / picture.width(), double(boundH) / picture.height());
    const int width = std::max(1, int(std::lround(picture.width() * scale)));
    const int height = std::max(1, int(std::lround(picture.height() * scale)));
    // Nearest-dot scaling keeps edges hard, for sharp pictures and for enlarging; smoothing is
    // used only when an ordinary picture shrinks.
    const Qt::TransformationMode mode =
        sharp || scale >= 1 ? Qt::FastTransformation : Qt::SmoothTransformation;
    QImage fitted = picture.scaled(width, height, Qt::IgnoreAspectRatio, mode);

    if (dither) {
        // A dithered picture is widened to whole bytes, and its height grows in proportion: 300 by
        // 150 becomes 304 by 152.
        if (fitted.width() % 8 != 0) {
            const int wider = roundUpTo8(fitted.width());
            const int taller = std::max(1, int(std::lround(double(fitted.height()) * wider / fitted.width())));
            fitted = fitted.scaled(wider, taller, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        fitted = withContrast(fitted, 1.12);
    }

    // The canvas spans the paper, so the picture is centred by its place on it and not by the
    // printer's alignment.
    QImage canvas(roundUpTo8(paperDots), fitted.height(), QImage::Format_ARGB32);
    if (canvas.isNull()) return;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(int(std::lround((canvas.width() - fitted.width()) / 2.0)), 0, fitted);
    painter.end();
    appendRaster(canvas, dither);
}

void EscPosBuilder::imageFile(const QString& path, bool dither, int maxHeight, int maxWidth, bool sharp) {
    if (path.trimmed().isEmpty()) return;
    // Decoded at reduced size: a large photo is never held at full size for a slip.
    QImageReader reader(path);
    const QSize full = reader.size();
    const int limit = std::max(maxWidth, maxHeight);
    // The size is known before decoding, so the reader can shrink as it reads; a file whose size
    // is not known is read whole. The limit is the larger bound, and image() does the exact fit:
    // 4000 by 3000 with bounds of 300 wide and 168 high is read at 300 by 225, then scaled to 224
    // by 168.
    if (full.isValid() && limit >= 1 && std::max(full.width(), full.height()) > limit)
        reader.setScaledSize(full.scaled(limit, limit, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (!picture.isNull()) image(picture, dither, maxHeight, maxWidth, sharp);
}

void EscPosBuilder::qrRaster(const QString& data) {
    const int paperDots = bitmapWidth();
    const int side = std::max(int(std::lround(paperDots * 0.5)), 160);
    // The code may come back smaller than the side asked for, so the canvas height and the
    // centring use its own size. If there is none, nothing is sent, not even the alignment.
    const std::optional<QImage> qr = UpiQrImage::render(data, side);
    if (!qr) return;
    QImage canvas(roundUpTo8(paperDots), qr->height(), QImage::Format_RGB32);
    if (canvas.isNull()) return;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage((canvas.width() - qr->width()) / 2, 0, *qr);
    painter.end();
    // Stays in force after the code, for the text that follows too.
    align(EscPosAlign::center);
    appendRaster(canvas, false);
}

void EscPosBuilder::appendRaster(const QImage& picture, bool dither, bool bare, int blackLevel) {
    const int width = picture.width();
    const int height = picture.height();
    if (width < 1 || height < 1) return;
    std::vector<double> lum = luminance(picture);
    if (dither) diffuse(lum, width, height, blackLevel);

    // Rows are whole bytes: a width of 300 takes 38 bytes, and the last 4 bits of each row stay 0,
    // which is white.
    const int rowBytes = roundUpTo8(width) / 8;
    QByteArray data(qsizetype(rowBytes) * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (lum[std::size_t(y) * std::size_t(width) + std::size_t(x)] < blackLevel)
                data[qsizetype(y) * rowBytes + x / 8] = char(data[qsizetype(y) * rowBytes + x / 8] | (0x80 >> (x % 8)));

    if (bare) {
        m_bytes.append(EscPosCommands::rasterHeader(height, rowBytes));
        m_bytes.append(data);
        return;
    }
    // The picture is sent at plain size and zero spacing, then both are restored from the members.
    // A setter that changed the printer's size or spacing without its member would have its
    // setting undone by the next picture.
    appendBytes({29, 33, 0});
    m_bytes.append(EscPosCommands::lineSpacing(0));
    m_bytes.append(EscPosCommands::rasterHeader(height, rowBytes));
    m_bytes.append(data);
    m_bytes.append(EscPosCommands::lineSpacing(m_lineSpacing));
    appendSizeCommand();
}

}  // namespace morvane
