// Taking a photo with the computer's camera: its live picture and a button that keeps the frame.
#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QPushButton;

namespace morvane {

class CameraPhotoDialog final : public QDialog {
    Q_OBJECT

public:
    // Whether the computer has a camera to take one with.
    static bool cameraPresent();

    explicit CameraPhotoDialog(QWidget* parent = nullptr);
    ~CameraPhotoDialog() override;

    // The photo taken; null until one was.
    const QImage& photo() const { return m_photo; }

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    QPushButton* m_take;
    QImage m_photo;
};

}  // namespace morvane
