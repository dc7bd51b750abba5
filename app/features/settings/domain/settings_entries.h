// Which entries the settings hub lists and which a search finds: one table of every entry in its
// order, filtered by the pages this build has, by what the signed-in user may open and by the
// query. A page that comes later adds its row to the table with the route it opens.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/business/business_flags.h"

namespace morvane {

// A page entry opens its route; a support or legal entry opens its link; the rest are the
// settings that change in place and the actions the hub runs itself.
enum class SettingsEntryKind { page, link, gst, roundOff, stockTracking, printAfterSave, whatsAppBill, barcodeLookup,
                               syncNow, pushNotifications, logOut, orderAnnouncement, announcementLanguage, managerPin,
                               about };

struct SettingsEntry {
    QString key;      // the row's identity, such as "settings_backup"
    QString section;  // the list layout's header before it; empty for none
    QString title;    // as shown, in the language of the screens
    QString subtitle;
    QString icon;     // a symbol drawn in the emoji font
    SettingsEntryKind kind = SettingsEntryKind::page;
    QString route;    // what a page entry opens; it is listed only while the route exists and may be opened
    bool danger = false;  // icon and title in red: what it opens cannot be undone

    friend bool operator==(const SettingsEntry&, const SettingsEntry&) = default;
};

struct SettingsFacts {
    // Whether this build has the page of a route; none: every route.
    std::function<bool(const QString& route)> routeExists;
    // Whether the signed-in user may open the route (the settings route guard); none: every route.
    std::function<bool(const QString& route)> mayOpen;
    // The language lookup of the titles and subtitles; none: English.
    std::function<QString(const QString& english)> translate;
    // The shop's switches, for the entries that only some shops use; none: every entry.
    std::optional<BusinessFlags> flags{};
    // Whether the shop is offered the public menu and its QR orders; none: it is.
    std::function<bool()> publicMenuOffered{};
    // Whether the hidden admin portal is unlocked on this device.
    bool adminPortalUnlocked = false;
};

// Every entry of the table, before any filter, with its English title: for the checks that each
// title has its renderings and each route its page.
struct SettingsEntryRow {
    SettingsEntry entry;
    bool matchTitle = true;   // the title finds the entry; else only its other words do
    QStringList words{};      // further English words that find it
    QStringList translatedWords{};  // further words that find it in the language of the screens
    // Listed only where the shop's switches allow it (item modifiers, tokens, tables); none: always.
    std::function<bool(const BusinessFlags&)> shopUses{};
    bool needsPublicMenu = false;  // listed only where the shop is offered the public menu
    bool needsAdminPortal = false;  // listed only while the admin portal is unlocked
};
const QList<SettingsEntryRow>& settingsEntryTable();

// The entries in their order that the facts allow and that the query finds: the query, trimmed
// and lower-cased, is a substring of the shown title or of another word (it is not split).
QList<SettingsEntry> settingsEntries(const SettingsFacts& facts, const QString& query);

}  // namespace morvane
