// Bounded decoding: sizes, refusals and the JPEG it writes.
#include "core/media/bitmap_downsample.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

#include "tests/support/picture_files.h"

namespace morvane {
namespace {

using test::pictureBytes;

TEST(BitmapDownsample, TheLongerSideComesDownAndNothingIsEnlarged) {
    struct Case {
        QSize picture;
        int longest;
        QSize decoded;
    };
    // The long side becomes the limit and the other follows: 3000 * 1024 / 4000 = 768. A side
    // exactly at the limit, 1024, stays as it is. In the last case 7 * 100 / 3001 is about 0.23,
    // which rounds to 0 and is raised to 1.
    const Case cases[] = {
        {{4000, 3000}, 1024, {1024, 768}},
        {{3000, 4000}, 1024, {768, 1024}},
        {{1000, 1000}, 160, {160, 160}},
        {{600, 800}, 1024, {600, 800}},
        {{1024, 20}, 1024, {1024, 20}},
        {{3001, 7}, 100, {100, 1}},  // the short side never drops to nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 to %3").arg(c.picture.width()).arg(c.picture.height()).arg(c.longest).toStdString());
        const std::optional<QImage> image = decodeDownsampled(pictureBytes(c.picture), c.longest);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.decoded);
        EXPECT_EQ(image->format(), QImage::Format_RGBA8888);
    }
}

// A side of 0 and empty bytes are refused before any decoding; the text fails both the bounded
// decode and the full one, and downsampleToJpeg passes that refusal on.
TEST(BitmapDownsample, NoSideEmptyBytesOrNoPictureGiveNothing) {
    EXPECT_EQ(decodeDownsampled(pictureBytes({10, 10}), 0), std::nullopt);
    EXPECT_EQ(decodeDownsampled({}, 100), std::nullopt);
    EXPECT_EQ(decodeDownsampled("not a picture at all", 100), std::nullopt);
    EXPECT_EQ(downsampleToJpeg("not a picture at all", 100, 90), std::nullopt);
    EXPECT_EQ(decodeDownsampledUi({}), std::nullopt);
}

// The limit is built into the function, not given by the caller: 1000 * 800 / 2000 = 400.
TEST(BitmapDownsample, TheScreenDecodeStopsAt800) {
    const std::optional<QImage> image = decodeDownsampledUi(pictureBytes({2000, 1000}, "png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(800, 400));
}

TEST(BitmapDownsample, JpegOfATransparentPictureIsWhiteWhereItWasClear) {
    const std::optional<QByteArray> jpeg = downsampleToJpeg(pictureBytes({300, 200}, "png", Qt::transparent), 150, 92);
    ASSERT_TRUE(jpeg);
    QBuffer buffer;
    buffer.setData(*jpeg);
    QImageReader reader(&buffer);
    // Asked before the read, since a reader whose picture has already been read may report no
    // format.
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(150, 100));
    // The centre pixel was fully transparent. JPEG is lossy, so nearly white is enough.
    EXPECT_GT(qGray(image.pixel(75, 50)), 250);
}

}  // namespace
}  // namespace morvane
