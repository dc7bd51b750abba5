// Pictures in sync JSON: the compression ladder, the encoding of a picture file, and received
// pictures written back without leaving the picture folders.
#include "core/sync/sync_media_helper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include "core/media/picture_folders.h"
#include "tests/support/picture_files.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

// Bytes that do not decode give a null image of size 0 x 0, so a comparison with a real size
// fails.
QSize decodedSize(const QByteArray& bytes) {
    return QImage::fromData(bytes).size();
}

TEST(SyncMediaHelper, TheLadderShrinksALargePhotoUntilItFitsOrTheLastStep) {
    // Noise stays large even as JPEG: the ladder has to go down its steps.
    const QByteArray photo = test::noisePictureBytes({2000, 1500});
    const QByteArray compressed = SyncMediaHelper::compressImageBytes(photo);
    const QSize size = decodedSize(compressed);
    ASSERT_TRUE(size.isValid());
    EXPECT_LE(std::max(size.width(), size.height()), 768);
    // 4:3 survives each step without rounding: 512 x 384 gives 1536 on both sides, and so do 384 x
    // 288 and 256 x 192 with 1152 and 768.
    EXPECT_EQ(size.width() * 3, size.height() * 4);  // proportions kept
    // Only the last step, 256 wide for this landscape photo, may end above the target.
    EXPECT_TRUE(compressed.size() <= SyncMediaHelper::kTargetBytes || size.width() == 256);
    EXPECT_LT(size.width(), 768) << "noise this size does not fit the target at the first step";
}

TEST(SyncMediaHelper, ASmallPictureIsNotEnlargedAndBytesThatAreNoPictureStayAsTheyAre) {
    // Both sides are under 512, so the picture keeps its size as long as an early step meets the
    // target; the 256 step would shrink it.
    const QByteArray small = test::pictureBytes({300, 200}, "png");
    EXPECT_EQ(decodedSize(SyncMediaHelper::compressImageBytes(small)), QSize(300, 200));
    const QByteArray text = "not a picture";
    EXPECT_EQ(SyncMediaHelper::compressImageBytes(text), text);
}

TEST(SyncMediaHelper, OnlyAPictureFileInsideThePictureFoldersIsEncoded) {
    test::TempPictureFolders pictures;
    const QString inside = pictures.write("product_images/p1.png", test::pictureBytes({40, 30}, "png"));
    const QString outside = pictures.write("elsewhere/p2.png", test::pictureBytes({40, 30}, "png"));
    const QString empty = pictures.write("product_images/empty.jpg", {});

    const std::optional<EncodedPicture> encoded = test::finish(SyncMediaHelper::encodeFile(inside));
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->ext, "jpg");
    const QByteArray jpeg = QByteArray::fromBase64(encoded->data.toLatin1());
    // FF D8 opens a JPEG stream. The source was a PNG, so this shows that the picture was encoded
    // again and not just copied.
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    EXPECT_EQ(decodedSize(jpeg), QSize(40, 30));

    // One path for each way to get nothing: no path, a blank one, a file outside the folders, an
    // empty file and a missing file.
    for (const std::optional<QString>& path :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("  ")), std::optional(outside),
          std::optional(empty), std::optional(pictures.path("product_images/missing.jpg"))}) {
        SCOPED_TRACE(path.value_or(QStringLiteral("none")).toStdString());
        EXPECT_FALSE(test::finish(SyncMediaHelper::encodeFile(path)));
    }
}

TEST(SyncMediaHelper, ReceivedNamesAreKeptInsideTheirFolderWhateverTheySay) {
    test::TempPictureFolders pictures;
    const QString data = QString::fromLatin1(test::pictureBytes({4, 4}).toBase64());
    const QString folder = QFileInfo(PictureFolders::path(PictureFolder::productImages)).absoluteFilePath();
    // All but the last name fail the pattern, through a dot, a slash, a space or zero length, and
    // are stored under a hash. The last one passes and keeps its own text.
    for (const char* name : {"../logo", "a/b", ".hidden", "", "logo 1", "..", "3f2c-UUID_ok"}) {
        SCOPED_TRACE(name);
        const std::optional<QString> path =
            SyncMediaHelper::restoreFile(data, QStringLiteral("jpg"), QString::fromLatin1(name), PictureFolder::productImages);
        ASSERT_TRUE(path);
        const QFileInfo file(*path);
        // The canonical path is taken after the write, because Qt returns an empty string for a
        // folder that does not exist.
        EXPECT_EQ(file.absolutePath(), QFileInfo(folder).canonicalFilePath());
        EXPECT_TRUE(file.exists());
        // The single dot before "jpg" also rules out a second extension or a hidden file.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]+\\.jpg$")).match(file.fileName()).hasMatch());
    }
    // With no extension received, the name stays as it is and "jpg" is added.
    EXPECT_TRUE(SyncMediaHelper::restoreFile(data, {}, QStringLiteral("3f2c-UUID_ok"), PictureFolder::productImages)
                    ->endsWith(QLatin1String("/3f2c-UUID_ok.jpg")));

    // Dots are removed before the check, so ".PNG" is usable, but "png/../../x" turns into
    // "png///x" and its slashes send it to "jpg".
    const struct {
        std::optional<QString> received;
        const char* used;
    } extensions[] = {{std::nullopt, "jpg"}, {"", "jpg"},        {".PNG", "png"},
                      {"j.p.e.g", "jpeg"},   {"../../x", "jpg"}, {"png/../../x", "jpg"}};
    for (const auto& e : extensions) {
        SCOPED_TRACE(e.received.value_or("none").toStdString());
        EXPECT_EQ(SyncMediaHelper::extension(e.received), e.used);
    }
}

TEST(SyncMediaHelper, DataThatIsNoBase64StoresNothing) {
    test::TempPictureFolders pictures;
    // The first two stop at the blank check. The others reach the decoder, which aborts on the
    // spaces and "!" and on text after the padding sign.
    for (const char* data : {"", "   ", "not base64 at all!", "AAA=junk"}) {
        SCOPED_TRACE(data);
        EXPECT_EQ(SyncMediaHelper::restoreFile(QString::fromLatin1(data), {}, QStringLiteral("p1"),
                                               PictureFolder::productImages),
                  std::nullopt);
    }
    // No extension was given, so a stored picture would have been named p1.jpg.
    EXPECT_FALSE(QDir(PictureFolders::path(PictureFolder::productImages)).exists(QStringLiteral("p1.jpg")));
}

}  // namespace
}  // namespace morvane
