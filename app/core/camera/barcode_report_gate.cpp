/*
 * Decides whether a decoded frame is reported, remembering only what the last admitted one left
 * behind.
 */
#include "core/camera/barcode_report_gate.h"

namespace morvane {

bool BarcodeReportGate::admit(const QList<DetectedBarcode>& codes, std::int64_t nowMs) {
    if (codes.isEmpty()) return false;
    if (m_detection == BarcodeDetection::normal) {
        // With no report yet there is nothing to wait for, so the first passes.
        if (m_lastReportMs && nowMs - *m_lastReportMs < kNormalGapMs) return false;
        m_lastReportMs = nowMs;
        return true;
    }
    if (m_lastFirst && *m_lastFirst == codes.front()) return false;
    m_lastFirst = codes.front();
    return true;
}

}  // namespace morvane
