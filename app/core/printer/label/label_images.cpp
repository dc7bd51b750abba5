/*
 * Turns a layout's logo contents into decoded images. decode picks the contents worth loading,
 * pictureBytes chooses the source by prefix, and a plain path must pass pictureFile before
 * fileBytes opens it. Failure at any step is an empty optional, which decode skips, so one bad
 * picture doesn't stop the others.
 */
#include "core/printer/label/label_images.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include "core/media/bitmap_downsample.h"
#include "core/media/picture_folders.h"

namespace morvane {

namespace {

std::optional<QByteArray> fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// The file only when it lies inside the label or product pictures.
std::optional<QString> pictureFile(const QString& path) {
    const std::optional<QString> resolved = PictureFolders::resolve(path);
    if (!resolved) return std::nullopt;
    for (const PictureFolder folder : {PictureFolder::labelImages, PictureFolder::productImages}) {
        // canonicalFilePath is empty for a folder that doesn't exist; without the empty check the
        // prefix would be just "/" and match any absolute path. The added slash keeps a sibling
        // folder whose name merely begins like the root from matching.
        const QString root = QFileInfo(PictureFolders::path(folder)).canonicalFilePath();
        if (!root.isEmpty() && resolved->startsWith(root + QLatin1Char('/'))) return resolved;
    }
    return std::nullopt;
}

std::optional<QByteArray> pictureBytes(const QString& content) {
    if (content.startsWith(QStringLiteral("png:"))) {
        // Strict decoding makes "png:@@@" fail; Qt's default would skip the invalid characters and
        // return whatever was left.
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(content.mid(4).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? std::optional<QByteArray>(*decoded) : std::nullopt;
    }
    if (content.startsWith(QStringLiteral("asset:"))) return fileBytes(QStringLiteral(":/") + content.mid(6));
    const std::optional<QString> file = pictureFile(content);
    return file ? fileBytes(*file) : std::nullopt;
}

}  // namespace

LabelPictures LabelImages::decode(const LabelLayout& layout) {
    LabelPictures pictures;
    for (const LabelField& field : layout.fields) {
        const QString content = field.content.trimmed();
        if (!field.visible || field.kind != LabelFieldKind::logo || content.isEmpty() ||
            content.startsWith(QStringLiteral("icon:")) || pictures.contains(content))
            continue;
        const std::optional<QByteArray> bytes = pictureBytes(content);
        if (!bytes || bytes->isEmpty()) continue;
        if (const std::optional<QImage> image = decodeDownsampledUi(*bytes)) pictures.insert(content, *image);
    }
    return pictures;
}

}  // namespace morvane
