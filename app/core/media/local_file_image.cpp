// Picture files decoded for the screen.
#include "core/media/local_file_image.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

#include "core/media/picture_folders.h"

namespace morvane {

namespace {

// One scale serves both sides, the smallest that any given bound asks for: 4000x3000 within 800 by
// 300 takes min(0.2, 0.1) and gives 400x300. Starting at 1.0 means no enlarging, and a bound that
// is missing or not above 0 is ignored.
QSize scaledFor(QSize picture, DecodeSize size) {
    const double w = picture.width(), h = picture.height();
    double scale = 1.0;
    if (size.width && *size.width > 0) scale = std::min(scale, *size.width / w);
    if (size.height && *size.height > 0) scale = std::min(scale, *size.height / h);
    return {std::max(1, qRound(w * scale)), std::max(1, qRound(h * scale))};
}

// None when the path does not resolve, or leads to a folder or to nothing.
std::optional<QString> pictureFile(const QString& path) {
    const std::optional<QString> target = PictureFolders::resolve(path.trimmed());
    if (!target || !QFileInfo(*target).isFile()) return std::nullopt;
    return target;
}

}  // namespace

std::optional<QImage> localFileImage(const QString& path, DecodeSize size) {
    const std::optional<QString> file = pictureFile(path);
    if (!file) return std::nullopt;
    QImageReader reader(*file);
    reader.setAutoTransform(true);
    const QSize picture = reader.size();
    // Also where a codec that cannot tell the size before decoding ends up; there is no full
    // decode to fall back on.
    if (picture.width() < 1 || picture.height() < 1) return std::nullopt;
    // Proportions follow the picture as it is stored; an EXIF turn comes after the decode.
    reader.setScaledSize(scaledFor(picture, size));
    reader.setQuality(100);
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}

// Looks only for the file, not at its content, so localFileImage can still give none for it.
bool localImageReady(const QString& path) { return pictureFile(path).has_value(); }

}  // namespace morvane
