/*
 * Turns a JBIG entity into a one-bit QImage, and on request into PNG bytes or Base64 text.
 * pngBase64() calls pngBytes(), which calls decode(), and a failure at one step gives none for the
 * whole chain. decode() checks the 20-byte header, then asks one JbigCoder for each pixel from
 * left to right and top to bottom; the context is built from pixels already decoded, so this order
 * cannot change.
 */
#include "core/printer/label/jbig_image.h"

#include <QBuffer>

#include <cstdint>

#include "core/printer/label/jbig_coder.h"

namespace morvane {

namespace {

constexpr qsizetype kHeaderBytes = 20;
constexpr std::uint32_t kMaxSide = 2000;

// The casts come before the shifts because a byte would otherwise be promoted to a signed int.
// Bytes 00 00 07 d1 give 2001.
std::uint32_t bigEndian(const std::uint8_t* at) {
    return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

// The pixel of a packed row, 0 outside it (and for the rows above the picture).
int pixel(const uchar* row, int x, int width) {
    // The context windows look up to three pixels past x, so columns beyond the right edge are
    // asked for regularly.
    if (!row || x < 0 || x >= width) return 0;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

}  // namespace

std::optional<QImage> JbigImage::decode(const QByteArray& entity) {
    // The 20 header bytes must be followed by at least two coded ones.
    if (entity.size() <= 21) return std::nullopt;
    const auto* header = reinterpret_cast<const std::uint8_t*>(entity.constData());
    const std::uint32_t width = bigEndian(header + 4);
    const std::uint32_t height = bigEndian(header + 8);
    const bool supported = header[0] == 0 && header[1] == 0 && header[2] == 1 && header[3] == 0 && header[19] == 0;
    // The sides are checked while still unsigned, so a huge value cannot turn negative in the
    // casts below or cause a huge allocation.
    if (!supported || width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) return std::nullopt;

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    QImage image(w, h, QImage::Format_Mono);
    if (image.isNull()) return std::nullopt;
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    // Decoded pixels are only ever OR-ed in, so the rows must start out white.
    image.fill(0);

    JbigCoder coder(header + kHeaderBytes, static_cast<std::size_t>(entity.size() - kHeaderBytes));
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        const uchar* above = y >= 1 ? image.constScanLine(y - 1) : nullptr;
        const uchar* twoAbove = y >= 2 ? image.constScanLine(y - 2) : nullptr;
        // Sliding windows of the template: x-1..x+1 two rows up, x-2..x+2 one row up, and the
        // two pixels just decoded.
        int up2 = pixel(twoAbove, 0, w) << 1 | pixel(twoAbove, 1, w);
        int up1 = pixel(above, 0, w) << 2 | pixel(above, 1, w) << 1 | pixel(above, 2, w);
        int here = 0;
        for (int x = 0; x < w; ++x) {
            // Three, five and two bits side by side make a context of ten bits, at most 1023,
            // within the coder's 4096.
            const int context = (up2 << 7) | (up1 << 2) | here;
            const int bit = coder.decode(context);
            if (coder.failed()) return std::nullopt;
            if (bit) row[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            // Each window moves one column on: for the next x, the newest pixel is x + 2 two rows
            // up and x + 3 one row up. The masks drop the oldest one.
            up2 = ((up2 << 1) | pixel(twoAbove, x + 2, w)) & 0x7;
            up1 = ((up1 << 1) | pixel(above, x + 3, w)) & 0x1F;
            here = ((here << 1) | bit) & 0x3;
        }
    }
    return image;
}

std::optional<QByteArray> JbigImage::pngBytes(const QByteArray& entity) {
    const std::optional<QImage> image = decode(entity);
    if (!image) return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image->save(&buffer, "PNG") || png.isEmpty()) return std::nullopt;
    return png;
}

std::optional<QString> JbigImage::pngBase64(const QString& base64) {
    // Characters outside Latin-1 become "?", which is not Base64, so the strict decoding below
    // refuses them.
    QByteArray text = base64.trimmed().toLatin1();
    while (text.size() % 4 != 0) text.append('=');
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const std::optional<QByteArray> png = pngBytes(*decoded);
    if (!png) return std::nullopt;
    return QString::fromLatin1(png->toBase64());
}

}  // namespace morvane
