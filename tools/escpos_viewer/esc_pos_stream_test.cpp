// Reading ESC/POS streams back: text lines in their style, rasters, feeds, cuts and what the
// decoder does not know; and a picture of the roll.
#include "tools/escpos_viewer/esc_pos_stream.h"

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"
#include "tools/escpos_viewer/paper_roll_renderer.h"

namespace morvane::tools {
namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

TEST(EscPosStream, TextLinesCarryTheStyleTheyBeganIn) {
    const QByteArray stream = bytes({27, 64, 27, 97, 1, 27, 69, 1, 29, 33, 17}) + "TOTAL\n" +
                              bytes({27, 69, 0, 29, 33, 0, 27, 97, 0, 27, 77, 1, 27, 51, 24}) + "small\n\n" +
                              bytes({27, 74, 8, 10, 10, 29, 86, 1});
    const EscPosStream decoded = EscPosStream::decode(stream);
    EXPECT_TRUE(decoded.problems().isEmpty());
    EXPECT_EQ(decoded.textLines(), (QStringList{"TOTAL", "small", "", "", ""}));
    const QList<EscPosStreamItem>& items = decoded.items();
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[0].style, (EscPosTextStyle{.align = 1, .bold = true, .widthScale = 2, .heightScale = 2}));
    EXPECT_EQ(items[1].style, (EscPosTextStyle{.smallFont = true}));
    EXPECT_EQ(items[1].dots, 24);
    EXPECT_EQ(items[3].kind, EscPosStreamItem::Kind::feed);
    EXPECT_EQ(items[3].dots, 8);
    EXPECT_EQ(items[6].kind, EscPosStreamItem::Kind::cut);
}

TEST(EscPosStream, RastersComeBackDotForDot) {
    // Two rows of 16 dots: the first dot of row one and the last of row two.
    const QByteArray stream = bytes({29, 118, 48, 0, 2, 0, 2, 0, 0x80, 0x00, 0x00, 0x01});
    const EscPosStream decoded = EscPosStream::decode(stream);
    ASSERT_EQ(decoded.rasters().size(), 1);
    const QImage raster = decoded.rasters()[0];
    EXPECT_EQ(raster.size(), QSize(16, 2));
    EXPECT_EQ(raster.pixelIndex(0, 0), 1);
    EXPECT_EQ(raster.pixelIndex(1, 0), 0);
    EXPECT_EQ(raster.pixelIndex(15, 1), 1);
    EXPECT_EQ(decoded.impliedPaperDots(), 384);
}

TEST(EscPosStream, CutShortAndUnknownCommandsAreNotedAndSkipped) {
    const EscPosStream decoded = EscPosStream::decode(bytes({27, 200, 1, 7}) + "tail" + bytes({29, 118, 48, 0, 10, 0}));
    EXPECT_EQ(decoded.problems().size(), 4);  // ESC 200, BEL, the raster, the unended line
    EXPECT_EQ(decoded.textLines(), QStringList{"tail"});
    EXPECT_TRUE(decoded.rasters().isEmpty());
}

TEST(EscPosStream, TheRollIsAsWideAsThePaperTheStreamImplies) {
    test::needApplication();
    const QByteArray narrow = "Subtotal                  125.00\n" + bytes({29, 86, 1});
    const QByteArray wide = QByteArray(48, '-') + "\n";
    EXPECT_EQ(PaperRollRenderer::render(EscPosStream::decode(narrow)).width(), 384);
    EXPECT_EQ(PaperRollRenderer::render(EscPosStream::decode(wide)).width(), 576);
    EXPECT_EQ(PaperRollRenderer::render(EscPosStream::decode(wide), 384).width(), 384);

    // Double height lines take two cells; the cut adds its gap.
    const QImage roll =
        PaperRollRenderer::render(EscPosStream::decode(bytes({29, 33, 17}) + "BIG\n" + bytes({29, 86, 1})));
    EXPECT_EQ(roll.height(), 48 + 24);
}

}  // namespace
}  // namespace morvane::tools
