/*
 * Turns label sizes in millimetres into whole printer dots, fits a layout to its stock, and writes
 * the media profile out as JSON. The sizes all go through dots, and the raster width is then built
 * on the label width, so a change of rounding there moves the bitmap size and the offsets
 * together. The fitsPrinter check compares that padded width, not the label's own, with the
 * printer's limit.
 */
#include "core/printer/label/label_print_engine.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "core/printer/label/label_canvas_painter.h"

namespace morvane {

using nlohmann::ordered_json;

ordered_json labelMediaProfileJson(const LabelMediaProfile& media) {
    static constexpr const char* kTypes[] = {"dieCut", "continuous", "blackMark"};
    static constexpr const char* kDetections[] = {"gapSensor", "blackMark", "continuous"};
    static constexpr const char* kRotations[] = {"deg0", "deg90", "deg180", "deg270"};
    // The detections are listed in their wire order, which differs from the enum's.
    const int detection = media.detection == LabelMediaDetection::gapSensor    ? 0
                          : media.detection == LabelMediaDetection::blackMark ? 1
                                                                               : 2;
    ordered_json json = ordered_json::object();
    json["id"] = media.id.toStdString();
    json["name"] = media.name.toStdString();
    json["mediaType"] = kTypes[static_cast<int>(media.mediaType)];
    json["paperWidthMm"] = media.paperWidthMm;
    json["labelWidthMm"] = media.labelWidthMm;
    json["labelHeightMm"] = media.labelHeightMm;
    json["gapMm"] = media.gapMm;
    json["marginTopMm"] = media.marginTopMm;
    json["marginBottomMm"] = media.marginBottomMm;
    json["marginLeftMm"] = media.marginLeftMm;
    json["marginRightMm"] = media.marginRightMm;
    json["offsetXMm"] = media.offsetXMm;
    json["offsetYMm"] = media.offsetYMm;
    // Cast to an integer so that it is written as 8, where the millimetre values keep their
    // decimal form, such as 58.0.
    json["density"] = static_cast<int>(std::lround(media.density));
    json["rotation"] = kRotations[static_cast<int>(media.rotation)];
    json["detection"] = kDetections[detection];
    json["cutAfterJob"] = media.cutAfterJob;
    json["cutBetweenLabels"] = media.cutBetweenLabels;
    return json;
}

int LabelPrintEngine::dots(double mm) {
    // 50 mm is 399.6 dots and becomes 400. A negative offset becomes 0, so a label is not shifted
    // left or up.
    return std::max(static_cast<int>(std::lround(mm * LabelCanvasPainter::kDotsPerMm)), 0);
}

LabelLayout LabelPrintEngine::fittedTo(const LabelLayout& layout, const LabelMediaProfile& media) {
    const double width = std::clamp(media.labelWidthMm, 15.0, 120.0);
    const double height = std::clamp(media.labelHeightMm, 10.0, 200.0);
    // An exact match skips the resize but still clamps the fields, which may lie outside the label
    // even when its size is right.
    if (layout.widthMm == width && layout.heightMm == height) return layout.fitFields();
    return layout.resized(width, height).fitFields();
}

int LabelPrintEngine::labelWidthDots() const { return std::max(dots(media.labelWidthMm), 8); }

int LabelPrintEngine::labelHeightDots() const { return std::max(dots(media.labelHeightMm), 8); }

// Adding 7 before the whole division rounds up: 324 dots give 331 / 8 = 41 bytes, or 328 dots.
int LabelPrintEngine::rasterWidthDots() const { return std::max((labelWidthDots() + 7) / 8 * 8, 8); }

}  // namespace morvane
