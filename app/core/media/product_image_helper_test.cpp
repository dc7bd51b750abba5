// Storing pictures under fresh names with thumbnails, replacing, reading and deleting them, and
// keeping every path from a record inside the picture folders.
#include "core/media/product_image_helper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUuid>

#include "core/media/platform/desktop_image_picker.h"
#include "tests/support/picture_files.h"

namespace morvane {
namespace {

using test::pictureBytes;

// What a stored file turns out to be, as opposed to what its name says: every fresh name ends in
// ".jpg", even over PNG bytes.
struct Stored {
    QSize size;
    QByteArray format;
};

// Asks the reader for size and format without loading the picture itself.
Stored storedAs(const QString& path) {
    QImageReader reader(path);
    return {reader.size(), reader.format()};
}

// Cancelled or empty: no path and no failure.
bool storedNothing(const ProductImageHelper::Stored& stored) { return stored.has_value() && !stored->has_value(); }

// Lists subfolders as well as files, sorted by name, so comparing with an exact list also catches
// a leftover file or an unexpected "thumbs" folder.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives each test its own temporary picture folders and a separate temporary folder for the user's
// files. The usual path is chosen() to write a source file, pick() to send it through the real
// desktop picker and the helper, and storedPath() to unwrap the result.
class ProductImageHelperTest : public ::testing::Test {
protected:
    // The user picks `file` in the dialog; "" cancels.
    ProductImageHelper::Stored pick(const QString& file, ShopImageCropStyle style, const QString& existing = {},
                                    PictureFolder folder = PictureFolder::productImages) {
        // The lambda stands in for the file dialog and returns the path at once, so no window has
        // to open.
        DesktopImagePicker picker(nullptr, [&] { return file; });
        return ProductImageHelper::pickAndSave(picker, style, ImageSource::gallery, existing, folder);
    }

    // Records a failure for a missing path but goes on with an empty string, so the test neither
    // dereferences an empty result nor stops here.
    QString storedPath(const ProductImageHelper::Stored& stored) {
        EXPECT_TRUE(stored.has_value() && stored->has_value());
        return stored.has_value() && stored->has_value() ? **stored : QString();
    }

