// The label as the printer's bitmap: drawn by the one label painter at two or three times the
// printer's resolution, sampled down to dots, and made pure black and white.
#pragma once

#include <QDateTime>
#include <QImage>

#include <optional>

#include "core/printer/label/label_layout.h"
#include "core/printer/label/label_media_profile.h"
#include "features/product/domain/product.h"

namespace morvane {

class LabelRaster final {
public:
    LabelRaster() = delete;

    // A bitmap of LabelPrintEngine::rasterWidthDots by labelHeightDots dots holding only pure
    // black and white, turned for `upsideDown`. None when it cannot be drawn or is wider than
    // the printer takes. `now` fills the date and time tokens.
    static std::optional<QImage> render(const LabelLayout& layout, const LabelMediaProfile& media,
                                        const Product& product, const QDateTime& now);

    // How many times the printer's resolution the drawing is made at: 3 for 300 dpi pages while
    // that stays within 2000 by 3200 pixels, else 2.
    static int supersampling(int widthDots, int heightDots, int dpi);
};

}  // namespace morvane
