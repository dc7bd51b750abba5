// Which modules a shop's profile lists, in their fixed order, and the keys views find them by.
#include "features/home/presentation/widgets/more_items.h"

#include <QHash>

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Keeps the list's order, so comparing the result catches a misplaced module as well as a missing
// or extra one.
QStringList labelsOf(const QList<MoreItem>& items) {
    QStringList labels;
    for (const MoreItem& item : items) labels << item.label;
    return labels;
}

// Tables and KOT are not touched here and keep their defaults; a case that needs one of them sets
// it afterwards.
BusinessFlags everyModuleOff() {
    BusinessFlags flags;
    flags.inventory = flags.purchases = flags.customers = flags.expenses = flags.suppliers = false;
    return flags;
}

TEST(MoreItemsTest, TheProfileDecidesTheModules) {
    BusinessFlags kot = everyModuleOff();
    kot.kot = true;
    BusinessFlags suppliersOnly = everyModuleOff();
    suppliersOnly.suppliers = true;
    struct Case {
        const char* name;
        BusinessProfile profile;
        bool linkSaved;
        QStringList labels;
    };
    // The first three rows share the same switches. The bakery row changes only the type and the
    // saved-link row only the link, so the extra modules they expect come from that one change.
    // The KOT row shows that one dining switch lists Tables, Kitchen and Recipes together.
    const Case cases[] = {
        {"every module off", {BusinessType::grocery, everyModuleOff()}, false,
         {"Label Print", "Activity log", "Settings"}},
        {"a bakery without tables or KOT", {BusinessType::bakery, everyModuleOff()}, false,
         {"Digital menu", "QR orders", "Recipes", "Label Print", "Activity log", "Settings"}},
        {"a grocery with a saved menu link", {BusinessType::grocery, everyModuleOff()}, true,
         {"Digital menu", "QR orders", "Label Print", "Activity log", "Settings"}},
        {"a KOT shop", {BusinessType::general, kot}, false,
         {"Digital menu", "QR orders", "Tables", "Kitchen", "Recipes", "Label Print", "Activity log", "Settings"}},
        {"suppliers without purchases", {BusinessType::grocery, suppliersOnly}, false,
         {"Purchases", "Label Print", "Activity log", "Settings"}},
        {"the default switches", {BusinessType::grocery, BusinessFlags{}}, false,
         {"Inventory", "Customers", "Purchases", "Label Print", "Low stock", "Expenses", "Activity log", "Settings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labelsOf(counterMoreItems(c.profile, c.linkSaved)), c.labels);
    }
}

TEST(MoreItemsTest, KeysAndRights) {
    // Only tables is set by name and the other switches keep their defaults, so dining entries and
    // Low stock appear in the same list.
    const QList<MoreItem> items = counterMoreItems({BusinessType::restaurant, BusinessFlags{.tables = true}}, false);
    QHash<QString, MoreItem> byLabel;
    for (const MoreItem& item : items) byLabel.insert(item.label, item);
    // A label missing from the hash would yield an empty item whose key is just "more_", so these
    // key checks also fail when an entry is absent.
    EXPECT_EQ(byLabel.value("Low stock").viewKey(), QStringLiteral("more_low_stock"));
    EXPECT_EQ(byLabel.value("Label Print").viewKey(), QStringLiteral("products_labels"));
    EXPECT_EQ(byLabel.value("Digital menu").viewKey(), QStringLiteral("home_digital_menu"));
    for (const char* open : {"Tables", "QR orders", "Digital menu"}) EXPECT_FALSE(byLabel.value(open).permission) << open;
    // Comparing an optional with a plain value is false when the optional is empty, so this checks
    // both that a permission is set and which one.
    EXPECT_EQ(byLabel.value("Settings").permission, AppPermission::settings);
    EXPECT_EQ(byLabel.value("Activity log").permission, AppPermission::settings);
    EXPECT_EQ(byLabel.value("Kitchen").permission, AppPermission::kitchenDisplay);
}

}  // namespace
}  // namespace morvane
