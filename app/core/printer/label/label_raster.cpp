/*
 * Draws a label enlarged, samples it down to printer dots, and forces each dot to black or white.
 * The width check comes first, so a label too wide for the printer costs no drawing. The half turn
 * is made on the finished dots, before the media offset is applied, so the offset keeps its
 * direction on the paper whichever way the label is turned.
 */
#include "core/printer/label/label_raster.h"

#include <QPainter>

#include <algorithm>

#include "core/printer/label/label_canvas_painter.h"
#include "core/printer/label/label_images.h"
#include "core/printer/label/label_print_engine.h"

namespace morvane {

namespace {

// Only the dark pixels of the drawing become dots.
void makePure(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs 32-bit pixels, which is why render converts to RGB32 before calling this.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const double luminance = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
            // The cut is well below mid grey: pure red has a luminance of about 76 and turns
            // white, pure blue about 29 and turns black.
            line[x] = luminance >= 72 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
}

}  // namespace

int LabelRaster::supersampling(int widthDots, int heightDots, int dpi) {
    const int factor = dpi >= 300 ? 3 : 2;
    // Either side over its limit is enough: 800 dots at factor 3 would be 2400 pixels, so the
    // factor drops to 2.
    return widthDots * factor > 2000 || heightDots * factor > 3200 ? 2 : factor;
}

std::optional<QImage> LabelRaster::render(const LabelLayout& layout, const LabelMediaProfile& media,
                                          const Product& product, const QDateTime& now) {
    const LabelPrintEngine engine{.media = media, .layout = layout};
    if (!engine.fitsPrinter()) return std::nullopt;
    const LabelLayout fitted = engine.fittedLayout();
    const int h = std::clamp(engine.labelHeightDots(), 8, 2400);
    const int w = (engine.labelWidthDots() + 7) / 8 * 8;
    const int f = supersampling(w, h, fitted.page.dpi);

    QImage drawing(w * f, h * f, QImage::Format_RGB32);
    if (drawing.isNull()) return std::nullopt;
    {
        // The inner scope ends the painter before the image is read; an image should not be
        // sampled while a painter is still active on it.
        QPainter painter(&drawing);
        LabelCanvasPainter(fitted, product, false, LabelImages::decode(fitted), now).paint(painter, drawing.size());
    }
    // Fast transformation picks single pixels instead of averaging them, so the scaling adds no
    // new greys of its own.
    QImage bitmap = drawing.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_RGB32);
    if (bitmap.isNull()) return std::nullopt;
    makePure(bitmap);
    if (fitted.page.upsideDown) bitmap = bitmap.mirrored(true, true);  // a half turn

    const QSize target(engine.rasterWidthDots(), engine.labelHeightDots());
    const QPoint offset(engine.offsetXDots(), engine.offsetYDots());
    if (offset.isNull() && bitmap.size() == target) return bitmap;
    QImage placed(target, QImage::Format_RGB32);
    placed.fill(Qt::white);
    // Whatever the offset pushes past the right or bottom edge is cut off, since the target does
    // not grow with it.
    QPainter(&placed).drawImage(offset, bitmap);
    return placed;
}

}  // namespace morvane
