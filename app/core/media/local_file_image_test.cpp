// Pictures shown from stored paths: the decode size, and paths that must not be opened.
#include "core/media/local_file_image.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/picture_files.h"

namespace morvane {
namespace {

// The width-only and height-only cases work out the other side by proportion: 400x100 at width 200
// is scaled by 0.5, so the height is 50. With both sides at 100 the factors are 0.25 and 1, and
// the smaller one wins, giving 100x25.
TEST(LocalFileImage, DecodesAtTheAskedSizeKeepingProportions) {
    test::TempPictureFolders folders;
    const QString wide = folders.write("shop_images/wide.jpg", test::pictureBytes({400, 100}));
    struct Case {
        const char* name;
        DecodeSize size;
        QSize decoded;
    };
    const Case cases[] = {
        {"as stored", {}, {400, 100}},
        {"width only", {200, std::nullopt}, {200, 50}},
        {"height only", {std::nullopt, 50}, {200, 50}},
        {"both: fits inside, not squashed", {100, 100}, {100, 25}},
        {"never enlarged", {1000, std::nullopt}, {400, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The added spaces make each case check that the path is trimmed as well.
        const std::optional<QImage> image = localFileImage(" " + wide + " ", c.size);
        // Stops here on no picture, because the next line dereferences the optional.
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.decoded);
    }
}

TEST(LocalFileImage, OnlyReadablePicturesInsideThePictureFoldersShow) {
    test::TempPictureFolders folders;
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("x.jpg");
    QFile file(foreign);
    file.open(QIODevice::WriteOnly);
    file.write(test::pictureBytes({10, 10}));
    // Closing flushes the bytes, so the foreign file is a complete picture and can only be refused
    // for where it lies.
    file.close();
    // The link's own path lies inside product_images while its target does not, so comparing path
    // text alone would let it through.
    QFile::link(foreign, folders.path("product_images/link.jpg"));
    const QString photo = folders.write("product_images/p.jpg", test::pictureBytes({10, 10}));
    // A readable picture in the data folder itself, reached below through "..".
    folders.write("beside.jpg", test::pictureBytes({10, 10}));
    const QString broken = folders.write("product_images/broken.jpg", "no picture");

    EXPECT_TRUE(localFileImage(photo));
    EXPECT_TRUE(localImageReady(photo));
    for (const QString& path : {foreign, folders.path("product_images/link.jpg"), folders.path("product_images/../beside.jpg"),
                                folders.path("product_images/gone.jpg"), QString("https://example.com/p.jpg"), QString(" ")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(localFileImage(path), std::nullopt);
        EXPECT_FALSE(localImageReady(path));
    }
    // A file that is there counts as ready; only drawing finds out that it is no picture.
    EXPECT_EQ(localFileImage(broken), std::nullopt);
    EXPECT_TRUE(localImageReady(broken));
}

}  // namespace
}  // namespace morvane
