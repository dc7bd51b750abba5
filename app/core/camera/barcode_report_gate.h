// Which decoded frames become reports, by the detection mode: the camera decodes far more often
// than a screen should hear about it.
#pragma once

#include <QList>

#include <cstdint>
#include <optional>

#include "core/camera/barcode_camera.h"

namespace morvane {

class BarcodeReportGate final {
public:
    static constexpr std::int64_t kNormalGapMs = 250;

    explicit BarcodeReportGate(BarcodeDetection detection) : m_detection(detection) {}

    // True when the codes decoded at `nowMs` (a monotonic clock) are to be reported; a frame
    // without codes is never reported.
    bool admit(const QList<DetectedBarcode>& codes, std::int64_t nowMs);

private:
    BarcodeDetection m_detection;
    std::optional<std::int64_t> m_lastReportMs;
    std::optional<DetectedBarcode> m_lastFirst;
};

}  // namespace morvane