    // Its path() and write() take names relative to the temporary root, and write() returns the
    // full path of the file it made.
    test::TempPictureFolders m_folders;
    QTemporaryDir m_chosen;  // where the user's own files are, outside the picture folders
    // The QFile is closed when it goes out of scope on return, so the bytes are on disk before the
    // picker opens the path.
    QString chosen(const QString& name, const QByteArray& bytes) {
        QFile file(m_chosen.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
};

TEST_F(ProductImageHelperTest, ALargeProductPhotoIsKeptAt1024WithA160Thumbnail) {
    // 4000 x 3000 exceeds the stored side, so the longer side becomes 1024 and the other 3000 *
    // 1024 / 4000 = 768; the thumbnail follows at 160 x 120.
    const QString path = storedPath(pick(chosen("big.png", pictureBytes({4000, 3000}, "png")), ShopImageCropStyle::product));

    const QFileInfo info(path);
    EXPECT_EQ(info.absolutePath(), m_folders.path("product_images"));
    EXPECT_EQ(info.suffix(), "jpg");
    // fromString gives a null id for text that is no UUID, so this checks that the name is a
    // generated one.
    EXPECT_FALSE(QUuid::fromString(info.completeBaseName()).isNull());
    EXPECT_EQ(storedAs(path).size, QSize(1024, 768));
    EXPECT_EQ(storedAs(path).format, "jpeg");
    EXPECT_EQ(ProductImageHelper::thumbPathFor(path), m_folders.path("product_images/thumbs/") + info.fileName());
    EXPECT_EQ(storedAs(ProductImageHelper::thumbPathFor(path)).size, QSize(160, 120));
}

TEST_F(ProductImageHelperTest, ASmallPhotoKeepsItsSizeAndALogoGoesToItsFolder) {
    const QString photo = storedPath(pick(chosen("tall.png", pictureBytes({600, 800}, "png")), ShopImageCropStyle::product));
    // The longer side, 800, is under 1024, and a smaller picture is not enlarged.
    EXPECT_EQ(storedAs(photo).size, QSize(600, 800));
    EXPECT_EQ(storedAs(photo).format, "jpeg");  // re-encoded even at its own size

    const QString logo = storedPath(pick(chosen("logo.png", pictureBytes({3000, 1500}, "png")), ShopImageCropStyle::logo,
                                         {}, PictureFolder::shopImages));
    EXPECT_EQ(QFileInfo(logo).absolutePath(), m_folders.path("shop_images"));
    // The 2:1 shape survives both limits: at most 2048 px from the picker, then 1024 x 512 when
    // stored.
    EXPECT_EQ(storedAs(logo).size, QSize(1024, 512));
}

TEST_F(ProductImageHelperTest, APaymentQrKeepsItsBytesUnderAJpgName) {
    // At 500 px this is below the QR's picker limit of 1600, so neither the picker nor the helper
    // has a reason to re-encode it, and the bytes can be compared exactly.
    const QByteArray png = pictureBytes({500, 500}, "png", Qt::black);
    const QString path = storedPath(pick(chosen("qr.png", png), ShopImageCropStyle::payQr, {}, PictureFolder::shopImages));
    EXPECT_TRUE(path.endsWith(".jpg"));
    EXPECT_EQ(ProductImageHelper::readBytes(path), png);
    EXPECT_TRUE(QFileInfo::exists(ProductImageHelper::thumbPathFor(path)));

    // Above the QR's picker limit the picker hands over a shrunk copy instead.
    const QString large = storedPath(pick(chosen("qr_large.png", pictureBytes({2000, 2000}, "png")),
                                          ShopImageCropStyle::payQr, {}, PictureFolder::shopImages));
    // 1600 and not 1024: the picker's limit applies, but the helper's own shrinking is skipped for
    // this style.
    EXPECT_EQ(storedAs(large).size, QSize(1600, 1600));
}

TEST_F(ProductImageHelperTest, ReplacingAPhotoDeletesTheOldOneAndItsThumbnail) {
    const QString old = storedPath(pick(chosen("a.png", pictureBytes({300, 300}, "png")), ShopImageCropStyle::product));
    const QString oldThumb = ProductImageHelper::thumbPathFor(old);
    // Asserted first, since the later check that the thumbnail is gone would prove nothing if it
    // had never been made.
    ASSERT_TRUE(QFileInfo::exists(oldThumb));

    // Passing the old path as the existing one is what triggers its deletion after the new file is
    // stored.
    const QString replacement = storedPath(pick(chosen("b.png", pictureBytes({200, 100}, "png")), ShopImageCropStyle::product, old));
    EXPECT_NE(replacement, old);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_FALSE(QFileInfo::exists(oldThumb));
    // entries() lists by name, so the expected names are put in order as well.
    QStringList left{"thumbs", QFileInfo(replacement).fileName()};
    left.sort();
    EXPECT_EQ(entries(m_folders.path("product_images")), left);
    // One thumbnail is left, the replacement's own.
    EXPECT_EQ(entries(m_folders.path("product_images/thumbs")), QStringList{QFileInfo(replacement).fileName()});
}

TEST_F(ProductImageHelperTest, APictureSavedUnderItsOwnNameReplacesTheFileAndItsStaleThumbnail) {
    const auto first = ProductImageHelper::saveNamed(pictureBytes({400, 400}, "png", Qt::red),
                                                     PictureFolder::shopImages, "logo.png");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, m_folders.path("shop_images/logo.png"));
    // Makes the thumbnail that the second save has to drop; without it the stale case would not
    // arise.
    ASSERT_TRUE(ProductImageHelper::createListThumb(*first));

    const QByteArray second = pictureBytes({200, 100}, "png", Qt::blue);
    // Compares the whole result with the first one: the same name in the same folder gives the
    // same path.
    ASSERT_EQ(ProductImageHelper::saveNamed(second, PictureFolder::shopImages, "logo.png"), first);
    QFile file(*first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), second);
    // The thumbnail of the old picture must not stand in for the new one.
    EXPECT_EQ(storedAs(*ProductImageHelper::createListThumb(*first)).size, QSize(160, 80));

