// The camera barcode scanner as the counter screens use it: start on the back camera, stop, the
// torch, a live picture, and the codes it finds. Linux desktops rarely have a camera, and CI has
// none, so screens take it through this interface and tests drive a fake.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace morvane {

// One code the camera saw; a code whose content could not be read as text has none.
struct DetectedBarcode {
    std::optional<QString> text;
    bool operator==(const DetectedBarcode&) const = default;
};

// How often the scanner reports what it sees.
enum class BarcodeDetection {
    normal,        // at most one report every 250 ms, repeats included
    noDuplicates,  // a report only when its first code differs from the one reported last
};

class BarcodeCamera : public QObject {
    Q_OBJECT

public:
    ~BarcodeCamera() override;

    // Starts the back camera, or the only one; false when there is none or it cannot be opened.
    virtual bool start() = 0;
    // Never fails; stopping a stopped camera does nothing.
    virtual void stop() = 0;
    // Flips the torch where the camera has one; does nothing otherwise.
    virtual void toggleTorch() = 0;
    // The live picture, scaled to cover its box; owned by `parent`. One preview at a time: a new
    // one takes the picture from the last.
    virtual QWidget* createPreview(QWidget* parent) = 0;

signals:
    // The codes of one report, in the order found.
    void barcodesFound(const QList<DetectedBarcode>& barcodes);
};

// What screens are given to make their scanner: created unstarted.
using BarcodeCameraFactory = std::function<std::unique_ptr<BarcodeCamera>(BarcodeDetection detection)>;

}  // namespace morvane
