// The module switches: their JSON form and its defaults, the presets of every type, copies and
// the clothing rule.
#include "core/business/business_flags.h"

#include <gtest/gtest.h>

#include <QHash>

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// The switches in their JSON order, as '1' and '0', so a failing case shows every switch at once.
std::string bits(const BusinessFlags& flags) {
    const Json json = flags.toJson();
    std::string out;
    for (const Json& value : json) out += value.get<bool>() ? '1' : '0';
    return out;
}

BusinessFlags fromText(const char* json) {
    return BusinessFlags::fromJson(Json::parse(json));
}

TEST(BusinessFlags, JsonKeysAreTheTwentySnakeCaseNamesInTheirFixedOrder) {
    BusinessFlags flags;
    flags.loyalty = true;
    EXPECT_EQ(writeJsonText(flags.toJson()),
              R"({"tables":false,"kot":false,"modifiers":false,"inventory":true,"purchases":true,)"
              R"("customers":true,"expenses":true,"suppliers":true,"gst":false,"reports":true,)"
              R"("variants":false,"barcode_focus":true,"restaurant_reports":false,"loyalty":true,)"
              R"("multi_printers":false,"batches":false,"token":false,"negative_stock_lock":true,)"
              R"("hide_out_of_stock":false,"show_stock_on_bill":true})");
}

TEST(BusinessFlags, EverySwitchSurvivesItsJsonForm) {
    // Each switch alone away from its default, so one read from the wrong key shows.
    for (std::size_t i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        Json json = BusinessFlags().toJson();
        auto entry = std::next(json.begin(), static_cast<std::ptrdiff_t>(i));
        *entry = !entry->get<bool>();
        const BusinessFlags read = BusinessFlags::fromJson(json);
        EXPECT_EQ(read.toJson(), json);
        EXPECT_NE(read, BusinessFlags());
        EXPECT_NE(qHash(read), qHash(BusinessFlags()));
    }
}

TEST(BusinessFlags, MissingKeysAndValuesOfAnotherKindTakeTheDefaults) {
    struct Case {
        const char* json;
        const char* bits;
    };
    // tables kot modifiers inventory purchases customers expenses suppliers gst reports variants
    // barcode-focus restaurant-reports loyalty multi-printers batches token lock hide show
    const Case cases[] = {
        {"{}", "00011111010100000101"},
        {"[]", "00011111010100000101"},                  // no map at all
        {R"({"tables":true})", "10011111010100000001"},  // the lock follows dining
        {R"({"kot":true})", "01011111010100000001"},
        {R"({"tables":"true","kot":1})", "00011111010100000101"},  // only booleans count
        {R"({"tables":true,"negative_stock_lock":true})", "10011111010100000101"},
        {R"({"negative_stock_lock":"yes"})", "00011111010100000101"},
        {R"({"show_stock_on_bill":0,"inventory":null})", "00011111010100000101"},
        {R"({"barcodeFocus":false,"hideOutOfStock":true})", "00011111010100000101"},  // camelCase is no key
        {R"({"gst":true,"hide_out_of_stock":true,"show_stock_on_bill":false})", "00011111110100000110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(bits(fromText(c.json)), c.bits);
    }
}

TEST(BusinessFlags, EveryTypeStartsFromItsPreset) {
    struct Case {
        BusinessType type;
        const char* bits;
    };
    // Bits in the JSON order of the switches, as `bits` writes them.
    const Case cases[] = {
        {BusinessType::grocery, "00011111010100010101"},     // batch
        {BusinessType::clothing, "00011111011100000101"},    // variant
        {BusinessType::restaurant, "11111111010010101001"},  // dining
        {BusinessType::cafe, "11111111010010101001"},
        {BusinessType::bakery, "00111111011100011101"},  // bakery
        {BusinessType::retail, "00011111010100000101"},  // basic
        {BusinessType::electronics, "00011111011100000101"},
        {BusinessType::cosmetics, "00011111011100010101"},  // variant-batch
        {BusinessType::hardware, "00011111010100000101"},
        {BusinessType::pharmacy, "00011111010100010101"},
        {BusinessType::hotel, "11111111010010101001"},
        {BusinessType::general, "00011111010100000101"},
        {BusinessType::custom, "00011111010100000101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(storageName(c.type).toStdString());
        EXPECT_EQ(bits(BusinessFlags::presetFor(c.type)), c.bits);
    }
}

TEST(BusinessFlags, ACopyReplacesOnlyTheSwitchesGivenAndCarriesLoyaltyAndPrinters) {
    BusinessFlags flags = BusinessFlags::preset(BusinessPreset::dining);
    flags.loyalty = true;

    const BusinessFlags copy = flags.copyWith({.kot = false, .gst = true, .showStockOnBill = false});

    BusinessFlags expected = flags;
    expected.kot = false;
    expected.gst = true;
    expected.showStockOnBill = false;
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(flags.copyWith({}), flags);
}

TEST(BusinessFlags, AClothingShopHasNoDiningSwitchesWhateverItWasGiven) {
    const BusinessFlags dining = BusinessFlags::preset(BusinessPreset::dining);

    const BusinessFlags clothing = dining.forShop(BusinessType::clothing);

    EXPECT_EQ(bits(clothing), "00011111010000100001");  // multi-printers and the lock stay as given
    EXPECT_EQ(dining.forShop(BusinessType::grocery), dining);
    EXPECT_EQ(dining.forShop(BusinessType::restaurant), dining);
}

TEST(BusinessFlags, StarterCategoriesFollowTheType) {
    EXPECT_EQ(BusinessFlags::suggestedCategories(BusinessType::grocery),
              QStringList({"Grocery", "Snacks", "Drinks"}));
    EXPECT_EQ(BusinessFlags::suggestedCategories(BusinessType::clothing),
              QStringList({"Men", "Women", "Kids", "Accessories"}));
    EXPECT_EQ(BusinessFlags::suggestedCategories(BusinessType::pharmacy),
              QStringList({"OTC", "Personal care", "Devices"}));
    EXPECT_EQ(BusinessFlags::suggestedCategories(BusinessType::custom),
              QStringList({"Snacks", "Drinks", "Grocery"}));
}

}  // namespace
}  // namespace morvane
