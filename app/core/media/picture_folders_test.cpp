// Paths from records lead to a file only when they end inside the picture folders.
#include "core/media/picture_folders.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/picture_files.h"

namespace morvane {
namespace {

TEST(PictureFolders, OnlyEntriesInsideThePictureFoldersResolve) {
    test::TempPictureFolders folders;
    QTemporaryDir elsewhere;
    // The paths that write returns serve as the expected results too, so they must equal the
    // canonical paths that resolve gives back.
    const QString photo = folders.write("product_images/a.jpg", "a");
    const QString thumb = folders.write("shop_images/thumbs/b.jpg", "b");
    const QString label = folders.write("label_images/c.jpg", "c");
    const QString besideFolders = folders.write("settings.stowbox", "s");
    // This folder's path begins with the whole text of "product_images", so a prefix comparison
    // without a separator would accept it.
    const QString lookalike = folders.write("product_images_old/d.jpg", "d");
    const QString foreign = elsewhere.filePath("e.jpg");
    // Opening for writing creates the empty file. It has to exist, since a missing file resolves
    // to none anyway and the case would then prove nothing about its place.
    QFile(foreign).open(QIODevice::WriteOnly);
    QFile::link(foreign, folders.path("product_images/link_out.jpg"));
    // This link leads from one picture folder into another. It resolves to the photo it points at,
    // not to the link's own path.
    QFile::link(photo, folders.path("label_images/link_in.jpg"));

    struct Case {
        const char* name;
        QString path;
        std::optional<QString> resolved;
    };
    const Case cases[] = {
        {"a product photo", photo, photo},
        {"a thumbnail", thumb, thumb},
        {"a label image", label, label},
        {"a link to another picture", folders.path("label_images/link_in.jpg"), photo},
        {"dot segments that stay inside", folders.path("shop_images/thumbs/../thumbs/b.jpg"), thumb},
        {"up out of the folder", folders.path("product_images/../settings.stowbox"), std::nullopt},
        {"the data folder itself", besideFolders, std::nullopt},
        {"absolute elsewhere", foreign, std::nullopt},
        {"a link that leads out", folders.path("product_images/link_out.jpg"), std::nullopt},
        {"a folder whose name starts alike", lookalike, std::nullopt},
        {"a picture folder itself", folders.path("product_images"), std::nullopt},
        {"missing inside", folders.path("product_images/gone.jpg"), std::nullopt},
        {"blank", QStringLiteral("  "), std::nullopt},
        {"web bytes name", QStringLiteral("web_img:1"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureFolders::resolve(c.path), c.resolved);
    }
}

TEST(PictureFolders, TheFoldersSitInTheDataFolderAndNothingResolvesWithoutOne) {
    test::TempPictureFolders folders;
    EXPECT_EQ(PictureFolders::path(PictureFolder::shopImages), folders.path("shop_images"));
    const QString photo = folders.write("product_images/a.jpg", "a");
    // Shows that the photo resolves while the root is set, so the refusal below can only come from
    // clearing the root.
    ASSERT_TRUE(PictureFolders::resolve(photo));

    // The root is static state shared by all callers; an empty folder name clears it, and after
    // that both resolve and path give their empty answers although the photo is still on disk.
    PictureFolders::setRoot({});
    EXPECT_EQ(PictureFolders::resolve(photo), std::nullopt);
    EXPECT_EQ(PictureFolders::path(PictureFolder::productImages), "");
}

}  // namespace
}  // namespace morvane
