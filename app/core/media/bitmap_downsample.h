// Decoding picture bytes no larger than needed, and re-encoding them as JPEG.
#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

namespace morvane {

// The picture with its longer side at most `longestSide`, never enlarged, turned upright by its
// EXIF orientation, as 8-bit RGBA pixels. None for empty bytes, a side below 1 or bytes that are
// no picture. The codec decodes at the target size where it can, so a large photo is not
// decoded whole only to be shrunk; a full decode and an area-averaging shrink is the fallback.
std::optional<QImage> decodeDownsampled(const QByteArray& bytes, int longestSide);

// For showing on screen: the codec's own pixel format, longer side at most 800.
std::optional<QImage> decodeDownsampledUi(const QByteArray& bytes);

// `decodeDownsampled`, then JPEG at `quality` (0-100). Transparent parts are laid on white,
// since JPEG has no alpha and would otherwise show them black. None when decoding fails.
std::optional<QByteArray> downsampleToJpeg(const QByteArray& bytes, int longestSide, int quality);

}  // namespace morvane
