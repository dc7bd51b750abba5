// The millimetre label model: what lenient JSON reads as, round trips, and the designer's edits.
#include "core/printer/label/label_layout.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"
#include "tests/support/fake_clock.h"

namespace morvane {
namespace {

using nlohmann::ordered_json;

// A case with broken JSON throws in parse, so a typo in a literal can't pass as a lenient default.
LabelField fieldFrom(const char* json) { return LabelField::fromJson(ordered_json::parse(json)); }

TEST(LabelLayoutJson, AnEmptyObjectReadsAsTheQrLeftDesignWithSixFields) {
    const LabelLayout layout = LabelLayout::fromJson(ordered_json::object());
    EXPECT_EQ(layout, LabelLayout::templateAt(LabelTemplateId::qrLeft));
    EXPECT_EQ(layout.widthMm, 50);
    EXPECT_EQ(layout.heightMm, 25);
    ASSERT_EQ(layout.fields.size(), 6U);
    EXPECT_EQ(layout.fields[0].kind, LabelFieldKind::qr);
    EXPECT_EQ(layout.fields[1].xMm, 20.8);
    EXPECT_DOUBLE_EQ(layout.fields[1].wMm, 27.8);
}

// The bare 7 in the list isn't an object and is dropped, which leaves the text field and the six
// added ones. Their width is min(40 - 3, 18) = 18 and their height min(8 - 3, 8) = 5.
TEST(LabelLayoutJson, ALayoutMissingDataKindsGainsThemHiddenInOrder) {
    const LabelLayout layout = LabelLayout::fromJson(ordered_json::parse(
        R"({"widthMm": 40, "heightMm": 8, "fields": [{"id": "t", "kind": "text", "content": "Hi"}, 7]})"));
    ASSERT_EQ(layout.fields.size(), 7U);
    const LabelFieldKind expected[] = {LabelFieldKind::name, LabelFieldKind::sku,     LabelFieldKind::price,
                                       LabelFieldKind::qr,   LabelFieldKind::barcode, LabelFieldKind::code};
    for (std::size_t i = 0; i < 6; ++i) {
        const LabelField& added = layout.fields[i + 1];
        SCOPED_TRACE(added.id.toStdString());
        EXPECT_EQ(added.kind, expected[i]);
        EXPECT_EQ(added.id, labelFieldKindName(expected[i]));
        EXPECT_FALSE(added.visible);
        EXPECT_EQ(added.xMm, 1.5);
        EXPECT_EQ(added.yMm, 1.5);
        EXPECT_EQ(added.wMm, 18);
        EXPECT_EQ(added.hMm, 5);
    }
}

// Rotation ends up as a quarter turn from 0 to 270: -90 wraps to 270, while 45 and the string "90"
// give 0. A name is bold when the member is missing but not when it is a string. A blank id
// becomes the kind's name, while any other id keeps its spaces.
TEST(LabelLayoutJson, FieldMembersReadLeniently) {
    struct Case {
        const char* json;
        int rotation;
        bool bold;
        QString id;
    };
    const Case cases[] = {
        {R"({"kind": "text", "rotation": -90})", 270, false, "text"},
        {R"({"kind": "text", "rotation": 45})", 0, false, "text"},
        {R"({"kind": "text", "rotation": 450.7})", 90, false, "text"},
        {R"({"kind": "text", "rotation": "90"})", 0, false, "text"},
        {R"({"kind": "name", "id": "  "})", 0, true, "name"},
        {R"({"kind": "name", "bold": "true", "id": " n1 "})", 0, false, " n1 "},
        {R"({"kind": "price", "bold": false})", 0, false, "price"},
        {R"({"kind": "nonsense", "bold": true})", 0, true, "name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const LabelField field = fieldFrom(c.json);
        EXPECT_EQ(field.rotation, c.rotation);
        EXPECT_EQ(field.bold, c.bold);
        EXPECT_EQ(field.id, c.id);
    }
    // Without a kind, and with each member of the wrong type, the defaults must show: the string
    // "3" isn't taken as a number, nor 0 as false.
    const LabelField defaults = fieldFrom(R"({"x": "3", "w": null, "visible": 0, "content": 5})");
    EXPECT_EQ(defaults.xMm, 0);
    EXPECT_EQ(defaults.wMm, 10);
    EXPECT_EQ(defaults.hMm, 6);
    EXPECT_TRUE(defaults.visible);
    EXPECT_TRUE(defaults.content.isEmpty());
    // The id is the exception to lenient reading, as a number there throws instead of falling
    // back.
    EXPECT_THROW(fieldFrom(R"({"id": 12})"), LabelJsonError);
}

// Members left out of an expected value must equal the struct's defaults, since whole settings are
// compared. Speed is rounded and held to 0..5, so 2.5 gives 3 and 9 gives 5; density -4 is held to
// -1. A resolution of 600 or 1e300 falls back to the default, but the string "300" is accepted.
TEST(LabelLayoutJson, PageSettingsKeepToTheirAllowedValues) {
    struct Case {
        const char* json;
        LabelPageSettings expected;
    };
    const Case cases[] = {
        {R"({"dpi": 600, "speedIndex": 9, "printDensity": -4})", {.speedIndex = 5, .printDensity = -1}},
        {R"({"dpi": "300", "speedIndex": 2.5, "printDensity": "x"})", {.dpi = 300, .speedIndex = 3}},
        {R"({"dpi": 300.2, "speedIndex": -2.5, "upsideDown": 1})", {.dpi = 300, .speedIndex = 0}},
        {R"({"upsideDown": true, "dateFormat": "dd-MM-yyyy", "timeFormat": "hh"})",
         {.upsideDown = true, .dateFormat = "dd-MM-yyyy"}},
        {R"({"dpi": 1e300, "printDensity": 15.4, "dateFormat": 3})", {.printDensity = 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(LabelPageSettings::fromJson(ordered_json::parse(c.json)), c.expected);
    }
}

// The design is barcodeLeft because qrLeft is also the fallback, which would hide a lost template
// id. The round trip runs once on the JSON value and once through text, where numbers are printed
// and parsed again.
TEST(LabelLayoutJson, WritingAndReadingBackGivesTheSameLayoutInKeyOrder) {
    LabelLayout layout = LabelLayout::templateAt(LabelTemplateId::barcodeLeft);
    layout.widthMm = 62.5;
    layout.page = {.dpi = 300, .speedIndex = 1, .printDensity = 12, .upsideDown = true, .timeFormat = "HH:mm"};
    layout.fields[0].rotation = 180;
    layout.fields[0].symbology = "ean13";
    layout.fields[1].content = "Atta {date}";
    layout.fields[1].locked = true;
    layout.fields[1].fontStyle = LabelFontStyle::condensed;
    layout.fields[1].align = TextAlignMode::right;
    const ordered_json json = layout.toJson();
    EXPECT_EQ(LabelLayout::fromJson(json), layout);
    EXPECT_EQ(LabelLayout::fromJson(ordered_json::parse(writeJsonText(json).toStdString())), layout);

    // Comparing text pins the key order and the number format, which reading back by name would
    // not notice; whole doubles keep their ".0".
    const QString text = writeJsonText(json);
    EXPECT_TRUE(text.startsWith(R"({"v":1,"templateId":"barcodeLeft","widthMm":62.5,"heightMm":25.0,"page":{"dpi":300,)"))
        << text.toStdString();
    EXPECT_TRUE(text.contains(R"({"id":"barcode","kind":"barcode","visible":true,"x":1.4,"y":1.4,"w":22.2,)"
                              R"("h":22.2,"fontMm":0.0,"align":"left","fontStyle":"sans","rotation":180,"bold":false,)"
                              R"("locked":false,"showCodeText":false,"content":"","symbology":"ean13"})"))
        << text.toStdString();
}

// The label is 50 by 25 mm. The rectangle at 70, 30 moves to 49.6, 24.6, where 0.4 mm of room
// loses to the 2 mm minimum, so its height drops from 9 to 2. The text at -40 moves to -15 and its
// width of 80 is cut to 65; its height of 6 is the field's default.
TEST(LabelLayoutEdits, ClampingKeepsACornerOnTheLabelAndTheKindsMinimumSize) {
    struct Case {
        const char* name;
        LabelField field;
        double x, y, w, h;
    };
    const Case cases[] = {
        {"qr overhangs", {.kind = LabelFieldKind::qr, .xMm = 49, .wMm = 2, .hMm = 2}, 49, 0, 8, 8},
        {"far off the top left", {.kind = LabelFieldKind::text, .xMm = -40, .yMm = -20, .wMm = 80}, -15, -15, 65, 6},
        {"past the right edge", {.kind = LabelFieldKind::rect, .xMm = 70, .yMm = 30, .wMm = 1, .hMm = 9}, 49.6, 24.6, 2, 2},
        {"thin line", {.kind = LabelFieldKind::line, .xMm = 5, .yMm = 5, .wMm = 0.1, .hMm = 0.1}, 5, 5, 0.3, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabelField clamped = LabelLayout::clampField(c.field, 50, 25);
        EXPECT_DOUBLE_EQ(clamped.xMm, c.x);
        EXPECT_DOUBLE_EQ(clamped.yMm, c.y);
        EXPECT_DOUBLE_EQ(clamped.wMm, c.w);
        EXPECT_DOUBLE_EQ(clamped.hMm, c.h);
    }
}

TEST(LabelLayoutEdits, MovesTurnsAndCopiesReturnNewLayouts) {
    const test::FakeClock clock(1'772'668'800'123);
    const LabelLayout layout = LabelLayout::templateAt(LabelTemplateId::stacked);
    // The fourth field of the stacked design is its QR code, 8.6 mm square at 20.7, 15.
    const LabelField qr = layout.fields[3];

    LabelLayout turned = layout;
    // The field points into the layout that the assignment then replaces; that works because
    // rotated has returned its new layout by then. Four quarter turns must restore the original
    // exactly, so no other member may change on the way.
    for (int i = 0; i < 4; ++i) turned = turned.rotated(*turned.field("qr"));
    EXPECT_EQ(turned, layout);
    EXPECT_EQ(layout.rotated(qr).field("qr")->rotation, 90);

    // The x of 120.7 is pulled back to 50 - 0.4 = 49.6, while the y of 14.5 is within bounds and
    // stays.
    EXPECT_EQ(layout.nudged(qr, 100, -0.5).field("qr")->xMm, 49.6);
    EXPECT_DOUBLE_EQ(layout.nudged(qr, 100, -0.5).field("qr")->yMm, 14.5);
    // Right is 50 - 8.6 = 41.4 and the vertical centre (25 - 8.6) / 2 = 8.2. Aligning to the
    // bottom must leave x alone.
    EXPECT_DOUBLE_EQ(layout.aligned(qr, LabelAlignEdge::right).field("qr")->xMm, 41.4);
    EXPECT_DOUBLE_EQ(layout.aligned(qr, LabelAlignEdge::verticalCenter).field("qr")->yMm, 8.2);
    EXPECT_EQ(layout.aligned(qr, LabelAlignEdge::bottom).field("qr")->xMm, qr.xMm);

    const LabelLayout copied = layout.duplicated(qr, clock);
    ASSERT_EQ(copied.fields.size(), 7U);
    EXPECT_EQ(copied.fields.back().id, "qr_1772668800123000");
    EXPECT_DOUBLE_EQ(copied.fields.back().xMm, qr.xMm + 1.2);
    // Removing the copy gives back the original, which also shows that the fit inside duplicated
    // altered none of the other fields.
    EXPECT_EQ(copied.removing("qr_1772668800123000"), layout);
    EXPECT_EQ(layout.removing("qr").fields.size(), 5U);
}

// Small labels exercise the lower bounds and larger ones the caps: a QR code on 15 by 10 mm is
// raised from 6 to 8, and on 50 by 25 mm cut from 21 to 14. The rectangle on 10 by 10 mm is 8 wide
// by the minimum room but 6 high, from 10 - 4.
TEST(LabelLayoutEdits, NewElementsAreSizedForTheLabel) {
    const test::FakeClock clock(5);
    struct Case {
        LabelFieldKind kind;
        double widthMm, heightMm;
        double y, w, h, fontMm;
    };
    const Case cases[] = {
        {LabelFieldKind::price, 20, 10, 2, 16, 5, 2.2},     {LabelFieldKind::text, 50, 25, 2, 24, 5, 3.2},
        {LabelFieldKind::qr, 50, 25, 2, 14, 14, 0},         {LabelFieldKind::qr, 15, 10, 2, 8, 8, 0},
        {LabelFieldKind::barcode, 50, 30, 13.5, 32, 10, 0}, {LabelFieldKind::line, 50, 25, 12.5, 46, 0.8, 0},
        {LabelFieldKind::rect, 10, 10, 2, 8, 6, 0},         {LabelFieldKind::logo, 50, 25, 2, 12, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(labelFieldKindName(c.kind).toStdString() + " on " + std::to_string(c.widthMm));
        const LabelLayout layout{.widthMm = c.widthMm, .heightMm = c.heightMm};
        const LabelField field = layout.createElement(c.kind, clock);
        // The fake clock is set in milliseconds and ids use microseconds, so 5 becomes 5000.
        EXPECT_EQ(field.id, labelFieldKindName(c.kind) + "_5000");
        EXPECT_EQ(field.xMm, 2);
        EXPECT_DOUBLE_EQ(field.yMm, c.y);
        EXPECT_DOUBLE_EQ(field.wMm, c.w);
        EXPECT_DOUBLE_EQ(field.hMm, c.h);
        EXPECT_EQ(field.fontMm, c.fontMm);
        EXPECT_EQ(field.showCodeText, c.kind == LabelFieldKind::barcode);
    }
    EXPECT_EQ(LabelLayout{}.createElement(LabelFieldKind::text, clock).content, "Text");
}

// Both sides go past a limit: 200 is held to 120 and 5 raised to 10, so the fields scale by 120 /
// 50 = 2.4 across and 10 / 25 = 0.4 down. The font follows the 0.4.
TEST(LabelLayoutEdits, ResizingHoldsTheLabelSizeAndScalesEveryField) {
    const LabelLayout layout = LabelLayout::templateAt(LabelTemplateId::qrLeft);
    const LabelLayout resized = layout.resized(200, 5);
    EXPECT_EQ(resized.widthMm, 120);
    EXPECT_EQ(resized.heightMm, 10);
    const LabelField& name = resized.fields[1];
    EXPECT_DOUBLE_EQ(name.xMm, 20.8 * 2.4);
    EXPECT_DOUBLE_EQ(name.wMm, 27.8 * 2.4);
    EXPECT_DOUBLE_EQ(name.yMm, 1.4 * 0.4);
    EXPECT_DOUBLE_EQ(name.hMm, 10 * 0.4);
    EXPECT_DOUBLE_EQ(name.fontMm, 6.5 * 0.4);
    EXPECT_EQ(resized.fields[0].fontMm, 0);
    // A label of width 0 has no ratio to scale by, yet must still take the new width.
    EXPECT_EQ(LabelLayout{.widthMm = 0}.resized(30, 25).widthMm, 30);
}

// The single-digit month, day, hour, minute and second show that each part is padded to two
// digits. Upper-case MM is the month and lower-case mm the minute. A token may repeat, while an
// unknown one such as {size} and a lone brace stay as written.
TEST(LabelPageTokens, DateAndTimeFillInTheChosenFormat) {
    const QDateTime now(QDate(2026, 3, 5), QTime(7, 4, 9));
    struct Case {
        const char* dateFormat;
        const char* timeFormat;
        const char* text;
        const char* filled;
    };
    const Case cases[] = {
        {"dd-MM-yyyy", "HH:mm:ss", "Packed {date}", "Packed 05-03-2026"},
        {"yyyy-MM-dd", "HH:mm", "{date} {time} {date}", "2026-03-05 07:04 2026-03-05"},
        {"MM/dd", "mm:ss", "{time}|{date}|{size}", "04:09|03/05|{size}"},
        {"yyyy/MM", "HH:mm:ss", "at {time}", "at 07:04:09"},
        {"yyyy-MM", "HH:mm:ss", "no tokens}", "no tokens}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LabelPageSettings page{.dateFormat = c.dateFormat, .timeFormat = c.timeFormat};
        EXPECT_EQ(page.applyTokens(c.text, now), c.filled);
    }
}

}  // namespace
}  // namespace morvane
