// The platform's picture picker, behind a small door so that tests hand in a chosen file.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "core/media/shop_image_crop_style.h"

class QWidget;

namespace morvane {

enum class ImageSource { camera, gallery };

class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // One picture from `source` as a readable file whose sides are at most `maxSide` pixels;
    // a larger picture comes back as a shrunk JPEG copy at `quality`. None when the user
    // cancels, the source is unavailable or the chosen file is no picture.
    virtual std::optional<QString> pickImage(ImageSource source, int maxSide, int quality) = 0;
    // Whether the camera source can give a picture here: a screen offers "Take photo" only then.
    virtual bool hasCamera() const { return false; }
    // The part of the picked picture at `path` to keep, as a readable file, for pictures of
    // `style`; none when the user cancels. A picker without a crop step keeps the whole picture.
    virtual std::optional<QString> crop(const QString& path, ShopImageCropStyle) { return path; }
    // Up to `maxCount` pictures from the gallery at once, each prepared as pickImage prepares one;
    // empty when the user cancels. A picker that can take one picture only gives that one.
    virtual QStringList pickImages(int maxCount, int maxSide, int quality) {
        if (maxCount < 1) return {};
        const std::optional<QString> one = pickImage(ImageSource::gallery, maxSide, quality);
        return one ? QStringList{*one} : QStringList{};
    }
};

// Makes the picker of one screen, with the screen as the parent of whatever the picker shows.
using ImagePickerFactory = std::function<std::unique_ptr<ImagePicker>(QWidget* owner)>;

}  // namespace morvane
