#include "features/settings/domain/settings_entries.h"

#include <gtest/gtest.h>

#include <set>

#include "config/routes/settings_route_guard.h"
#include "core/i18n/app_dictionaries.h"

namespace morvane {
namespace {

// Keeps the listing order, which the checks on whole lists and on neighbouring positions rely on.
QStringList keysOf(const QList<SettingsEntry>& entries) {
    QStringList keys;
    for (const SettingsEntry& entry : entries) keys << entry.key;
    return keys;
}

// The hub as the route guard lets a user of `role` see it.
SettingsFacts factsFor(StaffRole role, bool staffUser, std::set<QString> missingPages = {}) {
    // Both callbacks capture by value because the facts outlive this call. With no missing pages
    // given, every route counts as existing.
    return {.routeExists = [missingPages](const QString& route) { return !missingPages.contains(route); },
            .mayOpen = [access = settingsAccessFor(role, staffUser)](const QString& route) {
                // A refusal that holds a value means the route is closed to this user, so an empty
                // one means it may be opened.
                return !settingsRefusal(route, access).has_value();
            },
            .translate = {}};
}

// Until this is applied the flags are empty, and the entries tied to shop switches are all listed.
SettingsFacts withFlags(SettingsFacts facts, BusinessFlags flags) {
    facts.flags = flags;
    return facts;
}

// Unlocking does not bypass the guard: the portal row has a route, so mayOpen must accept it too.
SettingsFacts withPortalUnlocked(SettingsFacts facts) {
    facts.adminPortalUnlocked = true;
    return facts;
}

TEST(SettingsEntries, WhoSeesWhichPagesAndWhatASearchFinds) {
    // The two sets need not cover the whole list. A key in neither is not checked, and an empty
    // set checks nothing, so a case names only the entries it is about.
    const struct {
        const char* name;
        SettingsFacts facts;
        QString query;
        std::set<QString> shown;
        std::set<QString> hidden;
    } cases[] = {
        {"an owner sees the shop's modules and the backup", factsFor(StaffRole::owner, false), "",
         {"settings_shop_profile", "settings_business_setup", "settings_gst", "settings_stock_tracking", "settings_backup",
          "settings_customers", "settings_delete_account", "settings_log_out"},
         {}},
        {"an admin's staff login changes the modules but keeps no backup", factsFor(StaffRole::admin, true), "",
         {"settings_business_setup"}, {"settings_backup"}},
        {"a cashier's staff login sees the shop's setup but keeps no backup, nor may it delete the shop",
         factsFor(StaffRole::cashier, true), "",
         {"settings_shop_profile", "settings_business_setup", "settings_stock_tracking", "settings_sync_now",
          "settings_log_out"},
         {"settings_backup", "settings_delete_account", "settings_staff_users", "settings_active_devices"}},
        {"a manager's staff login has its team's pages but no activity log", factsFor(StaffRole::manager, true), "",
         {"settings_staff_users", "settings_active_devices", "settings_business_setup"},
         {"settings_activity_log", "settings_backup", "settings_delete_account"}},
        {"a kitchen's staff login sees the shop's setup", factsFor(StaffRole::kitchen, true), "",
         {"settings_business_setup", "settings_activity_log"}, {"settings_active_devices"}},
        {"an admin's staff login may not delete the shop either", factsFor(StaffRole::admin, true), "delete",
         {}, {"settings_delete_account"}},
        {"the owner on a device set to cashier keeps the backup and the deletion but not the devices",
         factsFor(StaffRole::cashier, false), "",
         {"settings_backup", "settings_delete_account", "settings_staff_users", "settings_business_setup"},
         {"settings_active_devices"}},
        {"a page this build lacks is not offered",
         factsFor(StaffRole::owner, false, {"/settings/backup", "/customers", "/settings/activity-log"}), "",
         {"settings_business_setup"}, {"settings_backup", "settings_customers", "settings_activity_log"}},
        {"dues find the customers", factsFor(StaffRole::owner, false), "dues", {"settings_customers"}, {}},
        {"audit finds the activity log", factsFor(StaffRole::owner, false), "audit", {"settings_activity_log"}, {}},
        {"a cashier's staff login keeps the activity log", factsFor(StaffRole::cashier, true), "activity",
         {"settings_activity_log"}, {}},
        {"GST in capitals with blanks around it", factsFor(StaffRole::owner, false), "  GST ", {"settings_gst"},
         {"settings_round_off"}},
        {"tax finds GST", factsFor(StaffRole::owner, false), "tax", {"settings_gst"}, {}},
        {"open food facts finds the barcode lookup", factsFor(StaffRole::owner, false), "food facts",
         {"settings_open_food_facts"}, {}},
        {"a restaurant with tokens", withFlags(factsFor(StaffRole::owner, false), {.tables = true, .token = true}), "",
         {"settings_token_numbers", "settings_manager_pin", "settings_about"}, {"settings_admin_portal"}},
        {"a kitchen without tables still has the manager PIN",
         withFlags(factsFor(StaffRole::owner, false), {.kot = true}), "", {"settings_manager_pin"},
         {"settings_token_numbers"}},
        {"a shop without tables, tickets or tokens", withFlags(factsFor(StaffRole::owner, false), {}), "",
         {"settings_about"}, {"settings_token_numbers", "settings_manager_pin"}},
        {"admin finds the portal once it is unlocked", withPortalUnlocked(factsFor(StaffRole::cashier, true)), "admin",
         {"settings_admin_portal"}, {}},
        {"admin finds nothing while it is locked", factsFor(StaffRole::owner, false), "admin", {},
         {"settings_admin_portal"}},
        {"the manager PIN by its title", withFlags(factsFor(StaffRole::owner, false), {.tables = true}), "manager pin",
         {"settings_manager_pin"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The keys are collected once for each case, and a failure prints the key concerned
        // together with the case's name from the trace.
        const QStringList keys = keysOf(settingsEntries(c.facts, c.query));
        for (const QString& key : c.shown) EXPECT_TRUE(keys.contains(key)) << key.toStdString();
        for (const QString& key : c.hidden) EXPECT_FALSE(keys.contains(key)) << key.toStdString();
    }
    // This owner has no flags and no public menu callback, so neither hides a row in the checks
    // that use it unchanged.
    const SettingsFacts owner = factsFor(StaffRole::owner, false);
    // Compares the whole list, so a second entry found by the same words would fail too.
    EXPECT_EQ(keysOf(settingsEntries(owner, "sync now")), QStringList{"settings_sync_now"});
    // The activity log stands after the active devices, in the team's section.
    const QStringList team = keysOf(settingsEntries(owner, ""));
    // indexOf gives -1 for a key that is not there. The right side is then at least 0, so a
    // missing activity log cannot pass by accident.
    EXPECT_EQ(team.indexOf("settings_activity_log"), team.indexOf("settings_active_devices") + 1);
    // The policy is found by its title and the deletion by its extra word "Privacy". The section
    // "Account / Privacy" is not searched; otherwise Terms of Use, About and Log out would be
    // listed too.
    EXPECT_EQ(keysOf(settingsEntries(owner, "privacy")), (QStringList{"settings_privacy", "settings_delete_account"}));
    // The guard refuses the deletion page to this login, and the row is dropped before the query
    // is looked at.
    EXPECT_EQ(keysOf(settingsEntries(factsFor(StaffRole::cashier, true), "privacy")), QStringList{"settings_privacy"});
    // The title "Delete My Data" does not contain this text. The match comes from the word "Delete
    // account", left in English as there is no translator.
    EXPECT_EQ(keysOf(settingsEntries(owner, "delete acc")), QStringList{"settings_delete_account"});
    // The deletion is the one entry drawn in red.
    for (const SettingsEntry& entry : settingsEntries(owner, {}))
        EXPECT_EQ(entry.danger, entry.key == QLatin1String("settings_delete_account")) << entry.key.toStdString();

    // The variant and add-on groups belong to shops that use item modifiers; the categories to all.
    SettingsFacts grocer = owner;
    // Flags have to be present for the switch to hide anything; with none set, the grocer would
    // see the variant and add-on groups.
    grocer.flags = BusinessFlags{.modifiers = false};
    SettingsFacts cafe = owner;
    cafe.flags = BusinessFlags{.modifiers = true};
    // All three rows carry the word "Item settings", so the difference between the two shops comes
    // from the modifiers switch alone.
    EXPECT_EQ(keysOf(settingsEntries(grocer, "item settings")), QStringList{"settings_item_groups"});
    EXPECT_EQ(keysOf(settingsEntries(cafe, "item settings")),
              (QStringList{"settings_item_groups", "settings_variant_groups", "settings_addon_groups"}));
    // Their titles do not find them, only their other words.
    EXPECT_TRUE(settingsEntries(cafe, "variant groups").isEmpty());
    // The word "Variant" contains this query but not the longer "variant groups", which is why the
    // one finds the row and the other does not.
    EXPECT_EQ(keysOf(settingsEntries(cafe, "variant")), QStringList{"settings_variant_groups"});
    // The QR orders belong to shops offered the public menu; the announcement rows to every shop.
    SettingsFacts menuShop = owner;
    menuShop.publicMenuOffered = [] { return true; };
    SettingsFacts clothingShop = owner;
    // Answering false hides the row, whereas leaving the callback out would list it.
    clothingShop.publicMenuOffered = [] { return false; };
    EXPECT_EQ(keysOf(settingsEntries(menuShop, "qr")), QStringList{"settings_qr_orders"});
    EXPECT_TRUE(settingsEntries(clothingShop, "qr").isEmpty());
    // Both rows have "announcement" among their words and neither needs the public menu, so they
    // come back in table order.
    EXPECT_EQ(keysOf(settingsEntries(clothingShop, "announcement")),
              (QStringList{"settings_order_announce", "settings_announce_language"}));
    EXPECT_EQ(keysOf(settingsEntries(clothingShop, "silent")), QStringList{"settings_order_announce"});
    // A query that matches nothing gives an empty list, without falling back to the full one.
    EXPECT_TRUE(settingsEntries(owner, "nothing like this").isEmpty());
    // The query is not split into words.
    EXPECT_TRUE(settingsEntries(owner, "stock now").isEmpty());
}

TEST(SettingsEntries, ATranslatedTitleIsShownAndFoundInTheLanguageOfTheScreens) {
    SettingsFacts facts = factsFor(StaffRole::owner, false);
    // Knows three phrases and returns any other text unchanged, so the remaining titles stay in
    // English during this test.
    facts.translate = [](const QString& english) {
        return english == "Backup"           ? QStringLiteral("बैकअप")
               : english == "Sync now"       ? QStringLiteral("अभी सिंक")
               : english == "Delete account" ? QStringLiteral("खाता हटाएँ")
                                             : english;
    };
    const QList<SettingsEntry> found = settingsEntries(facts, QStringLiteral("बैकअप"));
    // Must stop the test on a mismatch, because front() on an empty list is undefined.
    ASSERT_EQ(keysOf(found), QStringList{"settings_backup"});
    EXPECT_EQ(found.front().title, QStringLiteral("बैकअप"));
    // The Backup row has no extra words, so once its title is translated nothing in English is
    // left to find it.
    EXPECT_TRUE(settingsEntries(facts, "backup").isEmpty());
    // Every title is shown in the language of the screens: "Sync now" too.
    EXPECT_EQ(keysOf(settingsEntries(facts, QStringLiteral("अभी सिंक"))), QStringList{"settings_sync_now"});
    EXPECT_TRUE(settingsEntries(facts, "sync now").isEmpty());
    // Another word of the deletion is translated too; its plain English words still find it.
    EXPECT_EQ(keysOf(settingsEntries(facts, QStringLiteral("खाता"))), QStringList{"settings_delete_account"});
    // "Delete account" is now compared in Hindi only, and the title, which the translator leaves
    // as "Delete My Data", does not contain this text.
    EXPECT_TRUE(settingsEntries(facts, "delete acc").isEmpty());
    // Found through the plain word "Account", which is compared without translation.
    EXPECT_EQ(keysOf(settingsEntries(facts, "account")), QStringList{"settings_delete_account"});
}

TEST(SettingsEntries, EveryTitleSubtitleAndWordHasItsHindiAndMarathiRendering) {
    // Goes through the unfiltered table, so rows that only some shops or users see are checked as
    // well. The plain words are left out because a search does not translate them.
    for (const SettingsEntryRow& row : settingsEntryTable()) {
        SCOPED_TRACE(row.entry.title.toStdString());
        for (const QString& word : row.translatedWords) {
            EXPECT_TRUE(AppDictionaries::of(AppLang::hi).contains(word)) << word.toStdString();
            EXPECT_TRUE(AppDictionaries::of(AppLang::mr).contains(word)) << word.toStdString();
        }
        // The English title is itself the dictionary key. Rewording a title, even by one letter,
        // therefore needs matching entries in both languages.
        EXPECT_TRUE(AppDictionaries::of(AppLang::hi).contains(row.entry.title));
        EXPECT_TRUE(AppDictionaries::of(AppLang::mr).contains(row.entry.title));
        // settingsEntries does not translate an empty subtitle either, so none is required for it.
        // This check stands last in the loop because it skips whatever follows.
        if (row.entry.subtitle.isEmpty()) continue;
        // The portal's subtitle is looked up here with its {host} placeholder, the same form that
        // settingsEntries hands to the translator.
        EXPECT_TRUE(AppDictionaries::of(AppLang::hi).contains(row.entry.subtitle));
        EXPECT_TRUE(AppDictionaries::of(AppLang::mr).contains(row.entry.subtitle));
    }
}

}  // namespace
}  // namespace morvane
