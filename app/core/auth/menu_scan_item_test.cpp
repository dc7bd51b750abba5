// Reading menu-scan proposals: rate suffixes leave the name and become the unit, lenient fields,
// and the items a reply keeps.
#include "core/auth/menu_scan_item.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Checks how proposals are read, one at a time through fromJson and as a list through
// menuScanItems, without a server. The tests go from name and unit cleaning to lenient fields, the
// JSON form, and the filter that decides which entries stay. Inputs are built as JSON in place, so
// each expectation can be traced to its entry.
TEST(MenuScanItem, RateSuffixesLeaveTheNameAndBecomeTheUnit) {
    struct Case {
        const char* name;
        // With no value the "unit" key is left out altogether, which differs from the empty text
        // in the "Kulfi" row.
        std::optional<const char*> unit;
        const char* cleanName;
        const char* cleanUnit;
    };
    // "Cashew /0.50 GMS" covers upper case and a cut zero: 0.50 becomes 0.5. "Sugar  PER  KGS"
    // covers runs of blanks and shows the name's rate beating the raw unit. In "Pedha" the pack
    // size comes from the raw unit alone, so 1.50g becomes 1.5g.
    const Case cases[] = {
        {"Paneer Tikka / 250 g 180", "plate", "Paneer Tikka", "250g"},
        {"Basmati Rice per kg ₹ 120", std::nullopt, "Basmati Rice", "kg"},
        {"Samosa / pc", "box", "Samosa", "pcs"},
        {"Tea -", std::nullopt, "Tea", "pcs"},
        {"Masala Chai 20", std::nullopt, "Masala Chai 20", "pcs"},
        {"Atta", "Kilogram", "Atta", "kg"},
        {"Dal", "500 gm", "Dal", "500g"},
        {"Sweets", "box", "Sweets", "box"},
        {"Cashew /0.50 GMS", std::nullopt, "Cashew", "0.5g"},
        {"Ghee / 1.0 grams — 450", std::nullopt, "Ghee", "1g"},
        {"Sugar  PER  KGS", " Pieces ", "Sugar", "kg"},
        {"Kulfi   |", "", "Kulfi", "pcs"},
        {"Pedha", "1.50g", "Pedha", "1.5g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json json = {{"name", c.name}, {"price", 10}};
        if (c.unit) json["unit"] = *c.unit;
        const MenuScanItem item = MenuScanItem::fromJson(json);
        EXPECT_EQ(item.name, QString(c.cleanName));
        EXPECT_EQ(item.unit, QString(c.cleanUnit));
    }
}

TEST(MenuScanItem, FieldsAreReadLenientlyWithTheirDefaults) {
    const MenuScanItem bare = MenuScanItem::fromJson(Json::object());
    // Compares every field at once through the defaulted operator, so an empty object must give
    // exactly the struct's defaults.
    EXPECT_EQ(bare, MenuScanItem{});

    // Several values sit under the second or third spelling of their key, such as "MRP", "sku",
    // "notes" and "quantity". Others have an unexpected type, like the number as a name.
    const MenuScanItem item = MenuScanItem::fromJson({
        {"name", 42},
        {"category", "Snacks"},
        {"price", "35.5"},
        {"MRP", 40},
        {"gst_rate", "five"},
        {"brand", "  Haldiram "},
        {"sku", " 890123 "},
        {"extraBarcodes", "111, 222;333\n\n,"},
        {"notes", "spicy"},
        {"modifiers_json", Json{{"size", Json::array({"S", "L"})}}},
        {"selected", 0},
        {"hasQty", true},
        {"quantity", "12"},
    });
    EXPECT_EQ(item.name, "42");
    EXPECT_EQ(item.category, "Snacks");
    EXPECT_EQ(item.price, 35.5);
    EXPECT_EQ(item.mrp, 40);
    // "five" does not read as a number, so the default rate of 5 stands.
    EXPECT_EQ(item.gstRate, 5);
    EXPECT_EQ(item.brand, "Haldiram");
    EXPECT_EQ(item.barcode, "890123");
    // The run of two line breaks and a comma counts as one separator, and the empty part after it
    // is dropped.
    EXPECT_EQ(item.extraBarcodes, (QStringList{"111", "222", "333"}));
    EXPECT_EQ(item.description, "spicy");
    // An object given for the modifiers is kept as its compact JSON text.
    EXPECT_EQ(item.modifiersJson, R"({"size":["S","L"]})");
    EXPECT_TRUE(item.selected);  // only false itself unselects
    EXPECT_TRUE(item.hasQty);
    EXPECT_EQ(item.stock, 12);

    EXPECT_FALSE(MenuScanItem::fromJson({{"selected", false}}).selected);
    // In an array the number 2 becomes the text "2", " 1 " is trimmed, and the empty code is left
    // out.
    EXPECT_EQ(MenuScanItem::fromJson({{"extra_barcodes", Json::array({" 1 ", "", 2})}}).extraBarcodes,
              (QStringList{"1", "2"}));
    // "nan" is refused because only finite numbers are accepted, so the price stays at 0.
    EXPECT_EQ(MenuScanItem::fromJson({{"price", "nan"}}).price, 0);
}

TEST(MenuScanItem, TheJsonFormLeavesOutQuantityAndStock) {
    MenuScanItem item;
    item.name = "Tea";
    item.price = 10;
    // Quantity and stock get values other than their defaults, so the key list below shows they
    // are left out even when set.
    item.hasQty = true;
    item.stock = 4;
    item.extraBarcodes = {"1"};
    const Json json = item.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    // The comparison covers the order as well as the names, so moving a line in toJson fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "category", "price", "mrp", "gst_rate", "unit", "brand",
                                              "barcode", "extra_barcodes", "description", "modifiers_json",
                                              "selected"}));
    EXPECT_EQ(json["extra_barcodes"], Json::array({"1"}));
}

TEST(MenuScanItem, AReplyKeepsNamedItemsWithAPrice) {
    // Six entries, two kept. The others fail in different ways: not an object, price 0, a name
    // that is empty once its rate is cut, and a negative price given as text.
    const Json reply = {{"ok", true},
                        {"items", Json::array({Json{{"name", "Tea"}, {"price", 10}}, "not an item",
                                               Json{{"name", "Free water"}, {"price", 0}},
                                               Json{{"name", " / pc "}, {"price", 5}},
                                               Json{{"name", "Coffee"}, {"price", "-3"}},
                                               Json{{"name", "Vada Pav"}, {"price", "15"}}})}};
    const QList<MenuScanItem> items = menuScanItems(reply);
    // Stops the test on a wrong size, before the two items are indexed.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].name, "Tea");
    EXPECT_EQ(items[1].name, "Vada Pav");
    // A text in place of the list and a reply without the key both give an empty list.
    EXPECT_TRUE(menuScanItems({{"items", "none"}}).isEmpty());
    EXPECT_TRUE(menuScanItems(Json::object()).isEmpty());
}

}  // namespace
}  // namespace morvane
