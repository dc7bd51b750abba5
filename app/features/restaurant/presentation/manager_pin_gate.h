// The manager's approval that sensitive actions wait on: a bill discount, voiding or editing a
// saved bill, cancelling a kitchen ticket, moving, merging or splitting tables, reopening a billed
// table, cancelling a table's order, and changing or switching off the PIN itself.
#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

#include "core/auth/staff_role.h"

class QWidget;

namespace morvane {

class RestaurantSecurity;

class ManagerPinGate final {
public:
    // `security` outlives the gate; `role` is the signed-in role at the time of asking.
    ManagerPinGate(RestaurantSecurity& security, std::function<StaffRole()> role);

    // True at once while the approval is off. Without a PIN, a manager-level login chooses one
    // on the spot (and that approves), any other login is refused without a sheet. Else the
    // approval sheet over `context`, completing "Enter manager PIN to " with `action`. False when
    // `context` goes meanwhile.
    QCoro::Task<bool> require(QWidget* context, QString action);

    // The form that screens and bill actions are given.
    std::function<QCoro::Task<bool>(QWidget*, QString)> asCallback();

private:
    RestaurantSecurity& m_security;
    std::function<StaffRole()> m_role;
};

}  // namespace morvane
