// Bounded decoding through Qt's image codecs.
#include "core/media/bitmap_downsample.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>

namespace morvane {

namespace {

constexpr int kUiLongestSide = 800;

// The size to ask the codec for: the longer side brought down to `longest`, the other following
// the proportions; the picture's own size when it is small enough.
QSize decodeSize(QSize size, int longest) {
    const int w = size.width(), h = size.height();
    if (w >= h && w > longest) return {longest, std::max(1, qRound(double(h) * longest / w))};
    if (h > w && h > longest) return {std::max(1, qRound(double(w) * longest / h)), longest};
    return size;
}

std::optional<QImage> decodeWithCodec(const QByteArray& bytes, int longest) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.width() < 1 || size.height() < 1) return std::nullopt;
    reader.setScaledSize(decodeSize(size, longest));
    reader.setQuality(100);  // the JPEG codec scales smoothly only at high quality
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// For codecs that cannot tell the size before decoding.
std::optional<QImage> decodeWhole(const QByteArray& bytes, int longest) {
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) return std::nullopt;
    const QSize target = decodeSize(image.size(), longest);
    if (target == image.size()) return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QImage> asRgba(std::optional<QImage> image) {
    if (!image) return std::nullopt;
    QImage rgba = image->convertToFormat(QImage::Format_RGBA8888);
    if (rgba.isNull()) return std::nullopt;
    return rgba;
}

}  // namespace

std::optional<QImage> decodeDownsampled(const QByteArray& bytes, int longestSide) {
    if (bytes.isEmpty() || longestSide < 1) return std::nullopt;
    if (std::optional<QImage> image = asRgba(decodeWithCodec(bytes, longestSide))) return image;
    return asRgba(decodeWhole(bytes, longestSide));
}

std::optional<QImage> decodeDownsampledUi(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    return decodeWithCodec(bytes, kUiLongestSide);
}

std::optional<QByteArray> downsampleToJpeg(const QByteArray& bytes, int longestSide, int quality) {
    const std::optional<QImage> image = decodeDownsampled(bytes, longestSide);
    if (!image) return std::nullopt;
    QImage opaque(image->size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, *image);

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(opaque)) return std::nullopt;
    return jpeg;
}

}  // namespace morvane
