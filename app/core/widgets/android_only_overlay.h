// The panel the scanner page shows in place of the camera where there is no camera scanner.
#pragma once

#include <QWidget>

#include <functional>

namespace morvane {

enum class AndroidOnlyFeature { barcodeScanner };

class AndroidOnlyOverlay final : public QWidget {
public:
    AndroidOnlyOverlay(AndroidOnlyFeature feature, std::function<void()> onBack, const QString& hint,
                       QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace morvane
