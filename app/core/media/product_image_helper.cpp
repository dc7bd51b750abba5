// Picture files under fresh names, their thumbnails, and access kept inside the picture folders.
#include "core/media/product_image_helper.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include "core/media/bitmap_downsample.h"
#include "stowbox/backend/file_system.h"
#include "stowbox/stowbox_error.h"

namespace morvane {

namespace {

const QString kThumbs = QStringLiteral("thumbs");

// The three-argument arg() fills its places in one pass, so a path that itself contains "%1" comes
// out unchanged.
CacheFailure fileFailure(const QString& what, const QString& path, const QString& error) {
    return CacheFailure(QStringLiteral("%1 %2: %3").arg(what, path, error));
}

// Written through a temporary file and synced before its name appears, so a crash leaves the
// whole file or none; `durable` also syncs the folder, so the name survives one.
std::expected<void, Failure> writeFile(const QString& path, const QByteArray& bytes, bool durable) {
    // Until commit() renames it into place, the data sits in a temporary file, which QSaveFile
    // discards when it is destroyed uncommitted.
    QSaveFile file(path);
    // A short write counts as a failure too, hence the comparison with the full size. The steps
    // are joined by ||, so commit() runs only after a complete write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return std::unexpected(fileFailure(QStringLiteral("Cannot write"), path, file.errorString()));
    if (durable) {
        try {
            // syncDirectory reports trouble by throwing, while callers here expect a Failure
            // value, so the exception is turned into one on the spot.
            stowbox::PosixFileSystem().syncDirectory(QFileInfo(path).absolutePath().toStdString());
        } catch (const stowbox::StowboxError& error) {
            return std::unexpected(fileFailure(QStringLiteral("Cannot sync the folder of"), path,
                                               QString::fromStdString(error.message())));
        }
    }
    return {};
}

// A path that does not resolve counts as success, because there is nothing here to delete. The one
// failure is a resolved file that the system refuses to remove.
std::expected<void, Failure> removeInside(const QString& path) {
    const std::optional<QString> target = PictureFolders::resolve(path);
    if (!target) return {};
    QFile file(*target);
    if (!file.remove()) return std::unexpected(fileFailure(QStringLiteral("Cannot delete"), *target, file.errorString()));
    return {};
}

std::expected<QString, Failure> madeFolder(PictureFolder folder) {
    const QString path = PictureFolders::path(folder);
    // Checked before any name is joined on: with an empty folder, "/" plus a file name would point
    // at the root of the file system.
    if (path.isEmpty()) return std::unexpected(CacheFailure(QStringLiteral("No picture folder is set")));
    if (!QDir().mkpath(path))
        return std::unexpected(fileFailure(QStringLiteral("Cannot create"), path, QStringLiteral("mkpath failed")));
    return path;
}

// Does no folder check of its own: callers pass a path that PictureFolders::resolve returned, or
// the file the picker handed over. An empty file gives an empty array, not none, so callers that
// store the bytes test for that separately.
std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace

ProductImageHelper::Stored ProductImageHelper::pickAndSave(ImagePicker& picker, ShopImageCropStyle style,
                                                           ImageSource source, const QString& existingPath,
                                                           PictureFolder folder) {
    // The style sets both what the picker is asked for and whether the bytes are re-encoded below:
    // a logo is asked for at 2048 px and then kept at 1024 at most, a payment QR is asked for at
    // 1600 px and stored as handed over.
    const PictureStyleLimits limits = limitsFor(style);
    const std::optional<QString> picked = picker.pickImage(source, limits.pickerSide, limits.pickerQuality);
    if (!picked) return std::nullopt;
    const std::optional<QString> cropped = picker.crop(*picked, style);
    if (!cropped) return std::nullopt;
    // The picker's own file, which the user chose: it is read where it is, not as a stored path.
    std::optional<QByteArray> bytes = readFile(*cropped);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    if (limits.reencode) {
        // When the bytes do not decode, they stay as they were read and are stored like that.
        if (std::optional<QByteArray> jpeg = downsampleToJpeg(*bytes, kStoredSide, kStoredQuality)) bytes = std::move(jpeg);
    }
    return storeBytes(*bytes, existingPath, folder);
}

ProductImageHelper::Stored ProductImageHelper::saveBytes(const QByteArray& bytes, const QString& existingPath) {
    if (bytes.isEmpty()) return std::nullopt;
    const std::optional<QByteArray> jpeg = downsampleToJpeg(bytes, kStoredSide, kStoredQuality);
    // Bytes that cannot be decoded, or that encode to nothing, are stored unchanged rather than
    // refused.
    return storeBytes(jpeg && !jpeg->isEmpty() ? *jpeg : bytes, existingPath, PictureFolder::productImages);
}

ProductImageHelper::Stored ProductImageHelper::copyPicture(const QString& path) {
    const std::optional<QByteArray> bytes = readBytes(path);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    // The empty existing path means that nothing is replaced, so the source picture stays.
    return storeBytes(*bytes, {}, PictureFolder::productImages);
}

// The order protects the old picture: folder, new file synced to disk, thumbnail, and only then
// the old file's deletion. A failure before that last step returns with the old file untouched.
ProductImageHelper::Stored ProductImageHelper::storeBytes(const QByteArray& bytes, const QString& existingPath,
                                                          PictureFolder folder) {
    const std::expected<QString, Failure> folderPath = madeFolder(folder);
    if (!folderPath) return std::unexpected(folderPath.error());

    const QString path = *folderPath + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                         QStringLiteral(".jpg");
    if (auto written = writeFile(path, bytes, true); !written) return std::unexpected(written.error());
    // The result is ignored on purpose of the contract: a picture that gets no thumbnail, such as
    // one that does not decode, is still stored.
    createListThumb(path);

    if (existingPath.trimmed().isEmpty() || existingPath == path) return path;
    if (auto removed = deleteIfExists(existingPath); !removed) {
        // The caller keeps the old path on a failure, so the new picture must not stay behind
        // as a file nothing names.
        if (!deleteIfExists(path)) qDebug().noquote() << QStringLiteral("Left behind %1").arg(path);
        return std::unexpected(removed.error());
    }
    return path;
}

std::expected<QString, Failure> ProductImageHelper::saveNamed(const QByteArray& bytes, PictureFolder folder,
                                                             const QString& fileName) {
    // The leading-dot test also covers "." and "..", and the separator tests cover "../logo.png"
    // and "thumbs/logo.png", so the joined path below stays directly in the folder.
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.')) || fileName.contains(QLatin1Char('/')) ||
        fileName.contains(QLatin1Char('\\')))
        return std::unexpected(CacheFailure(QStringLiteral("Not a picture file name: %1").arg(fileName)));
    const std::expected<QString, Failure> folderPath = madeFolder(folder);
    if (!folderPath) return std::unexpected(folderPath.error());
    const QString path = *folderPath + QLatin1Char('/') + fileName;
    if (auto written = writeFile(path, bytes, true); !written) return std::unexpected(written.error());
    // createListThumb reuses whatever thumbnail exists without comparing it with the picture, so
    // an old one left here would go on showing the replaced picture.
    if (auto stale = removeInside(thumbPathFor(path)); !stale) return std::unexpected(stale.error());
    return path;
}

std::optional<QByteArray> ProductImageHelper::readBytes(const QString& path) {
    const std::optional<QString> target = PictureFolders::resolve(path.trimmed());
    if (!target) return std::nullopt;
    return readFile(*target);
}

std::expected<void, Failure> ProductImageHelper::deleteIfExists(const QString& path) {
    if (path.trimmed().isEmpty()) return {};
    // The thumbnail first: should the picture then refuse to go, the record that names it still
    // shows it, and its thumbnail is made again.
    if (auto removed = removeInside(thumbPathFor(path)); !removed) return removed;
    return removeInside(path);
}

// Tries the cheap answers first: no picture, then a thumbnail already there, and only then reads
// and decodes the picture.
std::optional<QString> ProductImageHelper::createListThumb(const QString& path) {
    const std::optional<QString> picture = PictureFolders::resolve(path);
    if (!picture || !QFileInfo(*picture).isFile()) return std::nullopt;
    // Built from the resolved path, so the thumbnail lies beside the real picture, not beside the
    // spelling that was passed in.
    const QString thumb = thumbPathFor(*picture);
    if (QFileInfo::exists(thumb)) return thumb;

    const std::optional<QByteArray> bytes = readFile(*picture);
    if (!bytes) return std::nullopt;
    const std::optional<QByteArray> small = downsampleToJpeg(*bytes, kThumbSide, kThumbQuality);
    if (!small) return std::nullopt;
    // Made only once there is a thumbnail to write, so a missing or undecodable picture leaves no
    // empty "thumbs" folder.
    if (!QDir().mkpath(QFileInfo(thumb).absolutePath())) return std::nullopt;
    // A lost thumbnail is made again, so its folder need not be synced.
    if (!writeFile(thumb, *small, false)) return std::nullopt;
    return thumb;
}

// A picture that yields no thumbnail does not stop the ones after it, since each result is
// dropped.
void ProductImageHelper::ensureThumbsFor(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!path.trimmed().isEmpty()) createListThumb(path.trimmed());
    }
}

// Works on the text of the path alone and touches no file: "a/p.jpg" gives "a/thumbs/p.jpg",
// whether or not either exists.
QString ProductImageHelper::thumbPathFor(const QString& path) {
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + kThumbs + QLatin1Char('/') + info.fileName();
}

}  // namespace morvane
