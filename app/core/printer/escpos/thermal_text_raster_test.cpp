// Bitmap text: which text needs it, the sizes by bill font, and how lines and columns are drawn.
#include "core/printer/escpos/thermal_text_raster.h"

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// A pixel counts as ink when its grey value is below 148, so the pale edges of antialiased strokes
// are ignored. QRect::bottom() and right() are the last row and column inside the rectangle, hence
// the inclusive loops: {0, 0, 384, 1} reads exactly one row. The area must lie inside the image.
bool hasInk(const QImage& image, QRect area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 148) return true;
    return false;
}

class ThermalTextRasterTest : public ::testing::Test {
protected:
    // Measuring and drawing text needs Qt's fonts, which need an application object, so it is set
    // up before each test of this fixture. The tests of needsThermalRaster and style() use plain
    // TEST, as they only look at characters and numbers.
    void SetUp() override { test::needApplication(); }
    ThermalTextRaster m_raster;
};

TEST(ThermalTextRasterNeed, OnlyWhatThePrintersCodePageLacksNeedsABitmap) {
    struct Case {
        const char* text;
        bool needs;
    };
    // The middle dot, é, ½ and ° are in the printer's code page and stay text, while ×, ©, ₹ and
    // the long dash are not. Tab and ESC count as lacking too: sent as text, ESC @ would reach the
    // printer as a command. The hex escape ends before "@", which is not a hex digit.
    const Case cases[] = {
        {"", false},          {"Paneer · Large", false}, {"Café ½ 4°", false}, {"2 × Chai", true},
        {"© Morvane", true},  {"₹ 100", true},           {"दूध", true},       {"KOT — 7", true},
        {"😀", true},         {"Tea\tCoffee", true},     {"\x1b@", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(needsThermalRaster(QString::fromUtf8(c.text)), c.needs);
    }
}

TEST(ThermalTextRasterNeed, TheBillFontScalesEveryStyle) {
    struct Case {
        double scale;
        double plain, large, title;
    };
    // Each row is 20, 28 and 32 dots times the scale: 28 × 1.28 = 35.84 and 32 × 0.82 = 26.24. The
    // last row checks that a scale of 0 falls back to 1 and does not give text of no size.
    const Case cases[] = {{billFontScale(BillPrintFont::normal), 20, 28, 32},
                          {billFontScale(BillPrintFont::large), 25.6, 35.84, 40.96},
                          {billFontScale(BillPrintFont::small), 16.4, 22.96, 26.24},
                          {0, 20, 28, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const ThermalTextRaster raster(c.scale);
        EXPECT_DOUBLE_EQ(raster.style(false, false).fontSize, c.plain);
        EXPECT_DOUBLE_EQ(raster.style(true, true).fontSize, c.large);
        // Title wins over large when both are set: 32 dots, not 28.
        EXPECT_DOUBLE_EQ(raster.style(true, true, true).fontSize, c.title);
    }
    const ThermalTextRaster raster;
    EXPECT_EQ(raster.style(false, false).weight, 500);
    EXPECT_EQ(raster.style(true, false).weight, 700);
    // A title gets weight 900 even when bold is off.
    EXPECT_EQ(raster.style(false, false, true).weight, 900);
}

TEST_F(ThermalTextRasterTest, ABlankLineIsAWhiteStripOneLineHigh) {
    const std::optional<QImage> strip = m_raster.renderLine(EscPosAlign::left, false, false, " ", 380);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->width(), 384);  // rounded up to whole bytes
    EXPECT_EQ(strip->height(), 22);  // 20 × 1.05 = 21, plus 1
    EXPECT_FALSE(hasInk(*strip, strip->rect()));
}

// At 1.05 times the font size, the marks that Devanagari vowel signs put above the letters lay
// outside the strip and never reached the paper: "स्कैन" printed as "स्कन".
TEST_F(ThermalTextRasterTest, VowelSignsAboveTheLettersStayInsideTheStrip) {
    // Both outermost pixel rows must stay white: ink there would mean that a mark touches the edge
    // and may have been cut off.
    for (const char* text : {"स्कैन करें", "उप-योग", "ग्राहक"}) {
        SCOPED_TRACE(text);
        const std::optional<QImage> strip =
            m_raster.renderLine(EscPosAlign::left, false, false, QString::fromUtf8(text), 384);
        ASSERT_TRUE(strip);
        EXPECT_FALSE(hasInk(*strip, {0, 0, strip->width(), 1}));
        EXPECT_FALSE(hasInk(*strip, {0, strip->height() - 1, strip->width(), 1}));
    }
    // Latin text keeps the plain line height.
    EXPECT_EQ(m_raster.renderLine(EscPosAlign::left, false, false, "Total ₹257.00", 384)->height(), 22);
}

TEST_F(ThermalTextRasterTest, CentredTextSitsInTheMiddleAndOverflowIsNotDrawn) {
    const std::optional<QImage> centred = m_raster.renderLine(EscPosAlign::center, false, false, "दूध", 384);
    ASSERT_TRUE(centred);
    // The middle of 384 dots is 192, and the 40 columns from 172 to 211 lie evenly around it. The
    // second check rules out text that starts at the left edge.
    EXPECT_TRUE(hasInk(*centred, {172, 0, 40, centred->height()}));
    EXPECT_FALSE(hasInk(*centred, {0, 0, 100, centred->height()}));

    // Far wider than 384 dots, yet renderLine must neither wrap it nor grow: the strip keeps the
    // height of one plain line, 22.
    const QString longLine = QStringLiteral("ग्राहक ") + QString(60, QChar(0x0915));
    const std::optional<QImage> one = m_raster.renderLine(EscPosAlign::left, false, false, longLine, 384);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->height(), 22);
}

