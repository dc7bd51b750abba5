// Label geometry in printer dots: the layout fitted to the label stock, and the sizes of the
// bitmap the printer is sent.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "core/printer/label/label_layout.h"
#include "core/printer/label/label_media_profile.h"

namespace morvane {

// For inspection only; nothing reads it back.
nlohmann::ordered_json labelMediaProfileJson(const LabelMediaProfile& media);

struct LabelPrintEngine {
    // The widest bitmap the label printer takes: 72 mm of its 58 mm-class head.
    static constexpr int kMaxRasterDots = 576;

    LabelMediaProfile media;
    LabelLayout layout;

    // round(mm × 203 / 25.4), not below 0.
    static int dots(double mm);
    // The layout at the stock's size (held to 15..120 by 10..200 mm), fields clamped.
    static LabelLayout fittedTo(const LabelLayout& layout, const LabelMediaProfile& media);

    LabelLayout fittedLayout() const { return fittedTo(layout, media); }
    int labelWidthDots() const;   // at least 8
    int labelHeightDots() const;  // at least 8
    // The label width rounded up to whole bytes of dots. Above kMaxRasterDots the label does not
    // fit the printer and is refused, never cut.
    int rasterWidthDots() const;
    bool fitsPrinter() const { return rasterWidthDots() <= kMaxRasterDots; }
    int offsetXDots() const { return dots(media.offsetXMm); }
    int offsetYDots() const { return dots(media.offsetYMm); }
};

}  // namespace morvane
