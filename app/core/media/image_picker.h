// The platform's picture picker, behind a small door so that tests hand in a chosen file.
#pragma once

#include <QString>

#include <optional>

namespace morvane {

enum class ImageSource { camera, gallery };

class ImagePicker {
public:
    virtual ~ImagePicker() = default;

    // One picture from `source` as a readable file whose sides are at most `maxSide` pixels;
    // a larger picture comes back as a shrunk JPEG copy at `quality`. None when the user
    // cancels, the source is unavailable or the chosen file is no picture.
    virtual std::optional<QString> pickImage(ImageSource source, int maxSide, int quality) = 0;
};

}  // namespace morvane
