/*
 * Builds the bytes of a label job in two separate parts, paper setup and page, so the page can be
 * repeated without the setup. The drawing callback receives the same media profile that describes
 * the paper, and its image is packed as it comes, without scaling. The pause between copies is
 * worked out from the finished page bytes alone, by finding the raster header in them.
 */
#include "core/printer/label/torvell_label_job.h"

#include <algorithm>

#include "core/printer/escpos/esc_pos_builder.h"

namespace morvane {

LabelMediaProfile TorvellLabelJob::mediaFor(bool gapPaper, double widthMm, double heightMm) {
    return {.id = QStringLiteral("label-print"),
            .name = QStringLiteral("Label Print"),
            .mediaType = gapPaper ? LabelMediaType::dieCut : LabelMediaType::continuous,
            .paperWidthMm = 58,
            .labelWidthMm = widthMm,
            .labelHeightMm = heightMm,
            .density = 8,
            .rotation = LabelPrintRotation::deg0,
            .detection = gapPaper ? LabelMediaDetection::gapSensor : LabelMediaDetection::continuous,
            .cutAfterJob = false,
            .cutBetweenLabels = false};
}

TorvellLabelPages TorvellLabelJob::build(bool gapPaper, const LabelDrawing& label) {
    // An unset callback counts as no drawing, since calling an empty std::function throws.
    const std::optional<QImage> image =
        label.render ? label.render(mediaFor(gapPaper, label.widthMm, label.heightMm)) : std::nullopt;
    if (!image || image->isNull()) return {};
    return pack(gapPaper, *image, label.heightMm, label.widthMm);
}

TorvellLabelPages TorvellLabelJob::pack(bool gapPaper, const QImage& image, double heightMm, double widthMm) {
    EscPosBuilder setup(PrinterPaperSize::mm58, {.widthDots = 464});
    setup.setLabelPaperType(gapPaper);
    setup.setLabelPaperSpec(heightMm, widthMm);
    EscPosBuilder page(PrinterPaperSize::mm58, {.widthDots = image.isNull() ? 0 : image.width()});
    page.psf20Raster(image);
    page.goToNextLabel();
    return {.setupBytes = setup.bytes(), .pageBytes = page.bytes()};
}

int labelCopyPaceMs(const QByteArray& pageBytes) {
    const qsizetype limit = std::min<qsizetype>(pageBytes.size(), 40);
    // The bound keeps bytes i to i + 7, the whole header, inside the searched range.
    for (qsizetype i = 0; i + 8 <= limit; ++i) {
        // The casts matter where char is signed: a byte of 200 would otherwise read as -56,
        // spoiling the row count below.
        if (quint8(pageBytes[i]) != 29 || quint8(pageBytes[i + 1]) != 118 || quint8(pageBytes[i + 2]) != 48) continue;
        const int rows = quint8(pageBytes[i + 6]) + 256 * quint8(pageBytes[i + 7]);
        // 100 rows work out at 250 ms and are raised to 450; 1200 rows work out at 3000 and are
        // held to 2800.
        if (rows > 0) return std::clamp(5 * rows / 2, 450, 2'800);
        break;
    }
    return 500;
}

}  // namespace morvane
