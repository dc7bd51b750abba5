// Saved label templates: lenient reading, the designs made from nothing and from a product, and
// the sample product a saved label is drawn with.
#include "features/label_print/domain/label_print_template.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/fake_clock.h"

namespace morvane {
namespace {

using nlohmann::ordered_json;

TEST(LabelPrintTemplateJson, ReadsLenientlyButRefusesCopiesThatAreNoNumber) {
    struct Case {
        const char* json;
        int copies;
        QString name;
        bool gapPaper;
    };
    const Case cases[] = {
        {R"({"copies": 0})", 1, "Label", true},
        {R"({"copies": 250, "name": "Dal"})", 99, "Dal", true},
        {R"({"copies": 3.9, "name": 12, "gapPaper": 0})", 3, "12", true},
        {R"({"gapPaper": false})", 1, "Label", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const LabelPrintTemplate label = LabelPrintTemplate::fromJson(ordered_json::parse(c.json));
        EXPECT_EQ(label.copies, c.copies);
        EXPECT_EQ(label.name, c.name);
        EXPECT_EQ(label.gapPaper, c.gapPaper);
    }
    // Without a layout it is a blank label's: nothing on it to print.
    const LabelPrintTemplate bare = LabelPrintTemplate::fromJson(ordered_json::object());
    // The hidden data fields are counted too, so the number is six although nothing is visible. A
    // new data kind in the layout would change it.
    EXPECT_EQ(bare.layout.fields.size(), 6U);
    EXPECT_TRUE(std::none_of(bare.layout.fields.begin(), bare.layout.fields.end(),
                             [](const LabelField& f) { return f.visible; }));
    // A number inside quotes is still a string, and it is refused rather than converted.
    EXPECT_THROW(LabelPrintTemplate::fromJson(ordered_json::parse(R"({"copies": "2"})")), LabelJsonError);
}

TEST(LabelPrintTemplateJson, AListRoundTripsAndSkipsWhatIsNoTemplate) {
    // The fake clock takes milliseconds while ids use microseconds, so this value appears below
    // with three more zeros.
    const test::FakeClock clock(1'700'000'000'000);
    const Product dal{.id = "p1", .name = "Toor Dal", .barcode = "8901234567890", .price = 120};
    const std::vector<LabelPrintTemplate> saved{LabelPrintTemplate::fromProduct(dal, clock),
                                                LabelPrintTemplate::blank(clock)};
    const QString text = LabelPrintTemplate::encodeList(saved);
    // Fixes the order of the keys as well as their values, up to the start of the layout.
    EXPECT_TRUE(text.startsWith(R"([{"id":"1700000000000000","name":"Toor Dal","gapPaper":true,"copies":1,"layout":)"));
    // Reading fills in the hidden data fields a design made here lacks.
    std::vector<LabelPrintTemplate> expected = saved;
    for (LabelPrintTemplate& label : expected) label.layout = LabelLayout::fromJson(label.layout.toJson());
    EXPECT_EQ(LabelPrintTemplate::decodeList(text), expected);
    // The number and the string are passed over, while an object with nothing but an id is enough
    // for a label.
    EXPECT_EQ(LabelPrintTemplate::decodeList(R"([3, "x", {"id": "a"}])").size(), 1U);
    EXPECT_TRUE(LabelPrintTemplate::decodeList(R"({"id": "a"})").empty());
    // Unfinished JSON must throw, unlike the well-formed object above, which gives an empty list.
    // The type of the exception is left open here.
    EXPECT_ANY_THROW(LabelPrintTemplate::decodeList("[{"));
}

// Covers a product with a barcode, one without, and a duplicate. Spaces are trimmed from the
// label's name and from the code but kept in the printed name field.
TEST(LabelPrintTemplateMaking, AProductGivesItsNameCodeAndRoundedPrice) {
    const test::FakeClock clock(7);
    const LabelPrintTemplate coded = LabelPrintTemplate::fromProduct(
        {.id = "p1", .name = " Atta 5kg ", .barcode = " 8901 ", .price = 49.5}, clock);
    EXPECT_EQ(coded.id, "7000");
    EXPECT_EQ(coded.name, "Atta 5kg");
    // An ASSERT, because the lines below index the fields and must not run on a shorter list.
    ASSERT_EQ(coded.layout.fields.size(), 3U);
    EXPECT_EQ(coded.layout.fields[0].content, " Atta 5kg ");
    EXPECT_EQ(coded.layout.fields[1].id, "code-7000");
    EXPECT_EQ(coded.layout.fields[1].content, "8901");
    EXPECT_EQ(coded.layout.fields[1].symbology, "code128");
    // Prices are printed without decimals: 49.5 becomes 50 here, and 12.4 becomes 12 further down.
    EXPECT_EQ(coded.layout.fields[2].content, "₹50");

    // A barcode type without a barcode adds no code field, so the price moves up to index 1. A
    // name of spaces alone falls back to "Label".
    const LabelPrintTemplate uncoded =
        LabelPrintTemplate::fromProduct({.name = "  ", .barcodeType = "ean13", .price = 12.4}, clock);
    EXPECT_EQ(uncoded.name, "Label");
    ASSERT_EQ(uncoded.layout.fields.size(), 2U);
    EXPECT_EQ(uncoded.layout.fields[1].content, "₹12");

    const LabelPrintTemplate copy = coded.duplicate(test::FakeClock(9));
    EXPECT_EQ(copy.id, "9000");
    EXPECT_EQ(copy.name, "Atta 5kg copy");
    EXPECT_EQ(copy.layout, coded.layout);
}

TEST(LabelPrintTemplateMaking, ThePreviewProductTakesTheLastFilledFields) {
    LabelPrintTemplate label{.id = "t1", .name = "Shelf"};
    // Without fields, the sample carries just the label's own id and name.
    EXPECT_EQ(label.previewProduct(), (Product{.id = "t1", .name = "Shelf"}));

    // The blank name field does not replace "Poha", the barcode replaces the earlier QR content,
    // and "free" has no digits and so leaves the price at 120.
    label.layout.fields = {{.kind = LabelFieldKind::text, .content = " Poha "},
                           {.kind = LabelFieldKind::qr, .content = "upi://x"},
                           {.kind = LabelFieldKind::name, .content = "  "},
                           {.kind = LabelFieldKind::barcode, .content = "890"},
                           {.kind = LabelFieldKind::price, .content = "MRP ₹ 120.00"},
                           {.kind = LabelFieldKind::price, .content = "free"}};
    const Product sample = label.previewProduct();
    EXPECT_EQ(sample.name, "Poha");
    EXPECT_EQ(sample.barcode, "890");
    EXPECT_EQ(sample.price, 120);
    // previewProduct does not set a category, so this is the default of Product itself.
    EXPECT_EQ(sample.category, "Grocery");
}

}  // namespace
}  // namespace morvane
