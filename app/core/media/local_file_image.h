// Showing a picture that a record names: decoded at the size it is drawn, and only from inside
// the picture folders.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace morvane {

// The size to decode at; a side that is not given follows the picture's proportions. With both
// given the picture fits inside them, proportions kept, so a wide logo is not squashed.
struct DecodeSize {
    std::optional<int> width;
    std::optional<int> height;
};

// The picture at the trimmed `path`, upright by its EXIF orientation, decoded no larger than
// `size` asks (never enlarged). None when the path does not lead to a readable picture inside
// the picture folders: such a path may come from another device or a restored file, and is
// never opened; the caller shows its placeholder instead.
std::optional<QImage> localFileImage(const QString& path, DecodeSize size = {});

// Whether `path` can be shown now: a picture file inside the picture folders exists there.
bool localImageReady(const QString& path);

}  // namespace morvane
