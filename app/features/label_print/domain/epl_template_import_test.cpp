// Catalogue entries and their designs read into labels: the reply's members, the design
// document's two encodings, the size marks and each command line.
#include "features/label_print/domain/epl_template_import.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/printer/label/jbig_image.h"
#include "tests/support/fake_clock.h"
#include "tests/support/jbig_fixtures.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Inverting twice restores a byte, so the helper uses the same formula as the import. The inverted
// form leaves "dataEncryption" out and so covers the default; the plain form must set it to 0.
QString designDocument(const QByteArray& commands, bool inverted) {
    QByteArray bytes = commands;
    if (inverted)
        for (char& b : bytes) b = static_cast<char>(255 - static_cast<unsigned char>(b));
    Json doc{{"dataBase64", bytes.toBase64().toStdString()}};
    if (!inverted) doc["dataEncryption"] = 0;
    return QString::fromStdString(doc.dump());
}

// Runs the whole import on plainly encoded commands. The clock is set in milliseconds and the id
// ends in microseconds, hence the three extra zeros in the expected "s1-1700000000000000".
LabelPrintTemplate imported(const QByteArray& commands, double w = 50, double h = 25) {
    const CatalogSticker sticker{.id = "s1", .name = "Shelf tag", .widthMm = w, .heightMm = h,
                                 .jsonData = designDocument(commands, false)};
    return EplTemplateImport::toTemplate(sticker, test::FakeClock(1'700'000'000'000));
}

TEST(CatalogSticker, RepliesReadLenientlyAndSortByName) {
    const Json reply{{"data",
                      {{{"_id", 7}, {"name", " zebra "}, {"jsonData", "{}"}, {"labelWidthMm", "40"},
                        {"accessType", "Premium"}},
                       {{"name", "Apple"}, {"jsonData", " {} "}, {"mainCategory", " Grocery "}, {"requiredPlan", "free"}},
                       {{"name", "  "}, {"jsonData", "{}"}},
                       {{"name", "No design"}},
                       "not an object",
                       {{"name", "bad width"}, {"jsonData", "{}"}, {"labelWidthMm", "wide"}, {"labelHeightMm", 30}}}}};
    const std::vector<CatalogSticker> list = CatalogSticker::listOf(reply);
    // Three of the six entries drop out: the blank name, the one without a design and the string
    // that is no object.
    ASSERT_EQ(list.size(), 3u);
    // Without an "_id" the name serves as id, and blanks around name, category and design are
    // trimmed.
    EXPECT_EQ(list[0], (CatalogSticker{.id = "Apple", .name = "Apple", .mainCategory = "Grocery", .jsonData = "{}"}));
    EXPECT_EQ(list[1].name, "bad width");
    // A width that is no number falls back to the default of 50, while the height beside it is
    // still read.
    EXPECT_EQ(list[1].widthMm, 50);
    EXPECT_EQ(list[1].heightMm, 30);
    // A numeric id becomes text, and a width given as a string is read as a number.
    EXPECT_EQ(list[2], (CatalogSticker{.id = "7", .name = "zebra", .widthMm = 40, .premium = true, .jsonData = "{}"}));
    // The first reply is a bare list and the second has an object under "data"; neither has the
    // expected shape.
    EXPECT_TRUE(CatalogSticker::listOf(Json::array({reply["data"][0]})).empty());
    EXPECT_TRUE(CatalogSticker::listOf(Json{{"data", Json::object()}}).empty());
}

