/*
 * Builds the settings hub's table of entries once and picks from it the ones that a given user,
 * shop and query should see. Each entry starts as a base row and passes through small helpers that
 * take it by value and return it changed. settingsEntries walks the finished table in order, drops
 * rows by route, shop switches, public menu and portal, then translates a copy and matches the
 * query against it. Because matching comes last, a title is searched as the screen shows it.
 */
#include "features/settings/domain/settings_entries.h"

#include "features/settings/domain/admin_portal_address.h"

namespace morvane {

namespace {

using Kind = SettingsEntryKind;

// Key and route are read as Latin-1, so keep them plain ASCII; the other texts are UTF-8 because
// icons are emoji. An empty route makes settingsEntries skip both page checks for the row.
SettingsEntryRow row(const char* section, const char* key, const char* icon, const char* title, Kind kind,
                     const char* route = "", const char* subtitle = "") {
    return {.entry = {.key = QString::fromLatin1(key),
                      .section = QString::fromUtf8(section),
                      .title = QString::fromUtf8(title),
                      .subtitle = QString::fromUtf8(subtitle),
                      .icon = QString::fromUtf8(icon),
                      .kind = kind,
                      .route = QString::fromLatin1(route)}};
}

// Turns the title off as a search target: "variant" finds the variant groups through their word,
// "variant groups" does not. The list replaces any earlier words, so wrapping a row in this and
// alsoFoundBy keeps only the outer list.
SettingsEntryRow onlyFoundBy(SettingsEntryRow r, QStringList words) {
    r.matchTitle = false;
    r.words = std::move(words);
    return r;
}

// A row holds one such condition, so a second call replaces the first. To ask for two switches,
// combine them in one function, as the manager PIN does with tables or kot.
SettingsEntryRow whereShopUses(SettingsEntryRow r, std::function<bool(const BusinessFlags&)> uses) {
    r.shopUses = std::move(uses);
    return r;
}

SettingsEntryRow withModifiers(SettingsEntryRow r) {
    return whereShopUses(std::move(r), [](const BusinessFlags& flags) { return flags.modifiers; });
}

// The answer comes from the publicMenuOffered callback and not from the shop's switches, hence a
// flag of its own instead of a shopUses condition.
SettingsEntryRow withPublicMenu(SettingsEntryRow r) {
    r.needsPublicMenu = true;
    return r;
}

// The title goes on finding the row. These words are compared as written, without translation, so
// they work whatever language the screens use.
SettingsEntryRow alsoFoundBy(SettingsEntryRow r, QStringList words) {
    r.words = std::move(words);
    return r;
}

// Kept apart from the plain words because matches passes these through translate at search time.
// Each one therefore needs an entry in the dictionaries.
SettingsEntryRow alsoFoundInTheScreensLanguageBy(SettingsEntryRow r, QStringList words) {
    r.translatedWords = std::move(words);
    return r;
}

SettingsEntryRow inRed(SettingsEntryRow r) {
    r.entry.danger = true;
    return r;
}

SettingsEntryRow adminPortalRow() {
    SettingsEntryRow r = alsoFoundBy(row("Account / Privacy", "settings_admin_portal", "🖥️", "Admin portal", Kind::page,
                                         "/settings/admin-portal"),
                                     {"Admin"});
    // The host is put in once the subtitle is in the language of the screens, on this row alone.
    r.entry.subtitle = QStringLiteral("{host} · until you log out");
    // This flag does two jobs in settingsEntries: it hides the row while the portal is locked, and
    // it marks the row whose {host} is filled in.
    r.needsAdminPortal = true;
    return r;
}

// The hub's entries in their order. An entry for a page that this build lacks is not written
// here: the issue that brings the page adds its row, with the route, in its place.
QList<SettingsEntryRow> makeTable() {
    // The order written here is the order listed, since settingsEntries only skips rows and does
    // not sort. The first two rows have an empty section and so no header. Wrappers apply from the
    // inside out: the deletion row first gets its plain words, then its translated one, then the
    // red mark.
    return {
        alsoFoundBy(row("", "settings_order_announce", "🔊", "Order announcement", Kind::orderAnnouncement),
                    {"Silent", "announcement", "ring"}),
        alsoFoundBy(row("", "settings_announce_language", "🗣️", "Announcement language",
                                   Kind::announcementLanguage, "", "Natural Hindi or English voice"),
                    {"Hindi", "English", "announcement"}),
        row("Shop", "settings_shop_profile", "👤", "Shop profile", Kind::page, "/shop"),
        row("Shop", "settings_business_setup", "🏪", "Business setup", Kind::page, "/settings/business-setup",
            "Shop type and what this counter uses"),
        withPublicMenu(alsoFoundBy(row("Shop", "settings_qr_orders", "🛎️", "QR orders", Kind::page, "/settings/qr-orders",
                                       "Hear and accept orders from the menu QR"),
                                   {"QR"})),
        whereShopUses(row("Shop", "settings_token_numbers", "🎟️", "Token numbers", Kind::page, "/settings/token"),
                      [](const BusinessFlags& flags) { return flags.token; }),
        whereShopUses(row("Shop", "settings_manager_pin", "🔒", "Manager PIN", Kind::managerPin),
                      [](const BusinessFlags& flags) { return flags.tables || flags.kot; }),
        alsoFoundBy(row("Item settings", "settings_item_groups", "🗂️", "Category", Kind::page, "/products/item-groups",
                        "Groups such as Pizza, Chinese, Beverages"),
                    {"Item settings", "Categories", "Item groups"}),
        withModifiers(onlyFoundBy(row("Item settings", "settings_variant_groups", "📏", "Variant groups", Kind::page,
                                      "/products/variant-groups", "Sizes and other choices that set the price"),
                                  {"Item settings", "Variant", "Size"})),
        withModifiers(onlyFoundBy(row("Item settings", "settings_addon_groups", "➕", "Add-on groups", Kind::page,
                                      "/products/addon-groups", "Extras that add to the item price"),
                                  {"Item settings", "Add-on", "Addon", "Extra"})),
        alsoFoundBy(row("Billing", "settings_gst", "🧾", "GST", Kind::gst), {"tax", "included in prices"}),
        row("Billing", "settings_round_off", "🪙", "Round off to rupee", Kind::roundOff),
        row("Billing", "settings_stock_tracking", "📦", "Stock tracking", Kind::stockTracking),
        row("Billing", "settings_print_after_save", "🖨️", "Print after save", Kind::printAfterSave),
        row("Billing", "settings_whatsapp_bill", "💬", "Send bill on WhatsApp", Kind::whatsAppBill),
        alsoFoundBy(row("Billing", "settings_open_food_facts", "🏷️", "Barcode lookup", Kind::barcodeLookup),
                    {"Open Food Facts"}),
        alsoFoundBy(row("Look & devices", "settings_app_color", "🎨", "App color", Kind::page,
                                   "/settings/app-color"),
                    {"Theme", "Colour"}),
        alsoFoundBy(row("Look & devices", "settings_app_language", "🔤", "App language", Kind::page,
                                   "/settings/language"),
                    {"Language", "English", "Hindi", "Marathi"}),
        alsoFoundBy(row("Look & devices", "settings_shortcut_keys", "⌨️", "Shortcut keys", Kind::page,
                        "/settings/shortcuts", "Bill and payment keys"),
                    {"Keyboard"}),
        row("Look & devices", "settings_bluetooth_printer", "🖨️", "Bluetooth printer", Kind::page,
                       "/settings/printer", "Choose Bluetooth or USB"),
        alsoFoundBy(row("Look & devices", "settings_sound_box", "🔊", "Smart Sound Box", Kind::page,
                        "/settings/sound-box", "Announce incoming payment notifications from selected UPI apps."),
                    {"sound"}),
        row("Look & devices", "settings_sync_now", "🔄", "Sync now", Kind::syncNow),
        row("Look & devices", "settings_push", "🔔", "Push notifications", Kind::pushNotifications),
        row("Team & records", "settings_backup", "☁️", "Backup", Kind::page, "/settings/backup"),
        row("Team & records", "settings_staff_users", "🧑‍💼", "Staff users", Kind::page, "/settings/staff-users"),
        row("Team & records", "settings_active_devices", "📲", "Active devices", Kind::page, "/settings/devices"),
        alsoFoundBy(row("Team & records", "settings_activity_log", "🕘", "Activity log", Kind::page,
                        "/settings/activity-log", "Bills, stock, refunds, and setting changes"),
                    {"Audit"}),
        alsoFoundBy(row("Team & records", "settings_customers", "👥", "Customers", Kind::page, "/customers",
                        "Dues, collections and the customer CSV"),
                    {"Credit", "Dues", "Customer CSV"}),
        row("Support", "settings_call_support", "📞", "Call support", Kind::link),
        row("Support", "settings_email_support", "✉️", "Email support", Kind::link),
        row("Account / Privacy", "settings_privacy", "🛡️", "Privacy Policy", Kind::link),
        row("Account / Privacy", "settings_terms", "⚖️", "Terms of Use", Kind::link),
        row("Account / Privacy", "settings_about", "ℹ️", "About", Kind::about),
        adminPortalRow(),
        inRed(alsoFoundInTheScreensLanguageBy(
            alsoFoundBy(row("Account / Privacy", "settings_delete_account", "🗑️", "Delete My Data", Kind::page,
                                       "/settings/delete-account"),
                        {"Account", "Privacy"}),
            {"Delete account"})),
        row("Account / Privacy", "settings_log_out", "🚪", "Log out", Kind::logOut),
    };
}

// Expects a query that is already trimmed and lower-cased; only the texts searched are lower-cased
// here. shownTitle is the title after translation, not the one in the row.
bool matches(const SettingsEntryRow& row, const QString& shownTitle, const QString& query,
             const std::function<QString(const QString&)>& translate) {
    // With no query, every row that passed the filters is listed, including those whose title is
    // not searched.
    if (query.isEmpty()) return true;
    if (row.matchTitle && shownTitle.toLower().contains(query)) return true;
    for (const QString& word : row.words)
        if (word.toLower().contains(query)) return true;
    // Without a translator the word is compared in English, so "delete acc" finds "Delete
    // account".
    for (const QString& word : row.translatedWords)
        if ((translate ? translate(word) : word).toLower().contains(query)) return true;
    return false;
}

}  // namespace

const QList<SettingsEntryRow>& settingsEntryTable() {
    // Built on the first call; the language makes this initialisation happen once even with
    // several threads. The returned reference stays good until the program's static objects are
    // destroyed.
    static const QList<SettingsEntryRow> table = makeTable();
    return table;
}

// A fact that is not supplied lets rows through, so default facts list everything except the
// portal, whose flag starts as false.
QList<SettingsEntry> settingsEntries(const SettingsFacts& facts, const QString& rawQuery) {
    // Only the ends are trimmed. "  GST " becomes "gst", but blanks inside the query stay and must
    // occur in the text.
    const QString query = rawQuery.trimmed().toLower();
    QList<SettingsEntry> shown;
    for (const SettingsEntryRow& row : settingsEntryTable()) {
        const QString& route = row.entry.route;
        // The callback is tested before it is called because calling an empty std::function
        // throws. The checks below follow the same pattern.
        if (!route.isEmpty() && facts.routeExists && !facts.routeExists(route)) continue;
        if (!route.isEmpty() && facts.mayOpen && !facts.mayOpen(route)) continue;
        if (row.shopUses && facts.flags && !row.shopUses(*facts.flags)) continue;
        if (row.needsPublicMenu && facts.publicMenuOffered && !facts.publicMenuOffered()) continue;
        if (row.needsAdminPortal && !facts.adminPortalUnlocked) continue;
        // Works on a copy, since the table is shared by all calls and a translation written into
        // it would stay there for the next language.
        SettingsEntry entry = row.entry;
        if (facts.translate) {
            entry.title = facts.translate(entry.title);
            // The subtitle is looked up with {host} still in it, so the dictionaries need one
            // entry with the placeholder and not one for each host.
            if (!entry.subtitle.isEmpty()) entry.subtitle = facts.translate(entry.subtitle);
        }
        // Must follow the translation: with the host already filled in, the text would no longer
        // equal its dictionary key.
        if (row.needsAdminPortal) entry.subtitle.replace(QStringLiteral("{host}"), adminPortalHost());
        // The entry is moved only after matches has returned, so its title is still intact while
        // it is searched. Subtitles are not searched: "pizza" does not find the Category row.
        if (matches(row, entry.title, query, facts.translate)) shown.append(std::move(entry));
    }
    return shown;
}

}  // namespace morvane
