// One-bit JBIG pictures (ITU-T T.82) of imported sticker designs, turned into PNG so that a logo
// field can hold and draw them. Only the subset those designs use is read: one layer, one plane,
// the three-line template without prediction, up to 2000 by 2000 pixels; rows are read as one
// stream and the first marker ends the coded data.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace morvane {

class JbigImage final {
public:
    JbigImage() = delete;

    // The picture as a one-bit image (index 1 black), or none when the entity is not one this
    // reader supports or its data ends before the last pixel without a marker. Never reads past
    // the bytes given.
    static std::optional<QImage> decode(const QByteArray& entity);
    // The same as PNG bytes.
    static std::optional<QByteArray> pngBytes(const QByteArray& entity);
    // Base64 in, Base64 PNG out; missing "=" padding is added, bad Base64 gives none.
    static std::optional<QString> pngBase64(const QString& base64);
};

}  // namespace morvane
