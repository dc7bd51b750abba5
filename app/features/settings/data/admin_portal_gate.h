// Whether the hidden admin portal is unlocked on this device: the bool true under
// "admin_portal_unlocked_v1" of the box "settings" from the seventh quick tap on "About" until
// the next sign-out, and a notifier that the screens showing its entry follow.
#pragma once

#include "core/utils/value_notifier.h"

namespace morvane {

class AdminPortalGate final {
public:
    AdminPortalGate() = delete;

    static constexpr const char* kKey = "admin_portal_unlocked_v1";

    // Copies the stored state into `listenable`: once at start, after the session has loaded.
    static void load();
    // True only for the bool true; any other value, a missing key or an unreadable box is locked.
    static bool isUnlocked();
    // Stored first, then told: a listener never sees it unlocked before the key is written. Box
    // write errors reach the caller.
    static void unlock();
    // Every sign-out's step: the key goes, then the notifier and any embedded portal session.
    static void lockAndClear();
    // False when the process starts.
    static ValueNotifier<bool>& listenable();
};

}  // namespace morvane
