// Which entries the settings hub lists, for whom, and which a search finds: a pure rule over the
// signed-in user's role, the shop's modules and the pages this build has.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/auth/app_permission.h"
#include "core/auth/staff_role.h"
#include "core/business/business_flags.h"
#include "core/business/business_type.h"

namespace morvane {

enum class SettingsEntryKind { page, gst, roundOff, stockTracking, printAfterSave, whatsAppBill, barcodeLookup,
                               syncNow, pushNotifications, logOut };

struct SettingsEntry {
    QString key;      // the row's identity, such as "settings_backup"
    QString section;  // the list layout's header before it; empty for none
    QString title;
    QString subtitle;
    SettingsEntryKind kind = SettingsEntryKind::page;
    QString route;  // what a page entry opens
    // Further words that find it; an entry searched by these alone has `matchTitle` false.
    QStringList words{};
    bool matchTitle = true;

    friend bool operator==(const SettingsEntry&, const SettingsEntry&) = default;
};

struct SettingsFacts {
    bool signedIn = false;
    bool staffUser = false;  // signed in with a staff login
    StaffRole role = StaffRole::owner;
    std::function<bool(AppPermission)> can;
    BusinessType type = BusinessType::grocery;
    BusinessFlags flags{};
    // Whether this build has the page of a route.
    std::function<bool(const QString& route)> routeExists;
};

// Owner, super admin and admin: who may change the shop's modules.
bool mayChangeBusinessSetup(StaffRole role);

// The entries in their order, filtered by who is asking, the shop's modules and the pages there
// are, then by the trimmed, lower-cased query (a substring of a title or of another word).
QList<SettingsEntry> settingsEntries(const SettingsFacts& facts, const QString& query);

}  // namespace morvane
