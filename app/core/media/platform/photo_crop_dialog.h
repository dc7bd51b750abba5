// The crop step of a product photo on the desktop: the picture with a square frame the user
// moves with the mouse and sizes with the wheel or the slider; what is inside the frame is kept.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>

class QSlider;

namespace morvane {

class PhotoCropCanvas;

class PhotoCropDialog final : public QDialog {
    Q_OBJECT

public:
    PhotoCropDialog(QImage picture, const QString& title, QWidget* parent = nullptr);

    // The square to keep, in the picture's pixels.
    QRect square() const { return m_square; }
    void setSquare(QRect square);

    // The largest square in the middle of a picture of `size`.
    static QRect startSquare(QSize size);
    // `square` moved by `delta` picture pixels, kept inside a picture of `size`.
    static QRect moved(QRect square, QPoint delta, QSize size);
    // `square` with sides of `side` about its centre (at least 16 px), kept inside `size`.
    static QRect resized(QRect square, int side, QSize size);

private:
    QImage m_picture;
    QRect m_square;
    PhotoCropCanvas* m_canvas;
    QSlider* m_size;
};

}  // namespace morvane
