// A camera scanner a test drives: whether it starts, what it was asked, and the codes it "sees".
#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

#include <memory>

#include "core/camera/barcode_camera.h"
#include "core/camera/vibrator.h"

namespace morvane::test {

// The test steers the camera through Script and reads what happened from Record. Both are shared
// pointers, so they stay readable after the code under test has destroyed the camera.
class FakeBarcodeCamera final : public BarcodeCamera {
public:
    struct Script {
        bool startSucceeds = true;
    };
    struct Record {
        int starts = 0;
        int stops = 0;
        int torchToggles = 0;
        bool running = false;
        bool destroyed = false;
        BarcodeDetection detection = BarcodeDetection::normal;
    };

    FakeBarcodeCamera(BarcodeDetection detection, std::shared_ptr<Script> script, std::shared_ptr<Record> record)
        : m_script(std::move(script)), m_record(std::move(record)) {
        m_record->detection = detection;
    }
    ~FakeBarcodeCamera() override { m_record->destroyed = true; }

    bool start() override {
        ++m_record->starts;
        // A refused start is still counted in starts, but leaves running false.
        m_record->running = m_script->startSucceeds;
        return m_script->startSucceeds;
    }
    void stop() override {
        ++m_record->stops;
        m_record->running = false;
    }
    void toggleTorch() override { ++m_record->torchToggles; }
    // The label is owned by the parent it is given; its object name lets a test find it with
    // findChild.
    QWidget* createPreview(QWidget* parent) override {
        auto* preview = new QLabel(QStringLiteral("camera"), parent);
        preview->setObjectName(QStringLiteral("fakeCameraPreview"));
        preview->setStyleSheet(QStringLiteral("background: #30343b; color: #9aa1ab;"));
        preview->setAlignment(Qt::AlignCenter);
        return preview;
    }

    // Emits whether or not the camera was started, so a test can also send codes at a stopped one.
    void see(const QList<DetectedBarcode>& codes) { emit barcodesFound(codes); }

private:
    std::shared_ptr<Script> m_script;
    std::shared_ptr<Record> m_record;
};

// Makes fakes and keeps the last one made within reach.
struct FakeCameras {
    std::shared_ptr<FakeBarcodeCamera::Script> script = std::make_shared<FakeBarcodeCamera::Script>();
    std::shared_ptr<FakeBarcodeCamera::Record> record = std::make_shared<FakeBarcodeCamera::Record>();
    // Becomes null by itself when the camera is destroyed, and see() then does nothing.
    QPointer<FakeBarcodeCamera> last;

    BarcodeCameraFactory factory() {
        // The factory holds this object's address, so the object must outlive it and stay in
        // place. Cameras made here share one script and one record: starts and stops add up across
        // them, and destroyed stays true once one is gone.
        return [this](BarcodeDetection detection) {
            auto camera = std::make_unique<FakeBarcodeCamera>(detection, script, record);
            last = camera.get();
            return camera;
        };
    }
    void see(const QList<DetectedBarcode>& codes) {
        if (last) last->see(codes);
    }
    void see(const QString& code) { see(QList<DetectedBarcode>{{code}}); }
};

// Buzzes are recorded even while present is false, so a test can notice a vibrate call made
// without a vibrator.
class FakeVibrator final : public Vibrator {
public:
    bool hasVibrator() const override { return present; }
    void vibrate(int ms) override { buzzes.append(ms); }

    bool present = true;
    QList<int> buzzes;
};

}  // namespace morvane::test
