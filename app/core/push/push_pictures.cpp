/*
 * Decides whether a fetched answer is a picture and cuts the icon and banner forms from it.
 * isAcceptablePushImage goes from the cheap checks on status, size and type to the signature in
 * the bytes. Both cuts share cutAndScale, which decodes, crops to the area a callback picks,
 * scales and encodes again as JPEG. The cuts do not call the acceptance check themselves, and
 * bytes that cannot be decoded come back unchanged.
 */
#include "core/push/push_pictures.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/media/bitmap_downsample.h"

namespace morvane {

namespace {

int roundHalfAway(double value) { return static_cast<int>(std::lround(value)); }

std::optional<QByteArray> encodeJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG", 85)) return std::nullopt;
    return bytes;
}

QByteArray cutAndScale(const QByteArray& bytes, int longestSide, QSize target, const char* skipped,
                       QRect (*area)(int w, int h)) {
    const std::optional<QImage> image = decodeDownsampled(bytes, longestSide);
    if (!image) return bytes;
    // The area is cut first and has the target's proportions, apart from rounding, so ignoring the
    // aspect ratio when scaling does not distort the picture.
    const QImage cut = image->copy(area(image->width(), image->height()))
                           .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::optional<QByteArray> jpeg = cut.isNull() ? std::nullopt : encodeJpeg(cut);
    if (jpeg) return *jpeg;
    qDebug().noquote() << skipped << "the picture could not be encoded";
    return bytes;
}

// A picture of 1000 by 700 gives a side of 700 at x = 150, y = 0.
QRect squareArea(int w, int h) {
    const int side = std::min(w, h);
    const int x = std::clamp(roundHalfAway((w - side) / 2.0), 0, w - 1);
    const int y = std::clamp(roundHalfAway((h - side) / 2.0), 0, h - 1);
    return {x, y, side, side};
}

QRect bannerArea(int w, int h) {
    // Too wide for 2:1 loses its sides, anything else loses top and bottom: 1000 by 300 keeps 600
    // columns from x = 200, 1200 by 900 keeps 600 rows from y = 150.
    if (static_cast<double>(w) / h > 2) {
        const int width = std::clamp(2 * h, 1, w);
        return {std::clamp(roundHalfAway((w - width) / 2.0), 0, w - 1), 0, width, h};
    }
    const int height = std::clamp(roundHalfAway(w / 2.0), 1, h);
    return {0, std::clamp(roundHalfAway((h - height) / 2.0), 0, h - 1), w, height};
}

}  // namespace

bool looksLikeImage(const QByteArray& bytes) {
    // Twelve bytes reach the end of "WEBP" at offset 8 and keep the single-byte reads below in
    // range.
    if (bytes.size() < 12) return false;
    const auto at = [&bytes](int offset, const char* text) { return bytes.mid(offset, qstrlen(text)) == text; };
    const auto byte = [&bytes](int offset) { return static_cast<unsigned char>(bytes[offset]); };
    if (byte(0) == 0xFF && byte(1) == 0xD8 && byte(2) == 0xFF) return true;
    if (byte(0) == 0x89 && at(1, "PNG")) return true;
    if (at(0, "GIF")) return true;
    return at(0, "RIFF") && at(8, "WEBP");
}

bool isAcceptablePushImage(int status, const QByteArray& contentType, const QByteArray& body) {
    if (status < 200 || status > 299) return false;
    if (body.size() < kPushImageMinBytes || body.size() > kPushImageMaxBytes) return false;
    const QByteArray type = contentType.trimmed().toLower();
    // A missing or generic type is let through because the signature still has to match.
    if (!type.isEmpty() && !type.startsWith("image/") && type != "application/octet-stream") return false;
    return looksLikeImage(body);
}

QByteArray toLargeIconBytes(const QByteArray& bytes) {
    return cutAndScale(bytes, 1024, {256, 256}, "Push image crop skipped: ", squareArea);
}

QByteArray toBigPictureBytes(const QByteArray& bytes) {
    return cutAndScale(bytes, 1200, {1200, 600}, "Push big picture crop skipped: ", bannerArea);
}

}  // namespace morvane
