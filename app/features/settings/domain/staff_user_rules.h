// What the staff users page decides on its own, before and after the server: the roles a shop
// offers, where the editor starts, what a typed mobile and PIN must be, and the text after a save.
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

#include "core/auth/shop_staff_user.h"

namespace morvane {

using StaffRoleLabels = QList<std::pair<QString, QString>>;  // role key → label, in order

// The four roles offered until the server lists its own.
StaffRoleLabels builtInStaffRoles();

// A shop without tables and kitchen tickets has no waiters or kitchen staff to add.
StaffRoleLabels staffRolesForShop(const StaffRoleLabels& roles, bool tablesOrKot);

struct StaffEditorStart {
    QString mobile;  // ten digits: a stored "91" and ten digits loses its "91"
    QString displayName;
    QString role;  // a key of the shop's roles; empty only when the shop offers none
};

// For `existing` ("Replace"), or a new login when none.
StaffEditorStart staffEditorStart(const ShopStaffUser* existing, const StaffRoleLabels& shopRoles);

// The ten digits of a typed mobile, whatever it holds between them; none unless they are ten
// digits beginning with 6 to 9.
std::optional<QString> staffMobileDigits(const QString& typed);

// The success text of the editor.
QString staffSavedText(bool newLogin, bool mobileChanged, bool tablesOrKot);

}  // namespace morvane
