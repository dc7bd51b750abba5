/*
 * Draws a label for one product onto a canvas of any pixel size, on screen or for print. paint()
 * derives one scale, pixels per millimetre, from the canvas width and passes each visible field in
 * list order to paintField(), so later fields cover earlier ones. Bars and QR modules are sized in
 * whole printer dots and then converted to pixels, so that the printed code stays readable.
 * codeTooBig() uses the same dot arithmetic without painting, so its warning and the drawing
 * follow the same rules.
 */
#include "core/printer/label/label_canvas_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/printer/label/label_field_text.h"
#include "core/printer/label/label_icon_font.h"
#include "core/printer/label/label_symbols.h"
#include "core/printer/label/label_text_box.h"
#include "core/utils/qr_module_fit.h"

namespace morvane {

namespace {

// Runs of dark modules in one row: (first column, length).
std::vector<std::pair<int, int>> darkRuns(const std::vector<bool>& row) {
    // Drawing a run as one rectangle leaves no seams between neighbouring modules: dark, dark,
    // light, dark gives (0, 2) and (3, 1).
    std::vector<std::pair<int, int>> runs;
    const int n = static_cast<int>(row.size());
    for (int c = 0; c < n;) {
        if (!row[static_cast<std::size_t>(c)]) {
            ++c;
            continue;
        }
        int end = c;
        while (end < n && row[static_cast<std::size_t>(end)]) ++end;
        runs.emplace_back(c, end - c);
        c = end;
    }
    return runs;
}

}  // namespace

LabelCanvasPainter::LabelCanvasPainter(LabelLayout layout, Product product, bool editor, LabelPictures pictures,
                                       QDateTime now)
    : m_layout(std::move(layout)),
      m_product(std::move(product)),
      m_editor(editor),
      m_pictures(std::move(pictures)),
      m_now(std::move(now)) {}

bool LabelCanvasPainter::shouldRepaint(const LabelCanvasPainter& previous) const {
    if (!(m_layout == previous.m_layout) || !(m_product == previous.m_product) || m_editor != previous.m_editor)
        return true;
    // Once the keys are known to be equal, each lookup in the loop below finds its picture.
    if (m_pictures.keys() != previous.m_pictures.keys()) return true;
    // cacheKey() tells whether two images share the same contents without comparing pixels. Equal
    // pictures loaded separately differ in it, which costs only a needless repaint. m_now is not
    // part of the comparison.
    for (auto it = m_pictures.cbegin(); it != m_pictures.cend(); ++it)
        if (it.value().cacheKey() != previous.m_pictures.value(it.key()).cacheKey()) return true;
    return false;
}

void LabelCanvasPainter::paint(QPainter& painter, QSize sizePx) const {
    const QRectF canvas(QPointF(0, 0), QSizeF(sizePx));
    painter.save();
    painter.setClipRect(canvas);
    painter.fillRect(canvas, Qt::white);
    // The width alone sets the scale for both directions. A 50 mm label on 400 pixels has 8 pixels
    // a millimetre, so a field at 10 mm starts at pixel 80. A label without a width falls back to
    // 1.
    const double scale = m_layout.widthMm > 0 ? sizePx.width() / m_layout.widthMm : 1;
    if (m_editor) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(30, 41, 59, 20), 1));
        // The editor's grid, every 5 mm and without a line on the far edge: a 50 mm width gets
        // lines at 5 to 45.
        for (double mm = 5; mm < m_layout.widthMm; mm += 5) painter.drawLine(QPointF(mm * scale, 0), QPointF(mm * scale, sizePx.height()));
        for (double mm = 5; mm < m_layout.heightMm; mm += 5) painter.drawLine(QPointF(0, mm * scale), QPointF(sizePx.width(), mm * scale));
    }
    for (const LabelField& field : m_layout.fields) {
        if (!field.visible) continue;
        QRectF box(field.xMm * scale, field.yMm * scale, field.wMm * scale, field.hMm * scale);
        if (box.width() < 1 || box.height() < 1) continue;
        painter.save();
        // The field turns clockwise, in degrees, about its top left corner, not its centre. Moving
        // the origin there first and the box to (0, 0) makes that corner the pivot.
        if (field.rotation != 0) {
            painter.translate(box.topLeft());
            painter.rotate(field.rotation);
            box.moveTopLeft(QPointF(0, 0));
        }
        // Set after the rotation, so the clip turns with the field. It must intersect, as
        // replacing the clip would let a field paint outside the canvas.
        painter.setClipRect(box, Qt::IntersectClip);
        paintField(painter, field, box, scale);
        painter.restore();
    }
    painter.restore();
}

