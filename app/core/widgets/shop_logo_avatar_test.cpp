// The shop's initials, and the logo or the initials in the avatar square.
#include "core/widgets/shop_logo_avatar.h"

#include <gtest/gtest.h>

#include "core/theme/app_palette.h"
#include "tests/support/picture_files.h"

namespace morvane {
namespace {

using test::near;
using test::pictureBytes;

// Covers blanks at the ends, a tab between words, a single word, and names with no word, which
// give "S". In the Devanagari name only the first code point of each word is taken, so the vowel
// signs after it are left out.
TEST(ShopLogoAvatar, InitialsAreTheFirstLettersOfTheFirstTwoWords) {
    const struct {
        const char* name;
        const char* initials;
    } cases[] = {
        {"  ganesh general\tstores ", "GG"}, {"kirana", "K"}, {"   ", "S"}, {"", "S"},
        {"श्री साई किराणा", "शस"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShopLogoAvatar::initialsFor(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials));
    }
}

TEST(ShopLogoAvatar, TheLogoShowsWholeOnWhiteAndTheInitialsWhenItCannotBeRead) {
    test::TempPictureFolders folders;
    const QString logo = folders.write("shop_images/logo.jpg", pictureBytes({400, 100}, "jpeg", Qt::red));
    ShopLogoAvatar withLogo(logo, "Ganesh Stores");
    const QImage drawn = withLogo.grab().toImage();
    // The logo is drawn 34 by 8.5 px around the centre, from about y 15.8 to 24.3: the point at y
    // 20 is in the red band and the one at y 8 above it.
    EXPECT_TRUE(near(drawn.pixelColor(20, 20), Qt::red));
    EXPECT_TRUE(near(drawn.pixelColor(20, 8), Qt::white));  // a wide logo is not stretched to the square

    // No file was written at this path, so the load fails and the avatar takes its fallback.
    ShopLogoAvatar unreadable(folders.path("shop_images/gone.jpg"), "Ganesh Stores");
    // The point lies left of the centred initials, where only the fill shows.
    EXPECT_TRUE(near(unreadable.grab().toImage().pixelColor(6, 20), AppPalette::primary()));
}

}  // namespace
}  // namespace morvane
