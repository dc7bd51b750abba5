// Sizes of clothing articles: ranking, the size choices at the counter, extra sizes typed on the form.
#include "features/product/domain/clothing_sizes.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// The name and brand are the same for each shirt, so the colour alone decides which article it
// belongs to.
Product shirt(const char* id, const char* size, double stock, const char* color = "Red") {
    Product p{.id = id, .name = "Shirt", .price = 499, .stock = stock, .brand = "Zed"};
    p.attributesJson = ProductAttributes::encode({{"size", size}, {"color", color}});
    return p;
}

QStringList idsOf(const std::vector<Product>& products) {
    QStringList ids;
    for (const Product& p : products) ids << p.id;
    return ids;
}

// Letter sizes are tried in mixed case and with blanks around them, since rank trims and
// lower-cases first. "32.5" is no whole number and an empty size matches nothing, so both fall
// through to 1000.
TEST(ClothingSizes, LetterSizesRankFirstThenWholeNumbersThenAnythingElse) {
    struct Case {
        const char* size;
        std::int64_t rank;
    };
    const Case cases[] = {
        {"M", 3},    {"xl", 5},  {"2XL", 7},     {" XXS ", 0},   {"6xl", 12}, {"s", 2},
        {"32", 132}, {"0", 100}, {"Free", 1000}, {"32.5", 1000}, {"", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(ClothingSizes::rank(c.size), c.rank);
    }
}

TEST(ClothingSizes, ArticleKeyJoinsNameColourAndBrandInLowerCase) {
    Product p = shirt("a", "M", 1, " Navy ");
    p.name = " Polo Shirt ";
    EXPECT_EQ(ClothingSizes::articleKey(p), "polo shirt|navy|zed");
    EXPECT_EQ(ClothingSizes::sizeOf(p), "M");
    // The British spelling of the attribute is read as well. This text holds no size, so sizeOf
    // gives an empty string.
    p.attributesJson = R"({"colour":"Blue"})";
    EXPECT_EQ(ClothingSizes::colorOf(p), "Blue");
    EXPECT_EQ(ClothingSizes::sizeOf(p), "");
}

// The sizes are met in the order L, S, M. "m-high" takes the place of "m-low" with 5 against 2,
// while "m-equal" fails the strict comparison with 5 against 5. The blue shirt has another article
// key and the XL is inactive. Ranks 2, 3 and 4 then give S, M, L.
TEST(ClothingSizes, ChoicesGiveOneProductPerSizeSmallestFirst) {
    Product inactive = shirt("xl", "XL", 9);
    inactive.isActive = false;
    const std::vector<Product> catalogue{
        shirt("l", "L", 1),
        shirt("s", "S", 1),
        shirt("m-low", "M", 2),
        shirt("blue-m", "M", 9, "Blue"),  // another article
        shirt("m-high", "m", 5),          // more stock than the first M
        shirt("m-equal", "M", 5),         // equal stock keeps the one met first
        inactive,
    };
    EXPECT_EQ(idsOf(ClothingSizes::choices(catalogue[0], catalogue, BusinessType::clothing)),
              (QStringList{"s", "m-high", "l"}));
}

// One check for each way to an empty answer: a shop that does not sell clothing, a catalogue that
// yields a single size, and a product without a size of its own, which is turned away before the
// catalogue is read.
TEST(ClothingSizes, NoChoicesOutsideClothingForOneSizeOrForAProductWithoutSize) {
    const std::vector<Product> catalogue{shirt("s", "S", 1), shirt("m", "M", 1)};
    EXPECT_TRUE(ClothingSizes::choices(catalogue[0], catalogue, BusinessType::grocery).empty());
    EXPECT_TRUE(ClothingSizes::choices(catalogue[0], {catalogue[0]}, BusinessType::clothing).empty());
    Product plain = catalogue[0];
    plain.attributesJson = R"({"color":"Red"})";
    EXPECT_TRUE(ClothingSizes::choices(plain, catalogue, BusinessType::clothing).empty());
}

// In the first text "m:5" is dropped because "M" was seen before it, so M keeps its stock of 2,
// and the stock of -3 becomes 0. In the second, blanks around a size, a stock and a barcode are
// trimmed, and the unreadable stock "x" gives 0 without losing the barcode after it. The last
// three texts hold no size at all, ":3" having only a stock.
TEST(ClothingSizes, ExtrasReadSizeStockAndBarcodeOncePerSize) {
    struct Case {
        const char* text;
        std::vector<ClothingSizeExtra> extras;
    };
    const Case cases[] = {
        {"S, M:2, m:5, L:-3, XL:4:ABC:1", {{"S", 0, ""}, {"M", 2, ""}, {"L", 0, ""}, {"XL", 4, "ABC:1"}}},
        {"32/34 : 1.5 ,, 36:x: 8901 ", {{"32", 0, ""}, {"34", 1.5, ""}, {"36", 0, "8901"}}},
        {"", {}},
        {" ,/, ", {}},
        {":3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ClothingSizes::parseExtras(c.text), c.extras);
    }
}

}  // namespace
}  // namespace morvane
