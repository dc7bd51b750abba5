// JBIG pictures from JBIGkit's encoder decode pixel for pixel; unsupported headers, cut data and
// damaged bytes give none, never a crash or a read past the buffer.
#include "core/printer/label/jbig_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/jbig_fixtures.h"

namespace morvane {
namespace {

namespace fx = test::jbig;

template <std::size_t N>
QByteArray bytes(const std::uint8_t (&data)[N]) {
    return QByteArray(reinterpret_cast<const char*>(data), N);
}

struct Fixture {
    const char* name;
    int width, height;
    QByteArray rows, jbig;
};

std::vector<Fixture> fixtures() {
    return {{"one pixel", fx::kOnePixelWidth, fx::kOnePixelHeight, bytes(fx::kOnePixelRows), bytes(fx::kOnePixelJbig)},
            {"odd width", fx::kOddWidthWidth, fx::kOddWidthHeight, bytes(fx::kOddWidthRows), bytes(fx::kOddWidthJbig)},
            {"shelf sticker", fx::kShelfStickerWidth, fx::kShelfStickerHeight, bytes(fx::kShelfStickerRows),
             bytes(fx::kShelfStickerJbig)},
            {"widest row", fx::kWidestRowWidth, fx::kWidestRowHeight, bytes(fx::kWidestRowRows),
             bytes(fx::kWidestRowJbig)}};
}

// "#" for black, "." for white, one text per row.
std::vector<std::string> drawn(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += qGray(image.pixel(x, y)) < 128 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> drawn(const QByteArray& packed, int width, int height) {
    const int stride = (width + 7) / 8;
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += (static_cast<uchar>(packed[y * stride + x / 8]) >> (7 - x % 8)) & 1 ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(JbigImage, EncoderPicturesDecodePixelForPixelThroughPng) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const std::optional<QByteArray> png = JbigImage::pngBytes(f.jbig);
        ASSERT_TRUE(png);
        const QImage image = QImage::fromData(*png, "PNG");
        ASSERT_EQ(image.size(), QSize(f.width, f.height));
        EXPECT_EQ(drawn(image), drawn(f.rows, f.width, f.height));
    }
    const std::optional<QString> base64 =
        JbigImage::pngBase64(QString::fromLatin1(bytes(fx::kOddWidthJbig).toBase64(QByteArray::OmitTrailingEquals)));
    ASSERT_TRUE(base64);
    EXPECT_EQ(drawn(QImage::fromData(QByteArray::fromBase64(base64->toLatin1()), "PNG")),
              drawn(bytes(fx::kOddWidthRows), fx::kOddWidthWidth, fx::kOddWidthHeight));
    EXPECT_FALSE(JbigImage::pngBase64("not*base64"));
    EXPECT_FALSE(JbigImage::pngBase64(""));
}

TEST(JbigImage, HeadersOutsideTheSupportedSubsetGiveNone) {
    struct Change {
        const char* name;
        int offset;
        std::uint8_t value;
    };
    const Change changes[] = {
        {"a lowest layer above 0", 0, 1}, {"a differential layer", 1, 1},   {"two planes", 2, 2},
        {"reserved byte", 3, 1},          {"typical prediction", 19, 8},    {"two-line template", 19, 64},
        {"zero width", 7, 0},             {"zero height", 11, 0},           {"a width past 2000", 6, 0x07},
    };
    const QByteArray good = bytes(fx::kShelfStickerJbig);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        QByteArray changed = good;
        changed[c.offset] = static_cast<char>(c.value);
        if (c.offset == 6) changed[7] = static_cast<char>(0xd1);  // 2001
        EXPECT_FALSE(JbigImage::decode(changed));
    }
    EXPECT_FALSE(JbigImage::decode(good.left(21)));
    EXPECT_FALSE(JbigImage::decode({}));
}

TEST(JbigImage, CodedDataEndsAtAMarkerAndNowhereElse) {
    const QByteArray whole = bytes(fx::kShelfStickerJbig);
    // Cut short without a marker: the last rows have no data.
    EXPECT_FALSE(JbigImage::decode(whole.left(whole.size() / 2)));
    EXPECT_FALSE(JbigImage::decode(whole.left(whole.size() - 2)));
    // A marker early ends the data; the rows after it come out of zero bits.
    const std::optional<QImage> early = JbigImage::decode(whole.left(28) + QByteArray("\xff\x02", 2));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->size(), QSize(fx::kShelfStickerWidth, fx::kShelfStickerHeight));
    // Bytes after the closing marker are not read.
    const std::optional<QImage> trailing = JbigImage::decode(whole + QByteArray("\xff\xff\xff"));
    ASSERT_TRUE(trailing);
    EXPECT_EQ(drawn(*trailing), drawn(*JbigImage::decode(whole)));
}

TEST(JbigImage, DamagedBytesNeverCrashOrReadPastTheBuffer) {
    // Every byte of a real picture changed, and every cut of it: each decodes to a picture of its
    // header's size or to none; the debug build's address sanitizer watches every read.
    const QByteArray whole = bytes(fx::kShelfStickerJbig);
    std::uint32_t seed = 51;
    for (qsizetype at = 0; at < whole.size(); ++at) {
        for (int round = 0; round < 4; ++round) {
            seed = seed * 1664525u + 1013904223u;
            QByteArray damaged = whole;
            damaged[at] = static_cast<char>(seed >> 24);
            const std::optional<QImage> image = JbigImage::decode(damaged);
            if (image) {
                EXPECT_LE(image->width(), 2000);
            }
        }
        // A copy of its own, so that the cut really is the end of an allocation.
        const QByteArray cut(whole.constData(), at);
        if (const std::optional<QImage> image = JbigImage::decode(cut)) {
            EXPECT_EQ(image->width(), fx::kShelfStickerWidth);
        }
    }
}

}  // namespace
}  // namespace morvane
