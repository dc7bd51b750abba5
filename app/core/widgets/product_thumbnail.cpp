// Product photos decoded at the size they are drawn, from the small list copy where that will do.
#include "core/widgets/product_thumbnail.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "core/media/local_file_image.h"
#include "core/media/product_image_helper.h"
#include "core/theme/app_palette.h"
#include "core/widgets/pos_icon_scale.h"

namespace morvane {
namespace {

constexpr QRgb kFrameBorder = 0xFFE8EAF0;
constexpr double kListCopyMaxExtent = 80;   // logical px
constexpr int kListCopyMaxPhysical = 160;   // device px, the list copy's own size

QColor primaryAt(double opacity) {
    QColor color = AppPalette::primary();
    color.setAlphaF(opacity);
    return color;
}

// An infinite or NaN length counts as not given here, although the optional holds a value; the
// constructor relies on that difference.
bool isGiven(const std::optional<double>& length) { return length && std::isfinite(*length); }

// The given length when it is a positive number, else the space the layout offers, else the side.
double extentOf(const std::optional<double>& given, int offered, double side) {
    // A given length of zero or less falls through to the offered space, and to the side while the
    // widget has no size yet.
    if (isGiven(given) && *given > 0) return *given;
    return offered > 0 ? offered : side;
}

}  // namespace

// The full photo is read as soon as one limit is passed, in logical or in device pixels. An extent
// of 48 at ratio 4 is within 80 logical but needs 192 device pixels, more than the 160 of the list
// copy, so it reads the full photo at 192.
ProductThumbnail::Decode ProductThumbnail::decodeFor(double extent, double pixelRatio, bool listCopyEnough) {
    const int physical = static_cast<int>(std::lround(extent * pixelRatio));
    const bool full = !listCopyEnough || extent > kListCopyMaxExtent || physical > kListCopyMaxPhysical;
    // For the list copy just the floor of 48 can take effect, because more than 160 has already
    // made full true.
    return {full, full ? std::clamp(physical, 64, 1024) : std::clamp(physical, 48, kListCopyMaxPhysical)};
}

ProductThumbnail::Placeholder ProductThumbnail::placeholderFor(double heightExtent, double cornerRadius) {
    const double icon = PosIconScale::productArt(heightExtent);
    // The limit of 72 also keeps the clamp below valid: 72 * 0.78 is 56.16, just above its lower
    // bound of 56. A smaller limit would let the bounds cross, which std::clamp does not allow.
    if (heightExtent < 72 || cornerRadius <= 0) return {icon, std::nullopt};
    return {icon, std::clamp(icon * 1.7, 56.0, heightExtent * 0.78)};
}

ProductThumbnail::ProductThumbnail(const QString& path, const Options& options, QWidget* parent)
    : QWidget(parent), m_path(path.trimmed()), m_options(options) {
    setObjectName(QStringLiteral("productThumbnail"));
    // Three cases: a finite length is fixed at its value, an unset one is fixed at the side, and
    // an infinite or NaN one stays open for the layout to stretch.
    const bool fixedWidth = isGiven(options.width) || !options.width;
    const bool fixedHeight = isGiven(options.height) || !options.height;
    if (fixedWidth) setFixedWidth(std::max(0, qRound(options.width.value_or(options.side))));
    if (fixedHeight) setFixedHeight(std::max(0, qRound(options.height.value_or(options.side))));
    setSizePolicy(fixedWidth ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                  fixedHeight ? QSizePolicy::Fixed : QSizePolicy::Expanding);
}

void ProductThumbnail::setPath(const QString& path) {
    if (path.trimmed() == m_path) return;
    m_path = path.trimmed();
    // Forgetting the last decode makes the next paint load again even though the size is
    // unchanged. No file is read here.
    m_loadedFor.reset();
    update();
}

QSize ProductThumbnail::sizeHint() const {
    const auto hinted = [&](const std::optional<double>& given) {
        return qRound(isGiven(given) ? std::max(0.0, *given) : m_options.side);
    };
    return {hinted(m_options.width), hinted(m_options.height)};
}

double ProductThumbnail::widthExtent() const { return extentOf(m_options.width, width(), m_options.side); }
double ProductThumbnail::heightExtent() const { return extentOf(m_options.height, height(), m_options.side); }

void ProductThumbnail::load() {
    // The larger side decides: a 300 by 40 thumbnail at ratio 1 is decoded 300 wide from the full
    // photo.
    const Decode decode =
        decodeFor(std::max(widthExtent(), heightExtent()), devicePixelRatioF(), m_options.listCopyEnough);
    if (m_loadedFor == decode) return;
    // Noted before the file is tried, so a missing or broken picture is not read again at each
    // paint. It is tried again once the path or the decode changes.
    m_loadedFor = decode;
    // Dropped ahead of the early returns, so an empty path or a failed read shows the placeholder
    // and not the previous photo.
    m_picture.reset();
    if (m_path.isEmpty()) return;
    const DecodeSize size{decode.width, std::nullopt};
    if (decode.fullPicture) {
        m_picture = localFileImage(m_path, size);
        return;
    }
    const QString listCopy = ProductImageHelper::thumbPathFor(m_path);
    m_picture = localFileImage(listCopy, size);
    // Without a usable list copy the photo itself is decoded at the same small width. The
    // comparison avoids a second try at the same file.
    if (!m_picture && listCopy != m_path) m_picture = localFileImage(m_path, size);
}

void ProductThumbnail::paintEvent(QPaintEvent*) {
    // Loading waits until here because the widget's size and its screen's pixel ratio are settled
    // by now; a change in either is picked up at the next paint.
    load();
    QPainter painter(this);
    paintPicture(painter, QRectF(rect()), m_picture ? &*m_picture : nullptr, m_options.cornerRadius,
                 m_options.placeholder);
}

void ProductThumbnail::paintPicture(QPainter& painter, const QRectF& area, const QImage* picture,
                                    double cornerRadius, AppIconKind placeholder) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // A one pixel line is centred on its path, so half a pixel of inset keeps the border inside
    // the area.
    const QRectF frame = area.adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::max(0.0, cornerRadius);
    QPainterPath outline;
    outline.addRoundedRect(frame, radius, radius);

    painter.save();
    painter.setClipPath(outline);
    painter.fillPath(outline, primaryAt(0.06));
    if (picture) {
        // Cover: the frame is filled and the picture's overflow cut off evenly on both sides.
        const QSizeF size = picture->size();
        // The larger ratio wins: a 400 by 300 photo in a 39 by 39 frame is scaled by 0.13 to 52 by
        // 39, and 6.5 is cut off at the left and right.
        const double scale = std::max(frame.width() / size.width(), frame.height() / size.height());
        QRectF target(QPointF(), size * scale);
        target.moveCenter(frame.center());
        painter.drawImage(target, *picture);
    } else {
        const Placeholder art = placeholderFor(area.height(), cornerRadius);
        if (art.square) {
            QRectF square(0, 0, *art.square, *art.square);
            square.moveCenter(frame.center());
            painter.setPen(Qt::NoPen);
            painter.setBrush(primaryAt(0.10));
            painter.drawRoundedRect(square, *art.square * 0.28, *art.square * 0.28);
        }
        QRectF icon(0, 0, art.icon, art.icon);
        icon.moveCenter(frame.center());
        paintAppIcon(painter, placeholder, icon, primaryAt(0.82));
    }
    // Lifts the clip before the border is drawn, else the outer half of its line would be cut
    // away.
    painter.restore();

    painter.setPen(QPen(QColor::fromRgba(kFrameBorder), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

}  // namespace morvane
