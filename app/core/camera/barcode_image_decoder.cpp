/*
 * Turns a picture into an 8-bit grey image, lets ZXing search it and keeps the valid results.
 */
#include "core/camera/barcode_image_decoder.h"

// Must stand before the include, so that text() gives UTF-8 in a std::string.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace morvane {

QList<DetectedBarcode> decodeBarcodes(const QImage& picture) {
    if (picture.isNull()) return {};
    // The view below only points into these pixels, so this image must outlive the search.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QList<DetectedBarcode> found;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid()) continue;
        const QString text = QString::fromStdString(result.text());
        // A code without text is still reported, as nullopt.
        found.append({text.isEmpty() ? std::nullopt : std::optional<QString>(text)});
    }
    return found;
}

}  // namespace morvane
