// Which copy of a photo a thumbnail reads and at what size, and what it draws when there is none.
#include "core/widgets/product_thumbnail.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>

#include <cmath>

#include "core/widgets/pos_icon_scale.h"
#include "tests/support/picture_files.h"

namespace morvane {
namespace {

using test::near;
using test::pictureBytes;

// Where a photo, if drawn, covers the frame and the placeholder's icon and square do not reach.
QColor shownNearCorner(QWidget& widget) {
    // grab() paints the widget without showing it, which runs load() as well. A 40 by 40 image at
    // ratio 1 is read at (7, 7), outside the 20 wide icon that starts at 10.
    const QImage drawn = widget.grab().toImage();
    return drawn.pixelColor(drawn.width() / 8 + 2, drawn.height() / 8 + 2);
}

TEST(ProductThumbnail, SmallListThumbnailsReadTheListCopyAtTheirDevicePixels) {
    struct Case {
        const char* name;
        double extent, ratio;
        bool listCopyEnough;
        ProductThumbnail::Decode decode;
    };
    // 80 at ratio 2 sits on both limits at once and still takes the list copy, since decodeFor()
    // compares with >. 96 at ratio 1 would fit in 160 device pixels but is past 80 logical. The
    // last three rows meet the clamps: 20 is raised to 48, 40 to 64, and 1200 is cut to 1024.
    const Case cases[] = {
        {"40 wide at 1.5", 40, 1.5, true, {false, 60}},
        {"40 wide at 3", 40, 3, true, {false, 120}},
        {"96 wide", 96, 1, true, {true, 96}},
        {"80 wide at 2: the list copy's own size", 80, 2, true, {false, 160}},
        {"80 wide at 2.1: sharper than the list copy", 80, 2.1, true, {true, 168}},
        {"tiny list tile", 20, 1, true, {false, 48}},
        {"a form wants the photo even when small", 40, 1, false, {true, 64}},
        {"a large photo stops at 1024", 600, 2, false, {true, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProductThumbnail::decodeFor(c.extent, c.ratio, c.listCopyEnough), c.decode);
    }
}

TEST(ProductThumbnail, LargeRoundedPlaceholdersSitInATintedSquare) {
    struct Case {
        double height, radius, icon;
        std::optional<double> square;
    };
    // The two squares come from different sides of the clamp. At 96 the icon times 1.7 is 84.9,
    // held to 74.9 by the height; at 200 it is 149.6, below the 156 allowed.
    const Case cases[] = {
        {64, 12, 40, std::nullopt},  // 52 % would be 33: held at 40
        {96, 12, 96 * 0.52, 96 * 0.78},
        {96, 0, 96 * 0.52, std::nullopt},
        {40, 8, 20, std::nullopt},
        {55, 8, 27.5, std::nullopt},
        {30, 8, 18, std::nullopt},
        {200, 4, 88, 88 * 1.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const ProductThumbnail::Placeholder art = ProductThumbnail::placeholderFor(c.height, c.radius);
        EXPECT_DOUBLE_EQ(art.icon, c.icon);
        // Presence is checked apart from the value, because reading an empty optional is
        // undefined.
        EXPECT_EQ(art.square.has_value(), c.square.has_value());
        if (art.square && c.square) {
            EXPECT_DOUBLE_EQ(*art.square, *c.square);
        }
    }
    // The icon size steps up here: 55 high gives 27.5 in the table above, and 56 gives 40.
    EXPECT_DOUBLE_EQ(PosIconScale::productArt(56), 40);
}

class ProductThumbnailDrawing : public ::testing::Test {
protected:
    // A new widget for each call keeps no earlier decode, so a file written between two calls is
    // seen.
    QColor shown(const QString& path, ProductThumbnail::Options options) {
        ProductThumbnail thumbnail(path, options);
        return shownNearCorner(thumbnail);
    }

    // The order of these members matters: the photo is written into the folders, which must exist
    // first.
    test::TempPictureFolders m_folders;
    const QString m_photo = m_folders.write("product_images/p.jpg", pictureBytes({400, 300}, "jpeg", Qt::red));
    const QColor m_placeholder = shown("", {.side = 40});
};

TEST_F(ProductThumbnailDrawing, TheListCopyIsReadWhenItWillDoAndTheFullPhotoWhenItIsMissing) {
    // The full photo is red and the list copy blue, so the colour drawn tells which file was read.
    const ProductThumbnail::Options tile{.side = 40, .cornerRadius = 8, .listCopyEnough = true};
    EXPECT_TRUE(near(shown(m_photo, tile), Qt::red));  // no list copy yet

    m_folders.write("product_images/thumbs/p.jpg", pictureBytes({160, 120}, "jpeg", Qt::blue));
    EXPECT_TRUE(near(shown(m_photo, tile), Qt::blue));
    EXPECT_TRUE(near(shown(m_photo, {.side = 96, .cornerRadius = 8, .listCopyEnough = true}), Qt::red));
    EXPECT_TRUE(near(shown(m_photo, {.side = 40}), Qt::red));
}

TEST_F(ProductThumbnailDrawing, AMissingUnreadableOrOutsidePictureShowsThePlaceholder) {
    QTemporaryDir elsewhere;
    const QString foreign = elsewhere.filePath("x.jpg");
    QFile file(foreign);
    file.open(QIODevice::WriteOnly);
    // A valid red photo, so a placeholder for this path means it was turned down for where it
    // lies, not for its content.
    file.write(pictureBytes({40, 40}, "jpeg", Qt::red));
    file.close();
    const QString broken = m_folders.write("product_images/broken.jpg", "no picture");

    // Were the placeholder itself close to red, matching it below would not show that the red
    // photo stayed unread.
    EXPECT_FALSE(near(m_placeholder, Qt::red));
    for (const QString& path : {m_folders.path("product_images/gone.jpg"), broken, foreign,
                                m_folders.path("product_images/../../x.jpg")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(shown(path, {.side = 40, .listCopyEnough = true}), m_placeholder);
    }
}

TEST_F(ProductThumbnailDrawing, AnOpenWidthFillsTheRowAndDecodesForThatWidth) {
    // The blue copy is there to be passed over; without it, red would also be the result of the
    // fallback.
    m_folders.write("product_images/thumbs/p.jpg", pictureBytes({160, 120}, "jpeg", Qt::blue));
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The infinite width leaves the row to stretch the thumbnail, while the unset height is fixed
    // at the side of 40.
    auto* thumbnail = new ProductThumbnail(m_photo, {.side = 40, .width = INFINITY, .listCopyEnough = true});
    layout->addWidget(thumbnail);
    row.resize(300, 40);
    row.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(thumbnail->width(), 300);
    EXPECT_TRUE(near(shownNearCorner(*thumbnail), Qt::red));  // 300 wide is past the list copy
}

}  // namespace
}  // namespace morvane
