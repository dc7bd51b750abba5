/*
 * Pure rules for adding or replacing a staff login, with no I/O and no stored state. The role list
 * flows through them: the built-in or supplied roles are narrowed to those a shop offers, and the
 * editor's starting role is then picked from that narrowed list. The mobile check and the saved
 * text work on their arguments alone.
 */
#include "features/settings/domain/staff_user_rules.h"

#include <QRegularExpression>

#include <algorithm>

namespace morvane {

StaffRoleLabels builtInStaffRoles() {
    return {{QStringLiteral("waiter"), QStringLiteral("Waiter")},
            {QStringLiteral("cashier"), QStringLiteral("Cashier")},
            {QStringLiteral("kitchen"), QStringLiteral("Kitchen")},
            {QStringLiteral("manager"), QStringLiteral("Manager")}};
}

StaffRoleLabels staffRolesForShop(const StaffRoleLabels& roles, bool tablesOrKot) {
    if (tablesOrKot) return roles;
    StaffRoleLabels offered;
    // Dropping roles by key keeps the order of the rest, which matters because staffEditorStart
    // falls back to the first one.
    for (const auto& role : roles)
        if (role.first != QLatin1String("waiter") && role.first != QLatin1String("kitchen")) offered.append(role);
    return offered;
}

StaffEditorStart staffEditorStart(const ShopStaffUser* existing, const StaffRoleLabels& shopRoles) {
    const auto offers = [&shopRoles](const QString& key) {
        return std::ranges::any_of(shopRoles, [&key](const auto& role) { return role.first == key; });
    };
    StaffEditorStart start;
    if (existing) {
        start.mobile = existing->phone;
        // The length test protects ten-digit numbers that happen to begin with 91: "919876543210"
        // becomes "9876543210", but "9198765432" stays whole.
        if (start.mobile.size() == 12 && start.mobile.startsWith(QLatin1String("91"))) start.mobile.remove(0, 2);
        start.displayName = existing->displayName;
        start.role = existing->role;
    } else {
        start.role = offers(QStringLiteral("cashier")) ? QStringLiteral("cashier") : QStringLiteral("waiter");
    }
    // Catches a stored role the shop does not offer as well as the "waiter" default above: a
    // waiter in a shop offering cashier and manager starts as cashier.
    if (!offers(start.role)) start.role = shopRoles.isEmpty() ? QString() : shopRoles.first().first;
    return start;
}

std::optional<QString> staffMobileDigits(const QString& typed) {
    static const QRegularExpression kNonDigits(QStringLiteral("[^0-9]"));
    static const QRegularExpression kMobile(QStringLiteral("^[6-9][0-9]{9}$"));
    QString digits = typed;
    // Stripping comes before matching, so "98765 43210" passes, while "+91 98765 43210" leaves
    // twelve digits and fails.
    digits.remove(kNonDigits);
    if (!kMobile.match(digits).hasMatch()) return std::nullopt;
    return digits;
}

QString staffSavedText(bool newLogin, bool mobileChanged, bool tablesOrKot) {
    // A new login wins over the other two flags, as there is no old phone or name to speak of.
    if (newLogin) return QStringLiteral("Staff saved. They sign in with this mobile OTP.");
    if (mobileChanged) return QStringLiteral("Replaced. The old phone is signed out.");
    return tablesOrKot ? QStringLiteral("Replaced. Open tables use the new name.") : QStringLiteral("Replaced.");
}

}  // namespace morvane
