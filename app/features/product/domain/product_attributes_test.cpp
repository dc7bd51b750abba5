// The attribute document and the two texts shown for it.
#include "features/product/domain/product_attributes.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ProductAttributes, LabelPrefersSizeAndColourAndTheLineShowsEveryEntry) {
    struct Case {
        const char* document;
        const char* label;
        const char* line;
    };
    // Each document is checked against both texts, which differ most where "color" and "colour"
    // are both present: the label takes Red alone and the line lists both. The null entry is
    // missing from both texts, and 2.0 keeps its decimal.
    const Case cases[] = {
        {R"({"size":"M","color":"Red"})", "M · Red", "size: M · color: Red"},
        {R"({"colour":"Blue"})", "Blue", "colour: Blue"},
        {R"({"color":"Red","colour":"Blue"})", "Red", "color: Red · colour: Blue"},
        {R"({"flavor":"Chocolate"})", "Chocolate", "flavor: Chocolate"},
        {R"({"weight":"1kg","rack":"A-12"})", "1kg · A-12", "weight: 1kg · rack: A-12"},
        {R"({"  ":"x","size":"  ","color":" Red "})", "Red", "color: Red"},
        {R"({"pack":10,"strength":2.0,"otc":true,"x":null})", "10 · 2.0 · true",
         "pack: 10 · strength: 2.0 · otc: true"},
        {R"({" size ":"L"})", "L", " size : L"},  // keys are kept as written, so this is no size
        {R"(["size","M"])", "", ""},
        {"size: M", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        // The expected texts hold a separator outside ASCII, so they are read explicitly as UTF-8.
        EXPECT_EQ(ProductAttributes::saleLabel(c.document), QString::fromUtf8(c.label));
        EXPECT_EQ(ProductAttributes::displayLine(c.document), QString::fromUtf8(c.line));
    }
}

TEST(ProductAttributes, EncodeTrimsDropsBlanksAndLetsALaterRepeatReplaceInPlace) {
    // The first and fourth entries share a key once trimmed, so L replaces M but stays ahead of
    // rack. The blank colour and the entry with an empty key are dropped.
    const AttributeMap entries{{" size ", " M "}, {"color", " "}, {"rack", "A-12"}, {"size", "L"}, {"", "x"}};
    EXPECT_EQ(ProductAttributes::encode(entries), R"({"size":"L","rack":"A-12"})");
    EXPECT_EQ(ProductAttributes::encode({{"size", ""}, {" ", "M"}}), "");
    EXPECT_EQ(ProductAttributes::encode({}), "");
}

TEST(ProductAttributes, EncodedDocumentsDecodeToTheSameEntries) {
    // The round trip holds because these entries are already trimmed, filled in and free of
    // repeats; others would come back changed. The Hindi value and the quotation marks exercise
    // the UTF-8 conversion and the JSON escaping.
    const AttributeMap entries{{"size", "XL"}, {"color", "नीला"}, {"note", "say \"hi\""}};
    EXPECT_EQ(ProductAttributes::decode(ProductAttributes::encode(entries)), entries);
}

}  // namespace
}  // namespace morvane
