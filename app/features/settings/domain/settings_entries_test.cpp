#include "features/settings/domain/settings_entries.h"

#include <gtest/gtest.h>

#include <set>

namespace morvane {
namespace {

QStringList keysOf(const QList<SettingsEntry>& entries) {
    QStringList keys;
    for (const SettingsEntry& entry : entries)
        keys << (entry.key.isEmpty() ? entry.words.value(0) : entry.key);
    return keys;
}

TEST(SettingsEntries, WhoSeesWhatAndWhatASearchFinds) {
    const std::set<AppPermission> cashierRights = {AppPermission::billing, AppPermission::settings, AppPermission::printer};
    const struct {
        const char* name;
        SettingsFacts facts;
        QString query;
        std::set<QString> shown;
        std::set<QString> hidden;
    } cases[] = {
        {"an owner sees the shop's modules and the backup",
         {.signedIn = true, .staffUser = false, .role = StaffRole::owner},
         "",
         {"settings_shop_profile", "settings_business_setup", "settings_gst", "settings_backup", "settings_log_out"},
         {}},
        {"a cashier staff login sees neither", 
         {.signedIn = true, .staffUser = true, .role = StaffRole::cashier,
          .can = [&](AppPermission p) { return cashierRights.contains(p); }},
         "",
         {"settings_shop_profile", "Stock tracking"},
         {"settings_business_setup", "settings_backup"}},
        {"a waiter neither",
         {.signedIn = true, .staffUser = true, .role = StaffRole::waiter, .can = [](AppPermission) { return false; }},
         "",
         {"Sync now"},
         {"settings_business_setup", "settings_backup"}},
        {"an owner on a cashier device keeps the backup but not the modules",
         {.signedIn = true, .staffUser = false, .role = StaffRole::cashier, .can = [](AppPermission) { return false; }},
         "",
         {"settings_backup"},
         {"settings_business_setup"}},
        {"a clothing shop's owner",
         {.signedIn = true, .role = StaffRole::owner, .type = BusinessType::clothing},
         "",
         {"settings_business_setup"},
         {}},
        {"GST in capitals with blanks", {.role = StaffRole::owner}, "  GST ", {"settings_gst"}, {"Round off to rupee"}},
        {"tax finds GST", {.role = StaffRole::owner}, "tax", {"settings_gst"}, {}},
        {"sync now", {.role = StaffRole::owner}, "sync now", {"Sync now"}, {"settings_gst", "settings_backup"}},
        {"open food facts", {.role = StaffRole::owner}, "food facts", {"Barcode lookup"}, {}},
        {"a missing page is not listed",
         {.role = StaffRole::owner, .routeExists = [](const QString& route) { return route != "/settings/backup"; }},
         "",
         {"settings_business_setup"},
         {"settings_backup"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList keys = keysOf(settingsEntries(c.facts, c.query));
        for (const QString& key : c.shown) EXPECT_TRUE(keys.contains(key)) << key.toStdString();
        for (const QString& key : c.hidden) EXPECT_FALSE(keys.contains(key)) << key.toStdString();
    }
    EXPECT_TRUE(settingsEntries({.role = StaffRole::owner}, "nothing like this").isEmpty());
    // The query is not split into words.
    EXPECT_TRUE(settingsEntries({.role = StaffRole::owner}, "stock now").isEmpty());
}

}  // namespace
}  // namespace morvane
