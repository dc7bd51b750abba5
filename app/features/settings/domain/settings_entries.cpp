#include "features/settings/domain/settings_entries.h"

namespace morvane {

namespace {

bool matches(const SettingsEntry& entry, const QString& query) {
    if (query.isEmpty()) return true;
    if (entry.matchTitle && entry.title.toLower().contains(query)) return true;
    for (const QString& word : entry.words)
        if (word.toLower().contains(query)) return true;
    return false;
}

SettingsEntry tile(const char* section, SettingsEntryKind kind, const char* word) {
    return {.key = {}, .section = QString::fromLatin1(section), .title = {}, .subtitle = {}, .kind = kind,
            .route = {}, .words = {QString::fromUtf8(word)}, .matchTitle = false};
}

}  // namespace

bool mayChangeBusinessSetup(StaffRole role) {
    return role == StaffRole::owner || role == StaffRole::superAdmin || role == StaffRole::admin;
}

QList<SettingsEntry> settingsEntries(const SettingsFacts& facts, const QString& rawQuery) {
    const QString query = rawQuery.trimmed().toLower();
    const bool backupAccess = !facts.signedIn || !facts.staffUser || (facts.can && facts.can(AppPermission::userManagement));
    const auto exists = [&facts](const char* route) {
        return !facts.routeExists || facts.routeExists(QString::fromLatin1(route));
    };
    QList<SettingsEntry> all;
    const auto page = [&](const char* section, const char* key, const char* title, const char* subtitle,
                          const char* route) {
        if (!exists(route)) return;
        all.append({.key = QString::fromLatin1(key), .section = QString::fromLatin1(section),
                    .title = QString::fromUtf8(title), .subtitle = QString::fromUtf8(subtitle),
                    .kind = SettingsEntryKind::page, .route = QString::fromLatin1(route)});
    };
    page("Shop", "settings_shop_profile", "Shop profile", "", "/shop");
    if (mayChangeBusinessSetup(facts.role))
        page("Shop", "settings_business_setup", "Business setup", "Shop type and what this counter uses",
             "/settings/business-setup");

    SettingsEntry gst = tile("Billing", SettingsEntryKind::gst, "GST");
    gst.key = QStringLiteral("settings_gst");
    gst.title = QStringLiteral("GST");
    gst.words << QStringLiteral("tax") << QStringLiteral("included in prices");
    all << gst << tile("Billing", SettingsEntryKind::roundOff, "Round off to rupee")
        << tile("Billing", SettingsEntryKind::stockTracking, "Stock tracking")
        << tile("Billing", SettingsEntryKind::printAfterSave, "Print after save")
        << tile("Billing", SettingsEntryKind::whatsAppBill, "Send bill on WhatsApp");
    SettingsEntry barcode = tile("Billing", SettingsEntryKind::barcodeLookup, "Barcode lookup");
    barcode.words << QStringLiteral("Open Food Facts");
    all << barcode << tile("Look & devices", SettingsEntryKind::syncNow, "Sync now")
        << tile("Look & devices", SettingsEntryKind::pushNotifications, "Push notifications");

    if (backupAccess) page("Team & records", "settings_backup", "Backup", "", "/settings/backup");
    all.append({.key = QStringLiteral("settings_call_support"), .section = QStringLiteral("Support"),
                .title = QStringLiteral("Call support"), .kind = SettingsEntryKind::page});
    all.append({.key = QStringLiteral("settings_email_support"), .section = QStringLiteral("Support"),
                .title = QStringLiteral("Email support"), .kind = SettingsEntryKind::page});
    all.append({.key = QStringLiteral("settings_privacy"), .section = QStringLiteral("Account / Privacy"),
                .title = QStringLiteral("Privacy Policy"), .kind = SettingsEntryKind::page});
    all.append({.key = QStringLiteral("settings_terms"), .section = QStringLiteral("Account / Privacy"),
                .title = QStringLiteral("Terms of Use"), .kind = SettingsEntryKind::page});
    all.append({.key = QStringLiteral("settings_log_out"), .section = QStringLiteral("Account / Privacy"),
                .title = QStringLiteral("Log out"), .kind = SettingsEntryKind::logOut});

    QList<SettingsEntry> shown;
    for (const SettingsEntry& entry : all)
        if (matches(entry, query)) shown.append(entry);
    return shown;
}

}  // namespace morvane
