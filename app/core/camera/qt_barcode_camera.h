// The scanner over Qt Multimedia: the back camera's frames shown in a video widget and, a few
// times a second, decoded off the UI thread.
#pragma once

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QPointer>

#include <memory>

#include "core/camera/barcode_camera.h"
#include "core/camera/barcode_report_gate.h"

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;
class QVideoWidget;

namespace morvane {

class QtBarcodeCamera final : public BarcodeCamera {
    Q_OBJECT

public:
    // How often a frame is decoded at most: a decode takes tens of milliseconds.
    static constexpr int kDecodeGapMs = 120;

    explicit QtBarcodeCamera(BarcodeDetection detection, QObject* parent = nullptr);
    ~QtBarcodeCamera() override;

    bool start() override;
    void stop() override;
    void toggleTorch() override;
    QWidget* createPreview(QWidget* parent) override;

    static BarcodeCameraFactory factory();

private:
    void attachSink(QVideoSink* sink);
    void onFrame(const QVideoFrame& frame);

    BarcodeReportGate m_gate;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_ownSink;  // frames while no preview shows them
    QPointer<QVideoWidget> m_preview;
    QFutureWatcher<QList<DetectedBarcode>> m_decode;
    QElapsedTimer m_clock;
    qint64 m_lastDecodeMs = -kDecodeGapMs;
    bool m_torchOn = false;
};

}  // namespace morvane
