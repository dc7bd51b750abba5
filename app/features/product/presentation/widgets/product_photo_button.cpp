/*
 * Builds a fixed square button out of two child widgets, a thumbnail filling it and a camera badge
 * over its corner. The button's own paintEvent is empty, so what is seen comes from the children,
 * while clicks belong to the button.
 */
#include "features/product/presentation/widgets/product_photo_button.h"

#include <QPainter>

#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/icon_view.h"
#include "core/widgets/product_thumbnail.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

constexpr int kBadge = 36;

}  // namespace

ProductPhotoButton::ProductPhotoButton(const QString& path, QWidget* parent)
    : QAbstractButton(parent),
      m_thumbnail(new ProductThumbnail(path, {.side = kSide, .cornerRadius = 16, .placeholder = AppIconKind::addPhoto},
                                       this)) {
    setObjectName(QStringLiteral("product_photo"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSide, kSide);
    setAccessibleName(t(QStringLiteral("Product Image")));
    // Without this the thumbnail, which covers the whole button, would be the widget under the
    // pointer; the badge needs the same.
    m_thumbnail->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_thumbnail->setGeometry(rect());
    auto* badge = new IconView(
        [](QPainter& painter, const QRectF& box, const QColor& colour) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(colour);
            // Half of the 2-wide pen falls outside the ellipse, so an inset of 1 keeps the white
            // ring within the box.
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
            paintAppIcon(painter, AppIconKind::camera, box.adjusted(9, 9, -9, -9), Qt::white);
        },
        [] { return AppPalette::primary(); }, kBadge, this);
    badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    // 140 - 36 - 6 = 98 both ways, which leaves 6 pixels to the right and bottom edges.
    badge->move(kSide - kBadge - 6, kSide - kBadge - 6);
}

void ProductPhotoButton::setPath(const QString& path) {
    m_thumbnail->setPath(path);
}

}  // namespace morvane
