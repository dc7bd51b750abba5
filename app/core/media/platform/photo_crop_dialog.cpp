/*
 * Lets the user frame a square of a picture. The dialog holds the square in picture pixels; the
 * canvas scales it to the screen for painting and scales mouse movement back. Dragging, the wheel
 * and the slider each work out a new square through moved or resized, which keep it inside the
 * picture, and pass it to setSquare, which brings slider and canvas into line. setSquare stores
 * what it is given, so a caller has to limit the square first.
 */
#include "core/media/platform/photo_crop_dialog.h"

#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <optional>

#include "core/theme/app_palette.h"

namespace morvane {

namespace {

constexpr int kSmallestSide = 16;  // px of the picture
constexpr int kCanvasSide = 480;   // px on screen

// Shifts the square without changing its size: one 100 wide at left 350 in a picture 400 wide
// moves back to 300. The inner max keeps the upper limit from falling below 0, which std::clamp
// does not allow.
QRect keptInside(QRect square, QSize size) {
    square.moveLeft(std::clamp(square.left(), 0, std::max(0, size.width() - square.width())));
    square.moveTop(std::clamp(square.top(), 0, std::max(0, size.height() - square.height())));
    return square;
}

}  // namespace

// Draws the picture fitted in, darkens what the square leaves out, and moves and sizes the square.
class PhotoCropCanvas final : public QWidget {
public:
    PhotoCropCanvas(PhotoCropDialog& dialog, const QImage& picture) : QWidget(&dialog), m_dialog(dialog), m_picture(picture) {
        setObjectName(QStringLiteral("photoCropCanvas"));
        setMinimumSize(kCanvasSide, kCanvasSide);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF shown = pictureArea();
        painter.drawImage(shown, m_picture);
        const QRectF square = onScreen(m_dialog.square());
        QPainterPath outside;
        outside.addRect(shown);
        QPainterPath inside;
        inside.addRect(square);
        // Subtracting the square leaves only the surrounding area to darken, so the kept part
        // shows in its true colours.
        painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 130));
        painter.setPen(QPen(AppPalette::primaryLight(), 2));
        painter.drawRect(square);
    }
    void mousePressEvent(QMouseEvent* event) override { m_dragFrom = event->position(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_dragFrom) return;
        // Screen movement divided by the scale gives picture pixels: at a scale of 0.12, a drag of
        // 12 px moves the square by 100.
        const QPointF delta = (event->position() - *m_dragFrom) / scale();
        // Each event measures from the previous one; keeping the press position would add the
        // earlier movement again.
        m_dragFrom = event->position();
        m_dialog.setSquare(PhotoCropDialog::moved(m_dialog.square(), delta.toPoint(), m_picture.size()));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_dragFrom.reset(); }
    void wheelEvent(QWheelEvent* event) override {
        // A twentieth of the current width, so a large square changes faster: 3000 gives 150.
        // Below 20 the division gives 0, and the minimum of 1 keeps the wheel working.
        const int step = std::max(1, m_dialog.square().width() / 20);
        const int side = m_dialog.square().width() + (event->angleDelta().y() > 0 ? -step : step);
        m_dialog.setSquare(PhotoCropDialog::resized(m_dialog.square(), side, m_picture.size()));
    }

private:
    // The smaller factor fits the whole picture: 4000x3000 on a 480x480 canvas gives 0.12 from the
    // width and 0.16 from the height, so 0.12 is used. pictureArea then centres the resulting
    // 480x360 with 60 px above and below.
    double scale() const {
        return std::min(width() / double(m_picture.width()), height() / double(m_picture.height()));
    }
    QRectF pictureArea() const {
        const QSizeF size = QSizeF(m_picture.size()) * scale();
        return {QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size};
    }
    QRectF onScreen(const QRect& square) const {
        const QRectF area = pictureArea();
        return {area.topLeft() + QPointF(square.topLeft()) * scale(), QSizeF(square.size()) * scale()};
    }

    PhotoCropDialog& m_dialog;
    // Refers to the dialog's own picture, so no second copy is held.
    const QImage& m_picture;
    std::optional<QPointF> m_dragFrom;
};

// Members are initialised in the header's order: m_picture must be filled before m_square is
// computed from its size and before the canvas takes a reference to it.
PhotoCropDialog::PhotoCropDialog(QImage picture, const QString& title, QWidget* parent)
    : QDialog(parent), m_picture(std::move(picture)), m_square(startSquare(m_picture.size())),
      m_canvas(new PhotoCropCanvas(*this, m_picture)), m_size(new QSlider(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("photoCropDialog"));
    setWindowTitle(title);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_canvas, 1);
    m_size->setObjectName(QStringLiteral("photoCropSize"));
    // The starting square is the largest possible, so its width is the upper end. A picture only
    // 10 px wide gets the range 10 to 10, as a lower end of 16 would exceed the upper one.
    m_size->setRange(std::min(kSmallestSide, m_square.width()), m_square.width());
    m_size->setValue(m_square.width());
    column->addWidget(m_size);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setFlat(true);
    buttons->addButton(QStringLiteral("Use photo"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("photoCropUse"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_size, &QSlider::valueChanged, this,
            [this](int side) { setSquare(resized(m_square, side, m_picture.size())); });
}

void PhotoCropDialog::setSquare(QRect square) {
    m_square = square;
    // Setting the slider would otherwise emit valueChanged and come back here through resized,
    // which could shift the square just set.
    const QSignalBlocker quiet(m_size);
    m_size->setValue(square.width());
    m_canvas->update();
}

// For 400x300 the side is 300, placed at left 50 and top 0.
QRect PhotoCropDialog::startSquare(QSize size) {
    const int side = std::min(size.width(), size.height());
    return {(size.width() - side) / 2, (size.height() - side) / 2, side, side};
}

QRect PhotoCropDialog::moved(QRect square, QPoint delta, QSize size) {
    return keptInside(square.translated(delta), size);
}

QRect PhotoCropDialog::resized(QRect square, int side, QSize size) {
    const int largest = std::min(size.width(), size.height());
    // The lower limit is capped by the shorter side as well, so the two limits stay in order for
    // pictures under 16 px.
    side = std::clamp(side, std::min(kSmallestSide, largest), largest);
    const QPoint centre = square.center();
    QRect grown(0, 0, side, side);
    grown.moveCenter(centre);
    // Growing about the centre can cross an edge: a square of 100 at left 0 grown to 200 would
    // start at -50, and is moved back to 0.
    return keptInside(grown, size);
}

}  // namespace morvane