TEST(EplTemplateImport, BothEncodingsOfADesignReadTheSame) {
    const QByteArray commands = "A50,20,0,3,1,1,N,\"Poha\"\r\n;mmw38 ;mmh25\n";
    // The text comes back byte for byte, CRLF included; splitting into lines is left to
    // toTemplate().
    EXPECT_EQ(EplTemplateImport::designText(designDocument(commands, true)), QString::fromUtf8(commands));
    EXPECT_EQ(EplTemplateImport::designText(designDocument(commands, false)), QString::fromUtf8(commands));
    // Base64 without its padding is taken.
    const QString unpadded = QStringLiteral("{\"dataBase64\":\"%1\",\"dataEncryption\":0}")
                                 .arg(QString::fromLatin1(QByteArray("ab").toBase64()).remove('='));
    EXPECT_EQ(EplTemplateImport::designText(unpadded), "ab");
    // Each input fails at a different step: the JSON itself, the object check, the blank data, the
    // Base64 alphabet and, with the single byte 0xFF, the UTF-8 decoding.
    for (const char* bad : {"not json", "[]", "{\"dataBase64\":\"  \"}", "{\"dataBase64\":\"@@@@\",\"dataEncryption\":0}",
                            "{\"dataBase64\":\"/w==\",\"dataEncryption\":0}"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(EplTemplateImport::designText(bad), std::nullopt);
    }
}

TEST(EplTemplateImport, TheSizeMarksOfTheDesignWinAndAreHeldToTheStock) {
    struct Case {
        const char* design;
        double w, h;
    };
    // In turn: marks within the limits, marks beyond them at the end of a command line (200 is cut
    // to 120, 5 raised to 10), and no marks, where the catalogue's size stays.
    const Case cases[] = {
        {";mmw38;mmh25", 38, 25},
        {"A0,0,0,3,1,1,N,\"x\" ;mmw200 ;mmh5", 120, 10},
        {"nothing here", 50, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.design);
        const LabelPrintTemplate label = imported(c.design, 50, 25);
        EXPECT_EQ(label.layout.widthMm, c.w);
        EXPECT_EQ(label.layout.heightMm, c.h);
    }
}

TEST(EplTemplateImport, CommandLinesBecomeFields) {
    const LabelPrintTemplate label = imported(
        "A50,20,0,3,1,1,N,\"Tea!\"\n"
        "LS10,100,3,390,100\n"
        "LS20,20,8,22,180\n"
        "AT16,120,240,40,0,0,24,0,0,0,1,c,0,\"Rs. 45\"\n"
        "BARCENTER16,140,200,40\n"
        "B16,140,0,E30,2,4,60,B,\"8901030865275\"\n"
        "BARCENTER300,20,80,80\n"
        "b300,20,Q,m2,s5,\"upi://pay?pa=shop@upi\"\n"
        "GV0,0,120,32,SGVsbG8=\n"
        "A0,160,0,30,2,1,N,B\n"
        "FUNNY stuff\n");
    std::vector<LabelField> fields = label.layout.fields;
    // Eleven lines give seven fields: the two BARCENTER lines and the GV line only prepare later
    // ones, and the last line is no known command.
    ASSERT_EQ(fields.size(), 7u);

    const LabelField& text = fields[0];
    EXPECT_EQ(text.id, "t0");
    EXPECT_EQ(text.kind, LabelFieldKind::text);
    EXPECT_NEAR(text.xMm, 6.26, 0.01);
    EXPECT_NEAR(text.yMm, 2.50, 0.01);
    // Font 3 is below 16, so 24 dots apply. That gives 3.0 mm, from which the width (4 x 3.0 x
    // 0.62) and the height (1.2 x 3.0) follow.
    EXPECT_NEAR(text.fontMm, 3.0, 0.01);
    EXPECT_NEAR(text.wMm, 7.45, 0.01);
    EXPECT_NEAR(text.hMm, 3.6, 0.01);
    EXPECT_FALSE(text.bold);
    EXPECT_EQ(text.content, "Tea!");

    const LabelField& across = fields[1];
    EXPECT_EQ(across.kind, LabelFieldKind::line);
    EXPECT_NEAR(across.xMm, 1.25, 0.01);
    EXPECT_NEAR(across.yMm, 12.51, 0.01);
    // From 10 to 390 is 380 dots, or 47.55 mm; the thickness of 3 dots is 0.375 mm.
    EXPECT_NEAR(across.wMm, 47.55, 0.01);
    EXPECT_NEAR(across.hMm, 0.375, 0.001);
    const LabelField& down = fields[2];
    EXPECT_NEAR(down.wMm, 1.0, 0.001);  // 8 dots thick
    // The rule runs 160 dots down, about 20 mm, and its sideways drift of 2 dots is lost.
    EXPECT_GT(down.hMm, 19.5);

    const LabelField& boxed = fields[3];
    EXPECT_EQ(boxed.align, TextAlignMode::center);
    EXPECT_EQ(boxed.rotation, 90);
    EXPECT_NEAR(boxed.fontMm, 3.0, 0.01);
    EXPECT_EQ(boxed.content, "Rs. 45");

    const LabelField& bars = fields[4];
    // The number is 4 because the counter is shared with the text and line fields before it.
    EXPECT_EQ(bars.id, "c4");
    EXPECT_EQ(bars.kind, LabelFieldKind::barcode);
    EXPECT_EQ(bars.symbology, "ean13");
    // The line carries B where N would hide the digits.
    EXPECT_TRUE(bars.showCodeText);
    const LabelField& qr = fields[5];
    EXPECT_EQ(qr.kind, LabelFieldKind::qr);
    EXPECT_EQ(qr.symbology, "qr");
    EXPECT_EQ(qr.content, "upi://pay?pa=shop@upi");

    // Without a quoted text the placed text takes the pending text box: its text and size.
    const LabelField& fromBox = fields[6];
    EXPECT_EQ(fromBox.content, "Hello");
    EXPECT_TRUE(fromBox.bold);
    // The box's 120 by 32 dots win over the estimate, which would be about 11.6 by 4.5 mm for five
    // letters at this font size.
    EXPECT_NEAR(fromBox.wMm, 15.02, 0.01);
    EXPECT_NEAR(fromBox.hMm, 4.0, 0.01);
    EXPECT_NEAR(fromBox.fontMm, 30 * 25.4 / 203, 0.01);
}

TEST(EplTemplateImport, TurnedBarcodesSwapTheirBox) {
    struct Case {
        int turn;
        double x, y, w, h;
    };
    const double d = 25.4 / 203;
    // Turn, then the expected x, y, width and height in dots for the box 16,40,200,40. Turns 1 and
    // 2 start at its right edge (16 + 200), turns 2 and 3 at its bottom edge (40 + 40).
    const Case cases[] = {{0, 16, 40, 200, 40}, {1, 216, 40, 40, 200}, {2, 216, 80, 200, 40}, {3, 16, 80, 40, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        const QByteArray line = "BARCENTER16,40,200,40\nB16,40," + QByteArray::number(c.turn) + ",1,2,4,60,N,\"ABC-1\"\n";
        const LabelPrintTemplate label = imported(line, 60, 40);
        ASSERT_EQ(label.layout.fields.size(), 1u);
        const LabelField& f = label.layout.fields[0];
        EXPECT_EQ(f.symbology, "code128");
        EXPECT_FALSE(f.showCodeText);
        // The expected box goes through clampField with the same label size, so the comparison
        // tests the turn and not the limits applied to a field.
        const LabelField expected = LabelLayout::clampField(
            {.id = f.id, .kind = LabelFieldKind::barcode, .xMm = c.x * d, .yMm = c.y * d, .wMm = c.w * d, .hMm = c.h * d},
            60, 40);
        EXPECT_NEAR(f.xMm, expected.xMm, 1e-9);
        EXPECT_NEAR(f.yMm, expected.yMm, 1e-9);
        EXPECT_NEAR(f.wMm, expected.wMm, 1e-9);
        EXPECT_NEAR(f.hMm, expected.hMm, 1e-9);
    }
}

TEST(EplTemplateImport, PicturesAreDecodedAndBadOnesConsumeTheirLine) {
    const QByteArray jbig = QByteArray(reinterpret_cast<const char*>(test::jbig::kShelfStickerJbig),
                                       sizeof test::jbig::kShelfStickerJbig)
                                .toBase64();
    // Only the first of three pictures survives. The second has data that is no picture, and the
    // third has good data but a head of one dot, 0.125 mm, which is under the 0.3 mm minimum.
    // Neither data line may turn into a field of its own.
    const LabelPrintTemplate label = imported("GRAPH8,8,72,48\n" + jbig + "\nGRAPH8,8,72,48\nQTAsMCwwLDMsMSwxLE4=\n" +
                                              "GRAPH1,1,1,1\n" + jbig + "\n");
    ASSERT_EQ(label.layout.fields.size(), 1u);
    const LabelField& logo = label.layout.fields[0];
    EXPECT_EQ(logo.id, "g0");
    EXPECT_EQ(logo.kind, LabelFieldKind::logo);
    EXPECT_EQ(logo.content, "png:" + *JbigImage::pngBase64(QString::fromLatin1(jbig)));
    EXPECT_NEAR(logo.wMm, 72 * 25.4 / 203, 1e-9);
}

TEST(EplTemplateImport, ADesignThatGivesNothingShowsTheTitle) {
    // Two ways to end without fields: commands that yield none, among them a barcode with no
    // BARCENTER line before it, and an empty design, for which designText() gives none.
    for (const QByteArray& design : {QByteArray("B16,40,0,1,2,4,60,N,\"ABC\"\nN\nq400\n"), QByteArray()}) {
        SCOPED_TRACE(design.constData());
        const LabelPrintTemplate label = imported(design, 40, 30);
        EXPECT_EQ(label.id, "s1-1700000000000000");
        EXPECT_EQ(label.name, "Shelf tag");
        EXPECT_TRUE(label.gapPaper);
        ASSERT_EQ(label.layout.fields.size(), 1u);
        const LabelField& title = label.layout.fields[0];
        EXPECT_EQ(title.id, "title");
        EXPECT_EQ(title.content, "Shelf tag");
        // 30 / 2 - 4 is 11, and the width below is 40 - 4.
        EXPECT_EQ(title.yMm, 11);
        EXPECT_EQ(title.wMm, 36);
        EXPECT_EQ(title.align, TextAlignMode::center);
        EXPECT_TRUE(title.bold);
    }
    // Here the data is a number instead of a string, so no command text is read at all.
    const CatalogSticker undecodable{.id = "s2", .name = "Plain", .jsonData = "{\"dataBase64\": 5}"};
    EXPECT_EQ(EplTemplateImport::toTemplate(undecodable, test::FakeClock()).layout.fields.at(0).id, "title");
}

}  // namespace
}  // namespace morvane
