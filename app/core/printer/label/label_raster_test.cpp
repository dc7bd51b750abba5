// The printer's bitmap of a label: its size in dots, pure black and white, the half turn, and
// the bytes a 50 by 25 mm label goes out as.
#include "core/printer/label/label_raster.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/printer/label/label_print_engine.h"
#include "core/printer/label/torvell_label_job.h"
#include "core/utils/json_text.h"

namespace morvane {
namespace {

// A fixed moment, so date and time tokens cannot make two renders differ.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 0));

// The added rectangle sits half a millimetre inside each edge, 49 by 24 mm on the default label,
// so there is a drawn frame whatever the template holds.
LabelLayout productLabel(double widthMm = 50, double heightMm = 25) {
    LabelLayout layout = LabelLayout::templateAt(LabelTemplateId::barcodeLeft).resized(widthMm, heightMm);
    layout.fields.push_back({.kind = LabelFieldKind::rect, .xMm = 0.5, .yMm = 0.5, .wMm = widthMm - 1, .hMm = heightMm - 1});
    return layout;
}

// The barcode carries a correct EAN-13 check digit: the weighted sum of the first twelve digits is
// 115, which leaves 5.
const Product kAtta{.id = "p1", .name = "Atta 5 kg", .barcode = "8901030865275", .sku = "AT-5", .price = 249};

TEST(LabelPrintEngine, LabelWidthsBecomeWholeBytesOfDots) {
    struct Case {
        double widthMm;
        int labelDots, rasterDots;
        bool fits;
    };
    // Covers both sides of the limit: 72.1 mm rounds to exactly 576 dots and fits, while 75 mm
    // gives 599, pads to 600 and does not. 40.5 mm shows the padding from 324 to 328, and 0.5 mm,
    // only 4 dots, shows the floor of 8.
    const Case cases[] = {{50, 400, 400, true},   {38, 304, 304, true}, {40.5, 324, 328, true},
                          {72.1, 576, 576, true}, {75, 599, 600, false}, {0.5, 8, 8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthMm);
        const LabelPrintEngine engine{.media = TorvellLabelJob::mediaFor(true, c.widthMm, 25), .layout = {}};
        EXPECT_EQ(engine.labelWidthDots(), c.labelDots);
        EXPECT_EQ(engine.rasterWidthDots(), c.rasterDots);
        EXPECT_EQ(engine.fitsPrinter(), c.fits);
        EXPECT_EQ(engine.labelHeightDots(), 200);
    }
    // Too wide for the printer: refused, never cut.
    EXPECT_FALSE(LabelRaster::render(productLabel(75, 25), TorvellLabelJob::mediaFor(true, 75, 25), kAtta, kNow));
}

TEST(LabelPrintEngine, TheLayoutIsFittedToTheStock) {
    const LabelLayout layout = productLabel();
    struct Case {
        double widthMm, heightMm;
        double fittedWidth, fittedHeight;
    };
    // The last two cases go beyond the allowed range, below it and above it, on both sides at
    // once.
    const Case cases[] = {{50, 25, 50, 25}, {40, 30, 40, 30}, {10, 5, 15, 10}, {300, 300, 120, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widthMm);
        const LabelLayout fitted = LabelPrintEngine::fittedTo(layout, TorvellLabelJob::mediaFor(true, c.widthMm, c.heightMm));
        EXPECT_EQ(fitted.widthMm, c.fittedWidth);
        EXPECT_EQ(fitted.heightMm, c.fittedHeight);
        // Compares whole layouts, so a field left unclamped or scaled differently fails even when
        // the two sizes are right.
        EXPECT_EQ(fitted, layout.resized(c.fittedWidth, c.fittedHeight).fitFields());
    }
    EXPECT_EQ(LabelRaster::supersampling(400, 200, 203), 2);
    EXPECT_EQ(LabelRaster::supersampling(400, 200, 300), 3);
    // The width trips the limit here, 800 × 3 = 2400 over 2000; in the next check it is the
    // height, 1100 × 3 = 3300 over 3200.
    EXPECT_EQ(LabelRaster::supersampling(800, 800, 300), 2);
    EXPECT_EQ(LabelRaster::supersampling(600, 1100, 300), 2);
}

TEST(LabelRaster, TheBitmapIsPureBlackAndWhiteAtPrinterSize) {
    const std::optional<QImage> bitmap = LabelRaster::render(productLabel(), TorvellLabelJob::mediaFor(true, 50, 25), kAtta, kNow);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->size(), QSize(400, 200));
    int black = 0;
    for (int y = 0; y < bitmap->height(); ++y)
        for (int x = 0; x < bitmap->width(); ++x) {
            // The mask drops the alpha byte, which is set in an RGB32 pixel and would otherwise
            // make black compare unequal to 0.
            const QRgb p = bitmap->pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(p == 0 || p == 0xFFFFFF) << x << "," << y;
            black += p == 0 ? 1 : 0;
        }
    // A blank white bitmap would pass the checks above; this asks that more than 2000 of the
    // 80,000 dots are really drawn.
    EXPECT_GT(black, 2000);