void LabelCanvasPainter::paintField(QPainter& painter, const LabelField& field, const QRectF& box, double scale) const {
    // Bars, lines and frames need hard edges; text and icons turn smoothing back on for
    // themselves. The caller's save and restore keep such changes from reaching the next field.
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (field.kind) {
    case LabelFieldKind::qr:
    case LabelFieldKind::barcode: paintCode(painter, field, box, scale); return;
    case LabelFieldKind::line: {
        // The shorter side is the thickness and the longer one the direction; a square box gives a
        // horizontal line. Flat caps keep the ends inside the box.
        const double width = std::max(std::min(box.width(), box.height()), 1.0);
        QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        if (box.height() <= box.width())
            painter.drawLine(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()));
        else
            painter.drawLine(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
        return;
    }
    case LabelFieldKind::rect: {
        const double width = std::max(0.08 * std::min(box.width(), box.height()), 1.2);
        painter.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so the frame is moved in by half its width to keep the
        // outer half from being clipped. A box of 200 by 100 gets a pen of 8 and an inset of 4.
        painter.drawRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2));
        return;
    }
    case LabelFieldKind::logo: paintLogo(painter, field, box, scale); return;
    default: {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const QString text = labelFieldText(field, m_product, m_layout.page, m_now);
        drawLabelText(painter, text, field, box, scale, field.bold, field.align);
    }
    }
}

void LabelCanvasPainter::paintCode(QPainter& painter, const LabelField& field, const QRectF& box, double scale) const {
    const LabelCode code = labelCodeFor(field, m_product);
    if (code.data.isEmpty()) {
        drawLabelText(painter, t(QStringLiteral("Set barcode on item")), field, box, scale, field.bold, field.align);
        return;
    }
    // The type found for the code decides the drawing, not whether the field is of kind qr or
    // barcode.
    if (code.type == ProductBarcodeType::qr)
        paintQr(painter, box, scale, code.data);
    else
        paintLinear(painter, field, box, scale, code.type == ProductBarcodeType::ean13, code.data);
}

