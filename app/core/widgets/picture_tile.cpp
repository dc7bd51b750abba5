/*
 * Draws a rounded button that holds either a decoded picture or an icon with a label. setPath()
 * decodes once and keeps the image, and paintEvent() only looks at whether that image is null to
 * choose between the two. The look given at construction settles size, fit, label strip and badge,
 * and does not change afterwards.
 */
#include "core/widgets/picture_tile.h"

#include <QPainter>
#include <QPainterPath>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {
namespace {

constexpr qreal kRadius = 14;
constexpr qreal kBadge = 28;
constexpr qreal kStrip = 26;

// Logical to device pixels: 120 at a ratio of 1.5 gives 180. A missing side stays missing.
std::optional<int> physical(std::optional<int> logical, qreal ratio) {
    if (!logical) return std::nullopt;
    return qRound(*logical * ratio);
}

}  // namespace

PictureTile::PictureTile(PictureTileLook look, QWidget* parent) : QAbstractButton(parent), m_look(std::move(look)) {
    setCursor(Qt::PointingHandCursor);
    setText(m_look.label);
    setFixedHeight(m_look.height);
    if (m_look.width) setFixedWidth(*m_look.width);
    else setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PictureTile::setPath(const QString& path) {
    m_path = path;
    // The ratio is the one at the time of this call; the image is not decoded again until the next
    // call.
    const qreal ratio = devicePixelRatioF();
    const std::optional<QImage> picture =
        path.trimmed().isEmpty()
            ? std::nullopt
            : localFileImage(path, {physical(m_look.decode.width, ratio), physical(m_look.decode.height, ratio)});
    // A failed decode clears the old picture, while path() still returns the path that was given.
    m_picture = picture ? *picture : QImage();
    update();
}

QSize PictureTile::sizeHint() const {
    // Without a fixed width the hint is a square of the tile's height.
    return {m_look.width.value_or(m_look.height), m_look.height};
}

void PictureTile::paintEvent(QPaintEvent*) {
    using C = AppFixedColors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Half a pixel in, so that the one-pixel border centred on this edge fills whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(box, kRadius, kRadius);

    painter.fillPath(frame, C::color(C::kSurface));
    painter.save();
    painter.setClipPath(frame);
    if (m_picture.isNull()) {
        painter.fillPath(frame, AppPalette::primarySoft());
        paintPlaceholder(painter, box);
    } else {
        // In a box 119 square, a 200 by 100 picture is drawn 238 by 119 when covering, its sides
        // cut by the clip, and 119 by 59.5 when fitted, with the surface colour above and below.
        QSizeF drawn = QSizeF(m_picture.size()).scaled(box.size(), m_look.cover ? Qt::KeepAspectRatioByExpanding
                                                                                 : Qt::KeepAspectRatio);
        QRectF target(QPointF(), drawn);
        target.moveCenter(box.center());
        painter.drawImage(target, m_picture);
        if (m_look.labelStrip) {
            const QRectF strip(box.left(), box.bottom() - kStrip, box.width(), kStrip);
            painter.fillRect(strip, QColor(0, 0, 0, 140));
            painter.setPen(Qt::white);
            painter.drawText(strip, Qt::AlignCenter, text());
        }
    }
    // The clip ends here, as it would cut off the outer half of the border.
    painter.restore();
    painter.setPen(QPen(AppPalette::primaryBorder(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
    if (m_look.editBadge) paintEditBadge(painter, box);
}

void PictureTile::paintPlaceholder(QPainter& painter, const QRectF& box) const {
    constexpr qreal kIcon = 32;
    const qreal textHeight = painter.fontMetrics().height();
    // Icon, gap and text line are centred as one block: with text 16 high they take 54, so in a
    // tile 120 high the icon starts at 33.
    const qreal top = box.center().y() - (kIcon + 6 + textHeight) / 2;
    paintAppIcon(painter, m_look.placeholder, QRectF(box.center().x() - kIcon / 2, top, kIcon, kIcon),
                 AppPalette::primary());
    painter.setPen(AppPalette::text().primaryOnSoft);
    painter.drawText(QRectF(box.left() + 4, top + kIcon + 6, box.width() - 8, textHeight), Qt::AlignCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, qRound(box.width() - 8)));
}

void PictureTile::paintEditBadge(QPainter& painter, const QRectF& box) const {
    const QRectF badge(box.right() - kBadge - 4, box.bottom() - kBadge - 4, kBadge, kBadge);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(AppPalette::primary());
    painter.drawEllipse(badge);
    paintAppIcon(painter, AppIconKind::edit, badge.adjusted(7, 7, -7, -7), Qt::white);
}

}  // namespace morvane
