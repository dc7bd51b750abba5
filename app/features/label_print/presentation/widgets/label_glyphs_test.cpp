// The picture icons a label can carry are glyphs of the icon font the setup installs: a code
// point the font lacks would print as an empty box.
#include "features/label_print/presentation/widgets/label_glyphs.h"

#include <QFont>
#include <QRawFont>

#include <gtest/gtest.h>

#include "core/printer/label/label_icon_font.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

TEST(LabelGlyphs, EveryPictureIconIsInTheIconFont) {
    test::needApplication();
    const QRawFont font = QRawFont::fromFont(QFont(labelIconFamily()));
    ASSERT_TRUE(font.isValid());
    ASSERT_EQ(font.familyName(), labelIconFamily());
    for (const LabelGlyph& glyph : kLabelPictureIcons) {
        SCOPED_TRACE(glyph.name);
        EXPECT_TRUE(font.supportsCharacter(QChar(glyph.codePoint)));
        EXPECT_EQ(labelIconContent(glyph.codePoint), QStringLiteral("icon:") + QString::number(glyph.codePoint, 16));
    }
    EXPECT_TRUE(font.supportsCharacter(QChar(kStickyNoteGlyph)));
    EXPECT_EQ(labelIconContent(0xe838), "icon:e838");
}

}  // namespace
}  // namespace morvane