void LabelCanvasPainter::paintLinear(QPainter& painter, const LabelField& field, const QRectF& box, double scale,
                                     bool ean13, const QString& data) const {
    QRectF bars = box;
    if (field.showCodeText && box.height() > 16) {
        // At 8 pixels a millimetre, a box 80 high gives min(25.6, 17.6) = 17.6 to the digits and
        // 62.4 to the bars. In a box 30 high the 32 percent limit of 9.6 applies, so the bars keep
        // most of the height.
        const double strip = std::min(0.32 * box.height(), std::max(2.2 * scale, 12.0));
        bars.setHeight(box.height() - strip);
        const QRectF caption(box.left(), bars.bottom(), box.width(), strip);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The caption's size is held to its strip: at the field's own size (0.42 of a box meant
        // for bars) the digits would be cut off.
        LabelField captionField = field;
        const double sizeMm = field.fontMm > 0 ? field.fontMm : 0.42 * field.hMm;
        // With that strip of 17.6 pixels the limit is 17.6 / 8 / 1.05, about 2.1 mm, where a 10 mm
        // field without a font size would ask for 4.2.
        captionField.fontMm = std::min(sizeMm, strip / scale / 1.05);
        drawLabelText(painter, data, captionField, caption, scale, false, TextAlignMode::center);
        painter.restore();
    }
    const std::optional<ModuleRows> symbol = ean13 ? LabelSymbols::ean13(data) : LabelSymbols::code128(data);
    if (ean13 && !symbol) {
        drawLabelText(painter, t(QStringLiteral("Not an EAN-13")), field, bars, scale, field.bold, field.align);
        return;
    }
    if (!symbol || bars.height() < 2) return;
    // Every module a whole number of printer dots and every bar edge on a dot: a module of 1.9
    // dots prints as 1, 2 or 3 dots and no reader decodes the code. A code that does not fit its
    // room at one dot a module is left off, as the editor says before printing.
    const int dots = linearModuleDots(symbol->width, bars.width() / scale);
    if (dots == 0) return;
    // The print bitmap is drawn at a whole number of pixels a dot (the label's width in dots is
    // rounded, so the scale misses it by a hair) and sampled down by that number: a module of a
    // whole number of those pixels comes out whole dots wherever it starts. Other canvases draw
    // the code at its true size.
    const double dotPx = scale / kDotsPerMm;
    // A ratio of 3.98 pixels a dot is taken as 4, while 3.4 is kept as it is.
    const double pixelsPerDot = std::abs(dotPx - std::round(dotPx)) < 0.05 ? std::round(dotPx) : dotPx;
    const double module = dots * pixelsPerDot;
    const double left = bars.left() + (bars.width() - symbol->width * module) / 2;
    // The bars are the same all the way down, so the first row of the symbol describes them all.
    for (const auto& [column, length] : darkRuns(symbol->dark.front()))
        painter.fillRect(QRectF(left + column * module, bars.top(), length * module, bars.height()), Qt::black);
}

int LabelCanvasPainter::linearModuleDots(int modules, double widthMm) {
    // The small addition keeps a product that lands a hair under a whole number, such as
    // 383.9999999999, from losing a dot.
    const int room = static_cast<int>(std::floor(kDotsPerMm * widthMm + 1e-9));
    if (modules <= 0) return 0;
    // Integer division rounds down: 300 dots of room for 120 modules, quiet zones included, give 2
    // dots each. A result of 0 means that the code does not fit even at one dot a module.
    return std::min(room / (modules + 2 * kLinearQuietModules), kLinearMaxModuleDots);
}

std::optional<QString> LabelCanvasPainter::codeTooBig(const LabelField& field, const Product& product) {
    // Hidden fields and other kinds print no code, and a code without data shows its own prompt on
    // the label, so none of them gets a warning.
    if (!field.visible || (field.kind != LabelFieldKind::qr && field.kind != LabelFieldKind::barcode)) return std::nullopt;
    const LabelCode code = labelCodeFor(field, product);
    if (code.data.isEmpty()) return std::nullopt;
    if (code.type == ProductBarcodeType::qr) {
        if (qrFits(code.data, std::min(field.wMm, field.hMm))) return std::nullopt;
        return t(QStringLiteral("QR text too long for this size"));
    }
    const bool ean13 = code.type == ProductBarcodeType::ean13;
    const std::optional<ModuleRows> symbol = ean13 ? LabelSymbols::ean13(code.data) : LabelSymbols::code128(code.data);
    // A wrong EAN-13 says so on the label itself.
    if (!symbol || linearModuleDots(symbol->width, field.wMm) > 0) return std::nullopt;
    return t(QStringLiteral("Barcode too long for this width"));
}

bool LabelCanvasPainter::qrFits(const QString& data, double sideMm) {
    // Must stay the same calculation as in paintQr(), or the warning would disagree with what is
    // drawn.
    const int budget = std::max(static_cast<int>(std::lround(kDotsPerMm * sideMm)), 21);
    const QrModuleFit fit = QrModuleFit::choose(data, budget);
    return fit.fits(budget) && LabelSymbols::qr(data, fit.level).has_value();
}

void LabelCanvasPainter::paintQr(QPainter& painter, const QRectF& box, double scale, const QString& data) const {
    const double side = std::min(box.width(), box.height());
    if (side < 4) return;
    const int budget = std::max(static_cast<int>(std::lround(kDotsPerMm * side / scale)), 21);
    const QrModuleFit fit = QrModuleFit::choose(data, budget);
    // Data too long for the room gives no symbol at all: a wrong one must never be printed.
    if (!fit.fits(budget)) return;
    const std::optional<ModuleRows> symbol = LabelSymbols::qr(data, fit.level);
    // The layout below is computed from fit.modules, so a symbol of another size would be read
    // past its rows or drawn incomplete.
    if (!symbol || symbol->width != fit.modules) return;
    const int n = fit.modules;
    const int zone = fit.quietZone;
    const int dot = std::max(static_cast<int>(std::lround(scale / kDotsPerMm)), 1);
    int module = static_cast<int>(std::floor(side / (n + 2 * zone)));
    // Rounds the module down to whole printer dots, but never below one. With 360 pixels, 25
    // modules, a quiet zone of 4 and 4 pixels a dot: 360 / 33 gives 10, which becomes 8, and the
    // square is 264 pixels wide.
    module = std::max(module / dot * dot, dot);
    const int squareSide = (n + 2 * zone) * module;
    // Whole-pixel corners put every module edge on a pixel, as the module size is whole too.
    const double squareLeft = std::round(box.left() + (box.width() - squareSide) / 2);
    const double squareTop = std::round(box.top() + (box.height() - squareSide) / 2);
    // The white square includes the quiet zone, so fields painted earlier cannot show through
    // around the symbol.
    painter.fillRect(QRectF(squareLeft, squareTop, squareSide, squareSide), Qt::white);
    // Each module is its whole dots: a dot shaved off its edges to offset ink spread striped the
    // symbol with white and no reader decoded it.
    for (int r = 0; r < n; ++r)
        for (const auto& [column, length] : darkRuns(symbol->dark[static_cast<std::size_t>(r)]))
            painter.fillRect(QRectF(squareLeft + module * (zone + column), squareTop + module * (zone + r),
                                    module * length, module),
                             Qt::black);
}

void LabelCanvasPainter::paintLogo(QPainter& painter, const LabelField& field, const QRectF& box, double scale) const {
    const QString content = field.content.trimmed();
    if (content.startsWith(QStringLiteral("icon:"))) {
        bool ok = false;
        // The part after "icon:" is a hexadecimal code point, so "icon:e5ca" draws U+E5CA. Text
        // that is not hexadecimal, 0 or a value beyond Unicode leaves the field blank.
        const uint codePoint = content.mid(5).toUInt(&ok, 16);
        if (!ok || codePoint == 0 || codePoint > 0x10FFFF) return;
        QFont font(labelIconFamily());
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(0.92 * std::min(box.width(), box.height())))));
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const char32_t glyph = codePoint;
        painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
        return;
    }
    // Pictures are looked up by the trimmed content, so the keys of m_pictures have to be trimmed
    // as well.
    const auto picture = m_pictures.constFind(content);
    if (picture != m_pictures.cend() && !picture->isNull()) {
        // The smaller ratio keeps the proportions and the whole picture visible: a 50 by 50
        // picture in a box of 200 by 100 is drawn at 100 by 100, centred.
        const double fit = std::min(box.width() / picture->width(), box.height() / picture->height());
        const QSizeF size(picture->width() * fit, picture->height() * fit);
        const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                            size.height());
        // Without smoothing, scaling adds no grey between black and white pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, *picture);
        return;
    }
    // Reached when no picture is stored for the content or the stored one is null: a grey frame
    // with the word "Logo" marks the place.
    painter.setPen(QPen(QColor(148, 163, 184), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(1, 1, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawLabelText(painter, QStringLiteral("Logo"), field, box, scale, field.bold, field.align);
}

}  // namespace morvane
