// Pictures that travel inside sync JSON as base64 text, written back into the picture folders.
#pragma once

#include <QString>

#include <optional>

#include "core/media/picture_folders.h"

namespace morvane {

class SyncMediaHelper final {
public:
    SyncMediaHelper() = delete;

    // The received picture stored in `folder` as `name`, "." and the extension, replacing an
    // older picture of that name; its path, or none for data that is missing, blank or no
    // standard base64, for a name other than letters, digits, "-" and "_", or a failed write.
    // Name and extension come from another device: neither may lead the file elsewhere.
    static std::optional<QString> restoreFile(const std::optional<QString>& data,
                                              const std::optional<QString>& ext, const QString& name,
                                              PictureFolder folder);

    // The received extension without its dots, in lower case; "jpg" when that is empty or more
    // than letters and digits.
    static QString extension(const std::optional<QString>& ext);
};

}  // namespace morvane
