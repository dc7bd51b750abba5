// The shop's picture files: picking, storing under fresh names, list thumbnails, reading, deleting.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

#include "core/error/failure.h"
#include "core/media/image_picker.h"
#include "core/media/picture_folders.h"
#include "core/media/shop_image_crop_style.h"

namespace morvane {

// A picture is never overwritten in place: every new one gets a new random name ending ".jpg"
// (whatever its format), and the file it replaces goes only after the new one is on disk. Only a
// picture that arrives under a name of its own (`saveNamed`) replaces the file of that name, by
// rename, whole.
// Every read and delete by a path goes through `PictureFolders::resolve`: a path that does not
// lead into the picture folders names nothing here.
class ProductImageHelper final {
public:
    ProductImageHelper() = delete;

    static constexpr int kStoredSide = 1024;  // px, longer side of a re-encoded picture
    static constexpr int kStoredQuality = 92;
    static constexpr int kThumbSide = 160;    // px, longer side of a list thumbnail
    static constexpr int kThumbQuality = 70;

    // The stored path; none when the user cancels or the picture is empty; a failure when the
    // new file cannot be written or the replaced one cannot be deleted (nothing changed then).
    using Stored = std::expected<std::optional<QString>, Failure>;

    // Picks, crops, shrinks (logos and products) and stores a picture in `folder`, replacing
    // `existingPath`.
    static Stored pickAndSave(ImagePicker& picker, ShopImageCropStyle style, ImageSource source,
                              const QString& existingPath = {}, PictureFolder folder = PictureFolder::productImages);
    // Picture bytes found otherwise (a product look-up), stored in the product folder as JPEG
    // when they decode, else as given. None for empty bytes.
    static Stored saveBytes(const QByteArray& bytes, const QString& existingPath = {});

    // A copy of a stored picture under a new name in the product folder, bytes as they are, with
    // its thumbnail; for a second record that must not share the first one's file. None for a
    // blank path or one that names no readable picture inside the folders.
    static Stored copyPicture(const QString& path);

    // Bytes received under a fixed name (the shop's logo from another device) stored as
    // `fileName` in `folder`, as they are, replacing the file of that name; its old thumbnail is
    // dropped so that the next one shows the new picture. `fileName` must be a plain file name;
    // anything with a separator or a leading dot is refused.
    static std::expected<QString, Failure> saveNamed(const QByteArray& bytes, PictureFolder folder,
                                                     const QString& fileName);

    // The bytes of a picture file, by a trimmed path; none for anything that is not a readable
    // file inside the picture folders.
    static std::optional<QByteArray> readBytes(const QString& path);
    // Deletes the thumbnail, then the picture, each when it exists inside the picture folders;
    // a path that leads elsewhere deletes nothing.
    static std::expected<void, Failure> deleteIfExists(const QString& path);

    // The thumbnail's path, made when missing; none when the picture is missing, outside the
    // folders or no picture, or the thumbnail cannot be written.
    static std::optional<QString> createListThumb(const QString& path);
    // Makes the missing thumbnails, one after another; blank entries are skipped.
    static void ensureThumbsFor(const QStringList& paths);
    // The file of the same name in the folder "thumbs" beside the picture.
    static QString thumbPathFor(const QString& path);

private:
    static Stored storeBytes(const QByteArray& bytes, const QString& existingPath, PictureFolder folder);
};

}  // namespace morvane
