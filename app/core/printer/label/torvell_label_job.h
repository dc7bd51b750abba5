// The bytes of one label job: the paper setup sent once, and the label's page sent per copy.
#pragma once

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

#include "core/printer/label/label_media_profile.h"

namespace morvane {

struct TorvellLabelPages {
    QByteArray setupBytes{};  // label paper type and size
    QByteArray pageBytes{};   // the label as a raster, then the feed to the next label

    bool operator==(const TorvellLabelPages&) const = default;
};

// The label to print: its size and the drawing of it for a media profile. The drawing comes
// from the label designer; it gives none when the label cannot be drawn, and never throws.
struct LabelDrawing {
    double widthMm = 0;
    double heightMm = 0;
    std::function<std::optional<QImage>(const LabelMediaProfile&)> render;
};

class TorvellLabelJob final {
public:
    TorvellLabelJob() = delete;

    // 58 mm paper, the label's size, 8 dots a millimetre, no margins, gaps or cuts; die-cut
    // media with the gap sensor for gap paper, continuous otherwise.
    static LabelMediaProfile mediaFor(bool gapPaper, double widthMm, double heightMm);
    // Both byte lists empty when the label cannot be drawn.
    static TorvellLabelPages build(bool gapPaper, const LabelDrawing& label);
    static TorvellLabelPages pack(bool gapPaper, const QImage& image, double heightMm, double widthMm);
};

// The pause after a copy, so the printer has fed the label before the next one comes: 5 ms per
// two raster rows (GS v 0 within the first 40 bytes), held to 450..2,800 ms; 500 ms without one.
int labelCopyPaceMs(const QByteArray& pageBytes);

}  // namespace morvane
