/*
 * Shows the camera's live picture and keeps one captured frame. The capture session joins camera,
 * image capture and preview; a click requests a frame, and its arrival stores the photo and closes
 * the dialog as accepted. Errors from the camera or the capture appear as text below the preview.
 */
#include "core/media/platform/camera_photo_dialog.h"

#include <QCamera>
#include <QDialogButtonBox>
#include <QImageCapture>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace morvane {

bool CameraPhotoDialog::cameraPresent() {
    return !QMediaDevices::videoInputs().isEmpty();
}

CameraPhotoDialog::CameraPhotoDialog(QWidget* parent)
    : QDialog(parent), m_session(std::make_unique<QMediaCaptureSession>()),
      m_camera(std::make_unique<QCamera>(QMediaDevices::defaultVideoInput())),
      m_capture(std::make_unique<QImageCapture>()) {
    setObjectName(QStringLiteral("cameraPhotoDialog"));
    setWindowTitle(QStringLiteral("Take photo"));
    auto* column = new QVBoxLayout(this);
    auto* preview = new QVideoWidget(this);
    preview->setMinimumSize(640, 480);
    column->addWidget(preview, 1);
    auto* problem = new QLabel(this);
    problem->setWordWrap(true);
    problem->hide();
    column->addWidget(problem);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setFlat(true);
    m_take = buttons->addButton(QStringLiteral("Take photo"), QDialogButtonBox::ActionRole);
    // Stays off until the capture reports that it is ready, since a starting camera cannot deliver
    // a frame yet.
    m_take->setEnabled(false);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_session->setCamera(m_camera.get());
    m_session->setImageCapture(m_capture.get());
    m_session->setVideoOutput(preview);
    connect(m_capture.get(), &QImageCapture::readyForCaptureChanged, m_take, &QPushButton::setEnabled);
    connect(m_take, &QPushButton::clicked, this, [this] {
        // Switched off at once so that a second click cannot request another frame while the first
        // is on its way.
        m_take->setEnabled(false);
        m_capture->capture();
    });
    connect(m_capture.get(), &QImageCapture::imageCaptured, this, [this](int, const QImage& frame) {
        // The frame is stored before accept ends the dialog, so a caller that sees Accepted can
        // read photo() right away.
        m_photo = frame;
        accept();
    });
    // A camera that will not start says why instead of showing a black box.
    const auto fail = [problem, this](const QString& why) {
        problem->setText(why);
        problem->show();
        m_take->setEnabled(false);
    };
    connect(m_camera.get(), &QCamera::errorOccurred, this, [fail](QCamera::Error, const QString& why) { fail(why); });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this,
            [fail](int, QImageCapture::Error, const QString& why) { fail(why); });
    // Started last, with the session wired and the error handlers connected, so a failure during
    // the start is shown too.
    m_camera->start();
}

CameraPhotoDialog::~CameraPhotoDialog() {
    // Stops the camera while session, capture and preview all still exist; the preview is a child
    // widget and goes only after the members.
    m_camera->stop();
}

}  // namespace morvane
