// One staff login on the staff users page: name, mobile and role, an "Active" or "Off" chip, and
// its buttons, which a thin progress bar replaces while an action on this login runs.
#pragma once

#include <QFrame>

#include <functional>

#include "core/auth/shop_staff_user.h"

namespace morvane {

class StaffCard final : public QFrame {
public:
    struct Actions {
        std::function<void()> replace;
        std::function<void()> revokeOrRestore;  // "Revoke" while active, "Restore" while off
        std::function<void()> signOut;
        std::function<void()> setPin;
        std::function<void()> remove;
    };

    StaffCard(const ShopStaffUser& login, bool busy, Actions actions, QWidget* parent = nullptr);
};

}  // namespace morvane