    // In turn no name at all, a way out of the folder, a way into its subfolder, and a leading
    // dot; each must be refused.
    for (const char* name : {"", "../logo.png", "thumbs/logo.png", ".logo"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ProductImageHelper::saveNamed(second, PictureFolder::shopImages, name).has_value());
    }
}

TEST_F(ProductImageHelperTest, ANewPictureThatCannotBeWrittenLeavesTheOldOne) {
    const QString oldLogo = m_folders.write("shop_images/old.jpg", pictureBytes({50, 50}));
    // A plain file now occupies the folder's path, so mkpath fails and the save ends in
    // madeFolder, before anything is written or deleted.
    m_folders.write("product_images", "a file where the folder should be");

    // The old picture lies in another folder than the new one would, so it can still be checked
    // after the product folder is blocked.
    const ProductImageHelper::Stored stored = ProductImageHelper::saveBytes(pictureBytes({50, 50}), oldLogo);
    EXPECT_FALSE(stored.has_value());
    EXPECT_TRUE(QFileInfo::exists(oldLogo));
}

TEST_F(ProductImageHelperTest, AnOldPictureThatCannotBeDeletedFailsTheSaveAndTakesTheNewOneBack) {
    // A folder in the old picture's place: it exists, but no file delete removes it.
    ASSERT_TRUE(QDir().mkpath(m_folders.path("product_images/old.jpg")));

    // The new picture and its thumbnail are written first, then deleting the old path fails, and
    // the helper has to undo what it stored.
    const ProductImageHelper::Stored stored = ProductImageHelper::saveBytes(pictureBytes({50, 50}), m_folders.path("product_images/old.jpg"));
    ASSERT_FALSE(stored.has_value());
    // The message carries the path that could not be deleted, which tells this failure from one in
    // writing the new file.
    EXPECT_TRUE(stored.error().message.contains("old.jpg"));
    // The blocking folder and the "thumbs" folder remain, but no file with a generated name.
    EXPECT_EQ(entries(m_folders.path("product_images")), QStringList({"old.jpg", "thumbs"}));
    // Taking the new picture back includes its thumbnail, because deleteIfExists removes both.
    EXPECT_EQ(entries(m_folders.path("product_images/thumbs")), QStringList());
}

TEST_F(ProductImageHelperTest, CancellingOrTheCameraStoresAndDeletesNothing) {
    const QString old = m_folders.write("product_images/old.jpg", pictureBytes({50, 50}));
    // Cancelling is a success without a path, and the existing picture passed along must survive
    // it.
    EXPECT_TRUE(storedNothing(pick("", ShopImageCropStyle::product, old)));

    // This picker would return a usable file if its dialog were asked, so storing nothing is due
    // to the camera source.
    DesktopImagePicker picker(nullptr, [&] { return chosen("c.png", pictureBytes({50, 50}, "png")); });
    EXPECT_TRUE(storedNothing(ProductImageHelper::pickAndSave(picker, ShopImageCropStyle::product, ImageSource::camera, old)));
    // The QR style is used because the helper does not decode it: the text file has to be turned
    // away by the picker, or its bytes would be stored.
    EXPECT_TRUE(storedNothing(pick(chosen("notes.txt", "not a picture"), ShopImageCropStyle::payQr, old)));

    // The old picture is still there, with no new file and no "thumbs" folder beside it.
    EXPECT_EQ(entries(m_folders.path("product_images")), QStringList{"old.jpg"});
}

TEST_F(ProductImageHelperTest, SavedBytesAreReencodedWhenTheyDecodeAndKeptWhenNot) {
    // Empty bytes are no failure; they give a result without a path.
    EXPECT_TRUE(storedNothing(ProductImageHelper::saveBytes({})));

    const QString photo = storedPath(ProductImageHelper::saveBytes(pictureBytes({2048, 1024}, "png")));
    // The longer side is halved from 2048 to 1024, and the other follows from 1024 to 512.
    EXPECT_EQ(storedAs(photo).size, QSize(1024, 512));
    EXPECT_EQ(storedAs(photo).format, "jpeg");

    const QString raw = storedPath(ProductImageHelper::saveBytes("opaque bytes"));
    EXPECT_EQ(ProductImageHelper::readBytes(raw), QByteArray("opaque bytes"));
    // A thumbnail needs a picture that decodes, so these bytes are stored without one and the save
    // still succeeds.
    EXPECT_FALSE(QFileInfo::exists(ProductImageHelper::thumbPathFor(raw)));
}

TEST_F(ProductImageHelperTest, AnExistingThumbnailIsReturnedWithoutDecodingThePicture) {
    // The picture does not decode, so only a thumbnail that is reused can come back.
    const QString photo = m_folders.write("product_images/p.jpg", "not decodable");
    // The text "kept" marks this file: any thumbnail made anew would overwrite it.
    const QString thumb = m_folders.write("product_images/thumbs/p.jpg", "kept");
    EXPECT_EQ(ProductImageHelper::createListThumb(photo), thumb);
    EXPECT_EQ(ProductImageHelper::readBytes(thumb), QByteArray("kept"));
}

TEST_F(ProductImageHelperTest, AMissingPictureGetsNoThumbnailAndNoFolder) {
    // Creates the product folder itself, so that the missing "thumbs" folder below shows
    // createListThumb made none, rather than that it had nowhere to make it.
    m_folders.write("product_images/other.jpg", pictureBytes({50, 50}));
    EXPECT_EQ(ProductImageHelper::createListThumb(m_folders.path("product_images/gone.jpg")), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(m_folders.path("product_images/thumbs")));
}

TEST_F(ProductImageHelperTest, MissingThumbnailsAreMadeOneByOneAndBlanksSkipped) {
    // The taller side, 640, shrinks to 160, a quarter, so the width goes from 320 to 80. The next
    // picture, 40 x 30, is already under 160 and keeps its size.
    const QString a = m_folders.write("product_images/a.jpg", pictureBytes({320, 640}));
    const QString b = m_folders.write("shop_images/b.jpg", pictureBytes({40, 30}));
    const QString kept = m_folders.write("product_images/thumbs/c.jpg", "kept");
    m_folders.write("product_images/c.jpg", pictureBytes({500, 500}));

    // Mixes an empty and a blank entry, a path with spaces around it, and a picture whose
    // thumbnail exists, so one call covers skipping, trimming and reuse.
    ProductImageHelper::ensureThumbsFor({a, "", "  ", " " + b + " ", m_folders.path("product_images/c.jpg")});
    EXPECT_EQ(storedAs(ProductImageHelper::thumbPathFor(a)).size, QSize(80, 160));
    EXPECT_EQ(storedAs(ProductImageHelper::thumbPathFor(b)).size, QSize(40, 30));
    EXPECT_EQ(ProductImageHelper::readBytes(kept), QByteArray("kept"));
}

TEST_F(ProductImageHelperTest, ReadingTrimsThePathAndRefusesAnythingOutsideThePictureFolders) {
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("secret.jpg");
    QFile file(foreign);
    file.open(QIODevice::WriteOnly);
    file.write("secret");
    file.close();
    // Lies beside the picture folders under the same root, as the target for the paths that climb
    // out with "..".
    m_folders.write("settings.stowbox", "settings");
    const QString photo = m_folders.write("product_images/p.jpg", "photo");
    // The link's own name is inside the product folder while its target is outside, so a check of
    // the path's text alone would let it through.
    QFile::link(foreign, m_folders.path("product_images/link.jpg"));

    EXPECT_EQ(ProductImageHelper::readBytes("  " + photo + " \n"), QByteArray("photo"));
    // Covers a path outside altogether, two that climb out through "..", a link leading out, a
    // missing file and a blank path; reading and thumbnail making must both give none.
    for (const QString& path : {foreign, m_folders.path("product_images/../settings.stowbox"),
                                m_folders.path("product_images/link.jpg"), m_folders.path("product_images/gone.jpg"),
                                m_folders.path("product_images/thumbs/../../settings.stowbox"), QString("  ")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ProductImageHelper::readBytes(path), std::nullopt);
        EXPECT_EQ(ProductImageHelper::createListThumb(path), std::nullopt);
    }
}

TEST_F(ProductImageHelperTest, DeletingRemovesPictureAndThumbnailButNothingOutside) {
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("keep.jpg");
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(foreign).open(QIODevice::WriteOnly);
    QDir().mkpath(elsewhere.filePath("thumbs"));
    // Placed where thumbPathFor would look for the foreign picture's thumbnail, since deletion
    // tries that path first.
    const QString foreignThumb = elsewhere.filePath("thumbs/keep.jpg");
    QFile(foreignThumb).open(QIODevice::WriteOnly);
    const QString settings = m_folders.write("settings.stowbox", "settings");
    // For "product_images/../settings.stowbox" the thumbnail path climbs out as well and leads to
    // this file, so it needs the same protection as the settings.
    m_folders.write("thumbs/settings.stowbox", "beside");
    QFile::link(foreign, m_folders.path("product_images/link.jpg"));

    for (const QString& path : {foreign, m_folders.path("product_images/../settings.stowbox"),
                                m_folders.path("product_images/link.jpg")}) {
        SCOPED_TRACE(path.toStdString());
        // A path that leads outside is reported as success, just like one with nothing to delete;
        // the checks after the loop show that the files are still there.
        EXPECT_TRUE(ProductImageHelper::deleteIfExists(path).has_value());
    }
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo::exists(foreignThumb));
    EXPECT_TRUE(QFileInfo::exists(settings));
    EXPECT_TRUE(QFileInfo::exists(m_folders.path("thumbs/settings.stowbox")));

