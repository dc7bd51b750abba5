// The picture of a push message: what counts as one when it is fetched, and the square icon and
// wide banner cut from it. Each cut gives back the fetched bytes when it cannot be made.
#pragma once

#include <QByteArray>

namespace morvane {

inline constexpr int kPushImageMinBytes = 32;
inline constexpr int kPushImageMaxBytes = 1'536'000;

// A JPEG, PNG, GIF or WebP signature in at least 12 bytes.
bool looksLikeImage(const QByteArray& bytes);

// Whether a fetched answer is a picture to keep: a 2xx status, 32 to 1,536,000 bytes, an image
// content type (or none, or "application/octet-stream") and a picture's signature.
bool isAcceptablePushImage(int status, const QByteArray& contentType, const QByteArray& body);

// The centre square, 256 by 256, JPEG at quality 85.
QByteArray toLargeIconBytes(const QByteArray& bytes);
// The centre at 2:1, 1200 by 600, JPEG at quality 85.
QByteArray toBigPictureBytes(const QByteArray& bytes);

}  // namespace morvane