TEST_F(ThermalTextRasterTest, WordsWrapByMeasuredWidthAndALongWordStandsAlone) {
    const QStringList lines =
        m_raster.wrapAtWords(false, false, QStringLiteral("ताज़ा पनीर टिक्का और पुदीना चटनी साथ में"), 160);
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines) EXPECT_FALSE(line.startsWith(QLatin1Char(' ')));
    // Joining the lines with single blanks must give back the input, so no word is lost, split or
    // repeated at a break.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), QStringLiteral("ताज़ा पनीर टिक्का और पुदीना चटनी साथ में"));

    const QString word(80, QLatin1Char('W'));
    // Blanks around the word are dropped and make no empty lines of their own, although the word
    // alone is already wider than 160 dots.
    EXPECT_EQ(m_raster.wrapAtWords(false, false, "  " + word + "  ", 160), QStringList{word});
    // Text of blanks only is the exception: it comes back unchanged as one line, so a blank line
    // still takes up its place on the receipt.
    EXPECT_EQ(m_raster.wrapAtWords(false, false, "   ", 160), QStringList{"   "});
}

TEST_F(ThermalTextRasterTest, ALongLeftTextWrapsUnderItselfWhileTheRightStaysTopRight) {
    const QString left = QStringLiteral("PROVISIONAL — joins the shop series on sync, then prints its final number");
    const std::optional<QImage> image = m_raster.renderLeftRight(false, false, left, QStringLiteral("₹257.00"), 384);
    ASSERT_TRUE(image);
    // At least two lines of 21 dots, which proves that the left text wrapped.
    EXPECT_GE(image->height(), 2 * 21);
    EXPECT_TRUE(hasInk(*image, {330, 0, 54, 21}));
    // Below the first line the right-hand columns stay white: the wrapped left text keeps out of
    // the right text's column.
    EXPECT_FALSE(hasInk(*image, {330, 22, 54, image->height() - 22}));
}

TEST_F(ThermalTextRasterTest, BillLineColumnsHoldTheirNumbersAndOneLongWordStaysOnOneLine) {
    const std::optional<QImage> line = m_raster.renderItemQtyRateAmt(QString(40, QChar(0x0915)), QStringLiteral("2"),
                                                                     QStringLiteral("28.00"), QStringLiteral("56.00"),
                                                                     false, false, 384);
    ASSERT_TRUE(line);
    // One line: the numbers stand on the item's baseline, which its vowel marks put 2 dots lower.
    EXPECT_EQ(line->height(), 24);
    // Item 174, then quantity 44, rate 70 and amount 78 dots with 6-dot gaps.
    EXPECT_TRUE(hasInk(*line, {180, 0, 44, 22}));
    // The columns add up to the paper width: 174 + 6 + 44 + 6 + 70 + 6 + 78 = 384. Quantity
    // therefore starts at 180, rate at 230 and amount at 306.
    EXPECT_TRUE(hasInk(*line, {230, 0, 70, 22}));
    EXPECT_TRUE(hasInk(*line, {306, 0, 78, 22}));
    // The gap after the item column stays white, so a word too long for its 174 dots is cut there
    // and does not run into the quantity.
    EXPECT_FALSE(hasInk(*line, {174, 0, 6, 22}));

    const std::optional<QImage> wrapped = m_raster.renderItemQtyRateAmt(
        QStringLiteral("Paneer butter masala with extra cheese and naan"), "1", "240.00", "240.00", false, false, 576);
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->width(), 576);
    EXPECT_GE(wrapped->height(), 2 * 21);
}

}  // namespace
}  // namespace morvane

namespace morvane {
namespace {

// The lowest row with ink between two columns: the baseline of text without descenders.
int inkBottom(const QImage& image, int fromX, int toX) {
    // Searches upwards from the bottom row. toX is exclusive, and -1 means that the columns hold
    // no ink.
    for (int y = image.height() - 1; y >= 0; --y)
        if (hasInk(image, QRect(fromX, y, toX - fromX, 1))) return y;
    return -1;
}

TEST_F(ThermalTextRasterTest, TextsSideBySideStandOnOneBaseline) {
    struct Case {
        const char* left;
        const char* right;
    };
    // Devanagari vowel signs push their line down; the text beside it must follow.
    const Case cases[] = {{"DINE-IN", "1245 PM"}, {"पनीर", "1200"}, {"KOT #0004", "TABLE 5"}};
    // The texts have no descenders, so their lowest ink is their baseline. Columns 0 to 149 see
    // only the left text and 250 to 383 only the right one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        const QImage line = *m_raster.renderLeftRight(true, false, QString::fromUtf8(c.left), QString::fromUtf8(c.right), 384);
        EXPECT_EQ(inkBottom(line, 0, 150), inkBottom(line, 250, 384));
    }
    const QImage item = *m_raster.renderItemQtyRateAmt(QStringLiteral("पनीर"), QStringLiteral("2"), QStringLiteral("100"),
                                                      QStringLiteral("200"), false, false, 384);
    // Columns 0 to 139 lie within the item column; from 300 on there is only the amount.
    EXPECT_EQ(inkBottom(item, 0, 140), inkBottom(item, 300, 384));
}

}  // namespace
}  // namespace morvane
