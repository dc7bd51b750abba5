// The ESC/POS builder: command bytes, character-mode layout, the switch to bitmaps, pictures and QR.
#include "core/printer/escpos/esc_pos_builder.h"

#include <gtest/gtest.h>

#include "core/printer/escpos/esc_pos_commands.h"
#include "tests/support/widget_application.h"
#include "tools/escpos_viewer/esc_pos_stream.h"

namespace morvane {
namespace {

using tools::EscPosStream;
using tools::EscPosStreamItem;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

QByteArray built(PrinterPaperSize paper, const std::function<void(EscPosBuilder&)>& steps,
                 EscPosBuilderOptions options = {}) {
    // A new builder for each call, so no font, size or alignment carries over from one expectation
    // to the next.
    EscPosBuilder builder(paper, options);
    steps(builder);
    return builder.bytes();
}

// The columns [first, last] that hold black dots, over all rows.
std::pair<int, int> blackColumns(const QImage& raster) {
    // Both stay -1 when the raster has no black dot, which callers use to tell a blank picture.
    int first = -1, last = -1;
    for (int x = 0; x < raster.width(); ++x)
        for (int y = 0; y < raster.height(); ++y)
            if (raster.pixelIndex(x, y) == 1) {
                // One black dot is enough to count the column, hence the break after it.
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(EscPosCommands, ParameterisedCommandsAreExactAndClampTheirValues) {
    // Two-byte numbers go low byte first: the 48 bytes of a row are 48, 0 and the 300 rows are 44,
    // 1, as 44 + 256 = 300.
    EXPECT_EQ(EscPosCommands::rasterHeader(300, 48), bytes({29, 118, 48, 0, 48, 0, 44, 1}));
    // The height goes as 200 dots; both millimetre values go as tenths, so 50 becomes 500, sent as
    // 244, 1, and 25 becomes 250.
    EXPECT_EQ(EscPosCommands::labelPaperSpec(200, 50, 25), bytes({27, 41, 200, 0, 244, 1, 250, 0, 30}));
    // Each value meets its limit: 1 dot is raised to 8, a width of 0 to 1 mm, and a height of 500
    // is lowered to 200 mm, sent as 2000 = 208 + 7 * 256.
    EXPECT_EQ(EscPosCommands::labelPaperSpec(1, 0, 500), bytes({27, 41, 8, 0, 10, 0, 208, 7, 30}));
    EXPECT_EQ(EscPosCommands::lineSpacing(300), bytes({27, 51, 255}));
    EXPECT_EQ(EscPosCommands::lineSpacing(-4), bytes({27, 51, 0}));
    EXPECT_EQ(EscPosCommands::labelPaperType(7), bytes({28, 37, 2}));
    // The height of 100 is lowered to 80, and the 3 before the letters is the length of the data.
    // The next check raises a height of 3 to 24.
    EXPECT_EQ(EscPosCommands::barcodeCode128("AB1", 100),
              bytes({29, 104, 80, 29, 119, 2, 29, 72, 0, 29, 107, 73, 3, 'A', 'B', '1'}));
    EXPECT_EQ(EscPosCommands::barcodeCode128("1", 3).left(3), bytes({29, 104, 24}));
}

TEST(EscPosBuilder, FixedCommandsAndTheStateTheyLeave) {
    const PrinterPaperSize mm58 = PrinterPaperSize::mm58;
    // Nine line feeds are held to six, and a negative count to none; the cut itself is sent either
    // way.
    EXPECT_EQ(built(mm58, [](EscPosBuilder& b) { b.cut(9); }), bytes({10, 10, 10, 10, 10, 10, 29, 86, 1}));
    EXPECT_EQ(built(mm58, [](EscPosBuilder& b) { b.cut(-1); }), bytes({29, 86, 1}));
    EXPECT_EQ(built(mm58, [](EscPosBuilder& b) { b.setBillFont(BillPrintFont::small); }),
              bytes({27, 77, 1, 29, 33, 0}));
    EXPECT_EQ(built(mm58, [](EscPosBuilder& b) { b.setBillDensity(BillPrintDarkness::dark); }),
              bytes({27, 55, 2, 24, 4, 27, 71, 1}));
    EXPECT_EQ(built(mm58, [](EscPosBuilder& b) { b.setBillDensity(BillPrintDarkness::light); }),
              bytes({27, 55, 1, 20, 4}));
    // A title leaves the bill font's size byte; large text asks for double width and height.
    EXPECT_EQ(built(mm58,
                    [](EscPosBuilder& b) {
                        // Traced: the font sets size byte 1, large sends 17, the title goes back
                        // to 1 although large is asked for with it, and the plain size sends 1
                        // again.
                        b.setBillFont(BillPrintFont::large);
                        b.textSize({.large = true});
                        b.textSize({.large = true, .title = true});
                        b.textSize();
                    }),
              bytes({27, 77, 0, 29, 33, 1, 29, 33, 17, 29, 33, 1, 29, 33, 1}));
    EXPECT_EQ(built(mm58, [](EscPosBuilder& b) { b.setLabelPaperSpec(25, 50); }),
              bytes({27, 41, 200, 0, 244, 1, 250, 0, 30}));
    // Blank data must not leave even the centring command behind.
    EXPECT_TRUE(built(mm58, [](EscPosBuilder& b) { b.barcode("  "); }).isEmpty());
    EXPECT_EQ(built(mm58, [](EscPosBuilder& b) { b.barcode(" 89 "); }).left(3), bytes({27, 97, 1}));
}

TEST(EscPosBuilder, CharacterModeWrapsAtWordsToTheLineWidth) {
    const QByteArray sixWords = built(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.text("Fresh paneer tikka with extra mint chutney");  // 42 characters, seven words
    });
    // The first line ends at 29 characters, since "mint" would make it 34 of 32.
    EXPECT_EQ(sixWords, "Fresh paneer tikka with extra\nmint chutney\n");

    // 40 characters on a line of 32: the word is passed on whole, with no line feed inside it.
    const QString longWord(40, QLatin1Char('x'));
    EXPECT_EQ(built(PrinterPaperSize::mm58, [&](EscPosBuilder& b) { b.text(longWord); }),
              longWord.toLatin1() + "\n");
    EXPECT_EQ(built(PrinterPaperSize::mm58, [](EscPosBuilder& b) { b.text(""); }), "\n");
    // "\r\n" counts as one break, and the empty line between the two words is kept.
    EXPECT_EQ(built(PrinterPaperSize::mm58, [](EscPosBuilder& b) { b.text("One\r\n\nTwo"); }), "One\n\nTwo\n");
    // Letters go as the bytes of the printer's code page, PC437: there 0xE9 and 0xB7, the
    // ISO 8859-1 bytes of "é" and "·", print "Θ" and "╖".
    EXPECT_EQ(built(PrinterPaperSize::mm58, [](EscPosBuilder& b) { b.text(QStringLiteral("Café · 2")); }),
              QByteArray("Caf\x82 \xFA 2\n"));
}

TEST(EscPosBuilder, TextTheCodePageLacksIsDrawnAndControlCharactersNeverReachThePrinter) {
    // These texts are drawn, which needs the application object.
    test::needApplication();
    struct Case {
        const char* name;
        QString text;
    };
    // The second text carries ESC @, the two bytes init() sends, and GS V, the start of the cut
    // command. Sent as letters they would be obeyed by the printer; drawn, they reach it only as
    // dots.
    const Case cases[] = {
        {"a sign the code page lacks", QStringLiteral("2 \u00d7 Chai")},
        {"a printer command in a name", QStringLiteral("Tea\x1b@\x1dV")},
        {"a tab", QStringLiteral("Tea\tCoffee")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray line = built(PrinterPaperSize::mm58, [&](EscPosBuilder& b) { b.text(c.text); });
        const EscPosStream stream = EscPosStream::decode(line);
        // No text line and exactly one raster: the whole line went as a picture, not just the odd
        // character.
        EXPECT_TRUE(stream.textLines().isEmpty());
        EXPECT_EQ(stream.rasters().size(), 1);
        const QByteArray lineLeftRight =
            built(PrinterPaperSize::mm58, [&](EscPosBuilder& b) { b.lineLeftRight(c.text, QStringLiteral("1")); });
        EXPECT_EQ(EscPosStream::decode(lineLeftRight).rasters().size(), 1);
    }
}

TEST(EscPosBuilder, LargeTextHalvesTheLineButSeparatorsKeepTheBaseCount) {
    const QByteArray out = built(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.textSize({.large = true});
        // Large letters leave 16 characters, which "TOKEN NUMBER FOR" fills exactly. The
        // separators below still have 32.
        b.text("TOKEN NUMBER FOR TABLE");
        b.separator();
        b.dottedSeparator();
    });
    EXPECT_EQ(out, bytes({29, 33, 17}) + "TOKEN NUMBER FOR\nTABLE\n" + QByteArray(32, '-') + "\n" +
                       QByteArray(32, '.') + "\n");
    // The small bill font fits 42 and 64 characters.
    EXPECT_EQ(built(PrinterPaperSize::mm80,
                    [](EscPosBuilder& b) {
                        // Sends six bytes, which mid(6) skips so that only the dashes are
                        // compared.
                        b.setBillFont(BillPrintFont::small);
                        b.separator();
                    })
                  .mid(6),
              QByteArray(64, '-') + "\n");
}

TEST(EscPosBuilder, LeftRightLinesFillTheLineWithBlanksOrGiveTheLeftTextItsOwnLines) {
    struct Case {
        PrinterPaperSize paper;
        const char* left;
        const char* right;
        const char* line;
    };
    // The first row has 32 - 8 - 6 = 18 blanks. The bill number and the time need 21 + 17 = 38, so
    // the time goes below behind 15 blanks. The 35 digits exceed the line and get no padding. On
    // 80 mm paper 48 - 8 - 6 leaves 34 blanks.
    const Case cases[] = {
        {PrinterPaperSize::mm58, "Subtotal", "125.00", "Subtotal                  125.00\n"},
        // Nothing is cut: a left text that leaves no room goes on its own lines.
        {PrinterPaperSize::mm58, "Bill: INV/25-26/01042", "05/03/26 02:45 PM",
         "Bill: INV/25-26/01042\n               05/03/26 02:45 PM\n"},
        {PrinterPaperSize::mm58, "Bill", "12345678901234567890123456789012345",
         "Bill\n12345678901234567890123456789012345\n"},
        {PrinterPaperSize::mm80, "Items: 4", "Qty: 7", "Items: 4                                  Qty: 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(built(c.paper, [&](EscPosBuilder& b) { b.lineLeftRight(c.left, c.right); }), QByteArray(c.line));
    }
}

TEST(EscPosBuilder, BillLinesPutWhatDoesNotFitOnLinesOfTheirOwn) {
    struct Case {
        const char* name;
        const char* item;
        const char* qty;
        const char* rate;
        const char* amount;
        const char* lines;
    };
    // Figures that fit leave the name 12 characters: "Toor Dal" stays beside them, as "Premium"
    // would make 16. In the row with the long amount the figures take 21, which leaves the name
    // exactly the 10 it must have, so it still stands beside them.
    const Case cases[] = {
        {"fits", "Milk", "2", "28.00", "56.00", "Milk            2  28.00   56.00\n"},
        {"wraps", "Toor Dal Premium 1kg", "1", "142.00", "142.00",
         "Toor Dal        1 142.00  142.00\nPremium 1kg\n"},
        {"quantity too long", "Rice", "2.5 kg", "60.00", "150.00",
         "Rice               60.00  150.00\n2.5 kg\n"},
        {"one long word", "Supercalifragilistic", "1", "5.00", "5.00",
         "Supercalifragilistic\n                1   5.00    5.00\n"},
        {"amount too long", "Gold coin", "1", "9999.00", "12345.00", "Gold coin     1 9999.00 12345.00\n"},
        // Beside these the name would have 5 characters and the line would run past the paper.
        {"amounts of lakhs under the item", "Gold coin 10g", "2", "61,728.00", "1,23,456.00",
         "Gold coin 10g\n         2 61,728.00 1,23,456.00\n"},
        {"and under a long name", "Gold coin 24 carat 10 gram", "10", "61,728.00", "6,17,280.00",
         "Gold coin 24 carat 10 gram\n        10 61,728.00 6,17,280.00\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(built(PrinterPaperSize::mm58,
                        [&](EscPosBuilder& b) { b.lineItemQtyRateAmt(c.item, c.qty, c.rate, c.amount); }),
                  QByteArray(c.lines));
    }
    // Wide columns on 80 mm paper: a 25-character item column.
    EXPECT_EQ(built(PrinterPaperSize::mm80, [](EscPosBuilder& b) { b.lineItemQtyRateAmt("Tea", "3", "10.00", "30.00"); }),
              QByteArray("Tea                           3   10.00    30.00\n"));
}

TEST(EscPosBuilder, TextBeyondLatin1TitlesAndForcedBuildersGoAsPaperWideBitmaps) {
    test::needApplication();
    struct Case {
        const char* name;
        PrinterPaperSize paper;
        EscPosBuilderOptions options;
        std::function<void(EscPosBuilder&)> steps;
        int width;
    };
    // Each row gives another reason to draw: a sign or script the code page lacks, the title style
    // on plain letters, the forced option, and a sign drawn at a width set by the options. The
    // bitmap must be as wide as the paper, 384 or 576 dots, or as wide as the override.
    const Case cases[] = {
        {"rupee sign", PrinterPaperSize::mm58, {}, [](EscPosBuilder& b) { b.lineLeftRight("Subtotal", "₹125.00"); }, 384},
        {"Devanagari item", PrinterPaperSize::mm80, {},
         [](EscPosBuilder& b) { b.lineItemQtyRateAmt("दूध", "2", "28.00", "56.00"); }, 576},
        {"title", PrinterPaperSize::mm58, {},
         [](EscPosBuilder& b) {
             b.textSize({.title = true});
             b.text("Shop");
         },
         384},
        {"forced", PrinterPaperSize::mm58, {.forceRasterText = true}, [](EscPosBuilder& b) { b.text("Hello"); }, 384},
        {"width override", PrinterPaperSize::mm58, {.widthDots = 200}, [](EscPosBuilder& b) { b.text("—"); }, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EscPosStream stream = EscPosStream::decode(built(c.paper, c.steps, c.options));
        EXPECT_TRUE(stream.problems().isEmpty()) << stream.problems().join("; ").toStdString();
        // Fatal on failure, because the lines below index the first raster.
        ASSERT_EQ(stream.rasters().size(), 1);
        EXPECT_EQ(stream.rasters()[0].width(), c.width);
        // -1 would mean that a bitmap was sent with nothing drawn on it.
        EXPECT_NE(blackColumns(stream.rasters()[0]).first, -1);
        EXPECT_TRUE(stream.textLines().isEmpty());
    }
}

// A bitmap item row had columns of a fixed width that cut "1,23,45,678.00" to its last digits; the
// column now takes the figure whole, and the item goes on a line above its figures.
TEST(EscPosBuilder, ABitmapItemRowPrintsAnAmountOfLakhsWhole) {
    test::needApplication();
    const QString amount = QStringLiteral("1,23,45,678.00");
    // value(0) gives a null image when the slip holds no raster; the assertions below catch that
    // before any dots are measured.
    const auto raster = [](const std::function<void(EscPosBuilder&)>& steps) {
        return EscPosStream::decode(built(PrinterPaperSize::mm58, steps, {.forceRasterText = true}))
            .rasters()
            .value(0);
    };
    const QImage row = raster([&](EscPosBuilder& b) { b.lineItemQtyRateAmt("दूध", "", "", amount); });
    // The yardstick: the same amount drawn with only a blank to its left, so nothing can cut it.
    const QImage alone = raster([&](EscPosBuilder& b) { b.lineLeftRight(" ", amount); });
    ASSERT_FALSE(row.isNull());
    ASSERT_FALSE(alone.isNull());
    // The crop starts its columns at 0 again, so 150 is added back before comparing. An amount
    // that had lost its leading digits would start further right than the one drawn alone.
    constexpr int kRightOfItem = 150;  // the short item stays left of this, the amount right of it
    const auto [first, last] =
        blackColumns(row.copy(kRightOfItem, 0, row.width() - kRightOfItem, row.height()));
    const auto [aloneFirst, aloneLast] = blackColumns(alone);
    EXPECT_NEAR(first + kRightOfItem, aloneFirst, 2);
    EXPECT_NEAR(last + kRightOfItem, aloneLast, 2);
    EXPECT_GT(row.height(), alone.height()) << "the item above, the figures below";
}

TEST(EscPosBuilder, ARasterRestoresTextSizeAndLineSpacingAfterItself) {
    test::needApplication();
    // The prefix below is the spacing of 24 and size 17 set here, then the raster's own size 0 and
    // spacing 0, then its header with 48 bytes a row for 384 dots. It stops before the row count,
    // which depends on the font the sign is drawn in.
    const QByteArray out = built(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.setLineSpacing();
        b.textSize({.large = true});
        b.text("₹");
    });
    const QByteArray prefix = bytes({27, 51, 24, 29, 33, 17, 29, 33, 0, 27, 51, 0, 29, 118, 48, 0, 48, 0});
    EXPECT_TRUE(out.startsWith(prefix));
    // After the dots come the spacing first and the size second, with the values that were set and
    // not the printer's defaults.
    EXPECT_TRUE(out.endsWith(bytes({27, 51, 24, 29, 33, 17})));
}

TEST(EscPosBuilder, PicturesAreFittedUpOrDownAndCentred) {
    test::needApplication();
    QImage black(100, 50, QImage::Format_RGB32);
    // Pure black stays black through contrast and dithering, as it leaves no error to spread. The
    // black columns are therefore the exact edges of the picture.
    black.fill(Qt::black);
    struct Case {
        bool dither;
        int rows;
        std::pair<int, int> columns;
    };
    // 100 × 50 within 300 × 168 is scaled by 3 to 300 × 150; dithered, it is widened to 304.
    const Case cases[] = {{false, 150, {42, 341}}, {true, 152, {40, 343}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dither);
        const EscPosStream stream = EscPosStream::decode(
            built(PrinterPaperSize::mm58, [&](EscPosBuilder& b) { b.image(black, c.dither, 168, 300, false); }));
        ASSERT_EQ(stream.rasters().size(), 1);
        const QImage raster = stream.rasters()[0];
        EXPECT_EQ(raster.width(), 384);
        EXPECT_EQ(raster.height(), c.rows);
        // Plain, (384 - 300) / 2 = 42 is the first column and 42 + 299 = 341 the last; dithered,
        // (384 - 304) / 2 = 40 and 40 + 303 = 343.
        EXPECT_EQ(blackColumns(raster), c.columns);
    }
    // An unreadable file must add no bytes, so a slip without its logo prints as if none had been
    // asked for.
    EXPECT_TRUE(built(PrinterPaperSize::mm58, [](EscPosBuilder& b) { b.imageFile("/no/such/logo.png", true, 168, 300); })
                    .isEmpty());
}

TEST(EscPosBuilder, DitheringSpreadsGreyIntoAMixOfDots) {
    test::needApplication();
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    const auto darkShare = [&](bool dither) {
        const QImage raster = EscPosStream::decode(built(PrinterPaperSize::mm58, [&](EscPosBuilder& b) {
                                  // Bounds equal to the picture's size keep the scale at 1, so the
                                  // share is counted over the same 64 by 64 dots.
                                  b.image(grey, dither, 64, 64, true);
                              })).rasters().value(0);
        int dark = 0;
        // The picture is centred on 384 dots, so it covers columns 160 to 223. A black dot has
        // index 1, so adding up the indexes counts the black dots.
        for (int y = 0; y < raster.height(); ++y)
            for (int x = 160; x < 224; ++x) dark += raster.pixelIndex(x, y);
        return double(dark) / (64 * 64);
    };
    EXPECT_EQ(darkShare(false), 1.0);  // mid grey lies under the black level
    // The contrast step leaves 128 where it is, so about half the dots should turn black; the wide
    // limits leave room for the exact pattern.
    EXPECT_GT(darkShare(true), 0.2);
    EXPECT_LT(darkShare(true), 0.8);
}

TEST(EscPosBuilder, QrCodesAreCentredAtHalfThePaperWidth) {
    test::needApplication();
    struct Case {
        PrinterPaperSize paper;
        int width;
        int side;  // the link needs version 5 at level Q: 37 modules, 45 with the quiet zone
    };
    // 192 / 45 gives 4-dot modules, 288 / 45 gives 6.
    const Case cases[] = {{PrinterPaperSize::mm58, 384, 45 * 4}, {PrinterPaperSize::mm80, 576, 45 * 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QByteArray out = built(c.paper, [](EscPosBuilder& b) {
            b.qrRaster("upi://pay?pa=shop%40upi&pn=Shop&am=257.00&cu=INR");
        });
        // The centring command comes first, ahead of the raster.
        EXPECT_TRUE(out.startsWith(bytes({27, 97, 1})));
        const EscPosStream stream = EscPosStream::decode(out);
        ASSERT_EQ(stream.rasters().size(), 1);
        EXPECT_EQ(stream.rasters()[0].width(), c.width);
        EXPECT_EQ(stream.rasters()[0].height(), c.side);
        const auto [first, last] = blackColumns(stream.rasters()[0]);
        // On 58 mm paper the 180-dot code starts at (384 - 180) / 2 = 102. The quiet zone is
        // equally wide on both sides, so the middle of the black columns falls close to 192.
        EXPECT_NEAR((first + last) / 2.0, c.width / 2.0, 3);
    }
}

TEST(EscPosBuilder, TheFooterPrintsInTheSmallFontAndRestoresTheBillFont) {
    const QByteArray out = built(PrinterPaperSize::mm58, [](EscPosBuilder& b) {
        b.setBillFont(BillPrintFont::large);
        b.textFooter();
        b.text("after");
    });
    // Skips the six bytes of setBillFont, so the footer's own font command comes first.
    const QByteArray footer = out.mid(6);
    // The blank after "POS" shows that the number follows on the same line, which the small font's
    // 42 characters allow.
    EXPECT_TRUE(footer.startsWith(bytes({27, 77, 1, 29, 33, 0}) + "Powered by Morvane POS "));
    // The size byte is 1 again, that of the large bill font, and not the 0 used for the footer.
    EXPECT_TRUE(footer.endsWith(bytes({27, 77, 0, 29, 33, 1}) + "after\n"));
}

}  // namespace
}  // namespace morvane
