/*
 * Packs a label into a drawing whose render step runs later; layout, sample product and time are
 * captured by value, so the label needn't outlive it.
 */
#include "features/label_print/domain/label_print_drawing.h"

#include "core/printer/label/label_raster.h"

namespace morvane {

LabelDrawing labelDrawingOf(const LabelPrintTemplate& label, const QDateTime& now) {
    return {.widthMm = label.layout.widthMm,
            .heightMm = label.layout.heightMm,
            .render = [layout = label.layout, product = label.previewProduct(), now](const LabelMediaProfile& media) {
                return LabelRaster::render(layout, media, product, now);
            }};
}

}  // namespace morvane