    const QString photo = m_folders.write("label_images/l.jpg", "l");
    const QString thumb = m_folders.write("label_images/thumbs/l.jpg", "t");
    // A thumbnail whose picture is already gone. Thumbnail and picture are resolved separately, so
    // the missing picture must not keep this one from being deleted.
    const QString orphanThumb = m_folders.write("product_images/thumbs/gone.jpg", "t");
    EXPECT_TRUE(ProductImageHelper::deleteIfExists(photo).has_value());
    EXPECT_TRUE(ProductImageHelper::deleteIfExists(m_folders.path("product_images/gone.jpg")).has_value());
    EXPECT_TRUE(ProductImageHelper::deleteIfExists("").has_value());
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_FALSE(QFileInfo::exists(thumb));
    EXPECT_FALSE(QFileInfo::exists(orphanThumb));
}

// The gallery dialog opens where a shop keeps its photos, never in the program's own folder.
TEST(DesktopImagePickerTest, TheDialogStartsInPicturesElseAtHome) {
    QTemporaryDir home;
    // The environment belongs to the whole process, so both values are kept and put back for
    // whatever runs later.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // On Linux, Qt reads the user's folder names from a file in the configuration folder; pointing
    // that at the empty home keeps the real user's Pictures setting out of the result.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(".config")));
    // Asked before the folder exists, so the answer has to fall back to the home folder.
    const QString withoutPictures = DesktopImagePicker::startFolder();
    ASSERT_TRUE(QDir(home.path()).mkpath("Pictures"));
    const QString withPictures = DesktopImagePicker::startFolder();
    qputenv("HOME", savedHome);
    // qgetenv gives a null array for a variable that was not set, and restoring that as an empty
    // value would not be the same as unsetting it.
    if (savedConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", savedConfig);

    EXPECT_EQ(QDir(withoutPictures), QDir(home.path()));
    EXPECT_EQ(QDir(withPictures), QDir(home.filePath("Pictures")));
}

}  // namespace
}  // namespace morvane
