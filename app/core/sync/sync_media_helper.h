// Pictures that travel inside sync JSON as base64 text: a picture file encoded as a small JPEG for
// the push, and received text written back into the picture folders.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/media/picture_folders.h"

namespace morvane {

// A picture ready for a push body: base64 of JPEG bytes, and its extension ("jpg").
struct EncodedPicture {
    QString data;
    QString ext;
};

class SyncMediaHelper final {
public:
    SyncMediaHelper() = delete;

    static constexpr qsizetype kTargetBytes = 92'160;  // what the ladder aims for
    static constexpr qsizetype kSendLimit = 184'320;   // a picture above this is not sent at all

    // The picture file at `path`, shrunk and re-encoded as JPEG off the screen thread; none for a
    // blank path, a file that is missing, empty, outside the picture folders or no picture, or a
    // result above the send limit.
    static QCoro::Task<std::optional<EncodedPicture>> encodeFile(std::optional<QString> path);

    // The ladder: the decoded picture tried at (768 px, quality 70), (512, 62), (384, 55) and
    // (256, 50) in turn, each from the decoded picture, until one encodes within the target; the
    // last try is kept whatever its size. Bytes that do not decode come back unchanged. Runs on a
    // worker thread: it touches nothing but its argument.
    static QByteArray compressImageBytes(const QByteArray& bytes);

    // The received picture stored in `folder` as `name`, "." and the extension, replacing an
    // older picture of that name; its path, or none for data that is missing, blank or no
    // standard base64, or a failed write. Name and extension come from another device: a name
    // other than letters, digits, "-" and "_" (or a very long one) is replaced by its hash, so
    // neither can lead the file anywhere else.
    static std::optional<QString> restoreFile(const std::optional<QString>& data,
                                              const std::optional<QString>& ext, const QString& name,
                                              PictureFolder folder);

    // The received extension without its dots, in lower case; "jpg" when that is empty or more
    // than letters and digits.
    static QString extension(const std::optional<QString>& ext);
    // `name` when it is 1 to 64 letters, digits, "-" and "_"; else "h" and a hash of it.
    static QString safeFileName(const QString& name);

    // Whether a stored picture path can be used here: a picture file inside the picture folders.
    static bool localImageOk(const std::optional<QString>& path);
};

}  // namespace morvane