    // A 40.5 mm label draws 324 dots and pads its last byte with white.
    const std::optional<QImage> padded =
        LabelRaster::render(productLabel(40.5, 25), TorvellLabelJob::mediaFor(true, 40.5, 25), kAtta, kNow);
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->width(), 328);
}

TEST(LabelRaster, UpsideDownIsTheSameLabelTurnedByHalf) {
    LabelLayout layout = productLabel();
    const LabelMediaProfile media = TorvellLabelJob::mediaFor(false, 50, 25);
    const QImage upright = *LabelRaster::render(layout, media, kAtta, kNow);
    layout.page.upsideDown = true;
    const QImage turned = *LabelRaster::render(layout, media, kAtta, kNow);
    // Without this, a blank or symmetric label would satisfy the next check even if the turn were
    // never made.
    EXPECT_NE(turned, upright);
    // Exact equality holds because this media has no offset; with one, the turned label would be
    // shifted the same way as the upright one.
    EXPECT_EQ(turned, upright.mirrored(true, true));
}

TEST(LabelRaster, AFiftyByTwentyFiveLabelGoesOutAsOneSetupAndOnePage) {
    const QImage bitmap = *LabelRaster::render(productLabel(), TorvellLabelJob::mediaFor(true, 50, 25), kAtta, kNow);
    // The height goes before the width here, the reverse of mediaFor.
    const TorvellLabelPages pages = TorvellLabelJob::pack(true, bitmap, 25, 50);
    EXPECT_EQ(pages.setupBytes, QByteArray::fromHex("1c2502" "1b29" "c800" "f401" "fa00" "1e"));
    // After the four command bytes come the width in bytes, 0x32 = 50 for 400 dots, and the rows,
    // 0xC8 = 200, each low byte first.
    EXPECT_TRUE(pages.pageBytes.startsWith(QByteArray::fromHex("1d763000" "3200" "c800")));
    EXPECT_TRUE(pages.pageBytes.endsWith(QByteArray::fromHex("1b69")));
    // Eight header bytes, 50 bytes for each of the 200 rows, and the two closing bytes checked
    // above: 10,010 in all.
    EXPECT_EQ(pages.pageBytes.size(), 8 + 50 * 200 + 2);
    // 200 rows give 5 × 200 / 2 = 500 ms, which is also the value returned when no raster header
    // is found.
    EXPECT_EQ(labelCopyPaceMs(pages.pageBytes), 500);
}

// The whole text is compared, so this fixes the key order, the names of the enum values, and which
// numbers are written with a decimal point.
TEST(LabelPrintEngine, TheStockIsWrittenOutInItsKeyOrder) {
    const QString json = writeJsonText(labelMediaProfileJson(TorvellLabelJob::mediaFor(false, 50, 25)));
    EXPECT_EQ(json, R"({"id":"label-print","name":"Label Print","mediaType":"continuous","paperWidthMm":58.0,)"
                    R"("labelWidthMm":50.0,"labelHeightMm":25.0,"gapMm":0.0,"marginTopMm":0.0,"marginBottomMm":0.0,)"
                    R"("marginLeftMm":0.0,"marginRightMm":0.0,"offsetXMm":0.0,"offsetYMm":0.0,"density":8,)"
                    R"("rotation":"deg0","detection":"continuous","cutAfterJob":false,"cutBetweenLabels":false})");
}

}  // namespace
}  // namespace morvane
