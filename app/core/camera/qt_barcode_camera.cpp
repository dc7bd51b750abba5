/*
 * Runs the camera through a capture session whose frames go to one video sink, the preview's or a
 * hidden one of its own. Each frame signal reaches onFrame, which lets through at most one decode
 * at a time and hands it to a worker thread. When the watcher reports the result, the gate decides
 * whether barcodesFound is emitted. A preview may be made before or after start: start picks up an
 * existing one, and createPreview redirects a running camera.
 */
#include "core/camera/qt_barcode_camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QtConcurrent/QtConcurrentRun>

#include "core/camera/barcode_image_decoder.h"

namespace morvane {
namespace {

std::optional<QCameraDevice> backCamera() {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.isEmpty()) return std::nullopt;
    for (const QCameraDevice& camera : cameras)
        if (camera.position() == QCameraDevice::BackFace) return camera;
    // No camera says it faces back, as with a typical webcam, so the system's default is taken, or
    // the first listed if there is none.
    return QMediaDevices::defaultVideoInput().isNull() ? cameras.front() : QMediaDevices::defaultVideoInput();
}

}  // namespace

QtBarcodeCamera::QtBarcodeCamera(BarcodeDetection detection, QObject* parent)
    : m_gate(detection), m_session(std::make_unique<QMediaCaptureSession>()) {
    setParent(parent);
    m_clock.start();
    connect(&m_decode, &QFutureWatcher<QList<DetectedBarcode>>::finished, this, [this] {
        const QList<DetectedBarcode> codes = m_decode.result();
        // A decode can end after stop() has reset the camera; its codes are then dropped before
        // they touch the gate.
        if (m_camera && m_camera->isActive() && m_gate.admit(codes, m_clock.elapsed())) emit barcodesFound(codes);
    });
}

QtBarcodeCamera::~QtBarcodeCamera() {
    // Stopping comes first so that no new frame starts a decode while the last one is awaited.
    stop();
    m_decode.waitForFinished();
}

BarcodeCameraFactory QtBarcodeCamera::factory() {
    return [](BarcodeDetection detection) { return std::make_unique<QtBarcodeCamera>(detection); };
}

bool QtBarcodeCamera::start() {
    // After a failed start the camera exists but is not active, so a further call builds a new
    // one.
    if (m_camera && m_camera->isActive()) return true;
    const std::optional<QCameraDevice> device = backCamera();
    if (!device) return false;
    m_camera = std::make_unique<QCamera>(*device);
    m_session->setCamera(m_camera.get());
    if (m_preview) {
        attachSink(m_preview->videoSink());
        m_session->setVideoOutput(m_preview.data());
    } else {
        m_ownSink = std::make_unique<QVideoSink>();
        attachSink(m_ownSink.get());
        m_session->setVideoOutput(m_ownSink.get());
    }
    m_camera->start();
    // A camera that cannot be opened reports it at once, before any frame.
    return m_camera->error() == QCamera::NoError;
}

void QtBarcodeCamera::stop() {
    if (!m_camera) return;
    // Needs the camera still alive; it also sets m_torchOn back to false for the next start.
    if (m_torchOn) toggleTorch();
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_camera.reset();
}

void QtBarcodeCamera::toggleTorch() {
    if (!m_camera || !m_camera->isTorchModeSupported(QCamera::TorchOn)) return;
    m_torchOn = !m_torchOn;
    m_camera->setTorchMode(m_torchOn ? QCamera::TorchOn : QCamera::TorchOff);
}

QWidget* QtBarcodeCamera::createPreview(QWidget* parent) {
    auto* preview = new QVideoWidget(parent);
    preview->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    m_preview = preview;
    if (m_camera) {
        attachSink(preview->videoSink());
        m_session->setVideoOutput(preview);
    }
    return preview;
}

void QtBarcodeCamera::attachSink(QVideoSink* sink) {
    // The same preview is attached again at each restart; the unique connection keeps onFrame from
    // running twice per frame.
    connect(sink, &QVideoSink::videoFrameChanged, this, &QtBarcodeCamera::onFrame, Qt::UniqueConnection);
}

void QtBarcodeCamera::onFrame(const QVideoFrame& frame) {
    if (m_decode.isRunning() || !frame.isValid()) return;
    const qint64 now = m_clock.elapsed();
    // m_lastDecodeMs begins at -120, so even a frame at 0 ms passes (0 + 120 is not below 120).
    // After a decode at 500, frames before 620 are dropped.
    if (now - m_lastDecodeMs < kDecodeGapMs) return;
    m_lastDecodeMs = now;
    // toImage() runs here, on the calling thread; only the decoding moves to the worker.
    m_decode.setFuture(QtConcurrent::run(decodeBarcodes, frame.toImage()));
}

}  // namespace morvane
