// Cropping a picked picture before it is stored.
#pragma once

#include <QString>

#include "core/media/shop_image_crop_style.h"

namespace morvane {

class ImageCropHelper final {
public:
    ImageCropHelper() = delete;

    // The cropped copy's path. The desktop has no crop dialog, so the picture goes on uncropped:
    // the failure is logged and the given path comes back, bounded only by the picker's limit
    // and, for logos and products, by the re-encoding when it is stored.
    static QString crop(const QString& path, ShopImageCropStyle style);
};

}  // namespace morvane
