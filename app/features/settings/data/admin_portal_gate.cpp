/*
 * Keeps a stored unlock flag and an in-memory notifier in step: the box is written first, and the
 * notifier is set afterwards from load(), unlock() or lockAndClear().
 */
#include "features/settings/data/admin_portal_gate.h"

#include "core/data/stowbox_database.h"
#include "core/sync/setting_reads.h"
#include "features/settings/data/admin_portal_session.h"

namespace morvane {

void AdminPortalGate::load() {
    listenable().setValue(isUnlocked());
}

bool AdminPortalGate::isUnlocked() {
    try {
        return settingBool(StowboxDatabase::settingsBox().get(kKey)).value_or(false);
    } catch (...) {
        return false;
    }
}

void AdminPortalGate::unlock() {
    StowboxDatabase::settingsBox().put(kKey, stowbox::Value(true));
    listenable().setValue(true);
}

void AdminPortalGate::lockAndClear() {
    StowboxDatabase::settingsBox().deleteKey(kKey);
    listenable().setValue(false);
    AdminPortalSession::instance().disposeSession();
}

ValueNotifier<bool>& AdminPortalGate::listenable() {
    // Built on the first call and kept until the process ends, so every caller shares one
    // notifier.
    static ValueNotifier<bool> unlocked{false};
    return unlocked;
}

}  // namespace morvane
