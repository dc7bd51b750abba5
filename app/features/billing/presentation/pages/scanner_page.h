// The full page at "/scanner" that reads one barcode with the camera and hands its text back to
// the screen that opened it (the bill history's search, the items list, the product form).
#pragma once

#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>

#include "core/camera/barcode_camera.h"

namespace morvane {

class Vibrator;

class ScannerPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kScanBuzzMs = 40;

    struct Services {
        BarcodeCameraFactory camera;
        Vibrator& vibrator;  // outlives the page
        // Closes the page with the code read, or with none (back).
        std::function<void(std::optional<QString> code)> finish;
    };

    // `billMode`: opened by the bill search, with the bill's wording.
    ScannerPage(Services services, bool billMode, QWidget* parent = nullptr);
    ~ScannerPage() override;

    // The route's extra data "bill" opens the bill search's scanner.
    static bool billModeFor(const std::any& extra);

    bool isHandled() const { return m_handled; }

private:
    void onDetection(const QList<DetectedBarcode>& barcodes);

    Services m_services;
    std::unique_ptr<BarcodeCamera> m_camera;
    bool m_handled = false;
};

}  // namespace morvane
