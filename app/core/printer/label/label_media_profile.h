// The label paper a label is drawn for and printed on.
#pragma once

#include <QString>

namespace morvane {

// labelMediaProfileJson uses an enumerator's position as an index into its table of names, so
// reordering these, or the rotations below, changes what is written.
enum class LabelMediaType { dieCut, continuous, blackMark };
enum class LabelMediaDetection { gapSensor, continuous, blackMark };
enum class LabelPrintRotation { deg0, deg90, deg180, deg270 };

struct LabelMediaProfile {
    QString id{};
    QString name{};
    LabelMediaType mediaType = LabelMediaType::dieCut;
    double paperWidthMm = 58;
    double labelWidthMm = 50;
    double labelHeightMm = 30;
    double gapMm = 0;
    double marginTopMm = 0;
    double marginBottomMm = 0;
    double marginLeftMm = 0;
    double marginRightMm = 0;
    double offsetXMm = 0;
    double offsetYMm = 0;
    // Only written out, rounded to a whole number; LabelPrintEngine::dots converts with the
    // painter's kDotsPerMm instead, so a change here leaves the bitmap's size alone.
    double density = 8;  // dots per millimetre
    LabelPrintRotation rotation = LabelPrintRotation::deg0;
    LabelMediaDetection detection = LabelMediaDetection::gapSensor;
    bool cutAfterJob = false;
    bool cutBetweenLabels = false;

    bool operator==(const LabelMediaProfile&) const = default;
};

}  // namespace morvane
