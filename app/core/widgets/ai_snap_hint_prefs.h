// Whether the "one snap, whole menu" banner was closed on this installation: true once closed,
// under "ai_one_snap_hint_v1" in the box "settings"; nothing opens it again.
#pragma once

#include "core/utils/value_notifier.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class AiSnapHintPrefs final {
public:
    AiSnapHintPrefs() = delete;

    static constexpr const char* kKey = "ai_one_snap_hint_v1";

    // False until the stored flag is read, or the banner closed.
    static ValueNotifier<bool>& dismissed();
    // Reads the stored flag once; a failed read is tried again at the next call.
    static void ensureLoaded(const stowbox::Box<stowbox::Value>& settings);
    // Hides every banner at once and stores that; a failed write is ignored, so the banner only
    // comes back at the next start.
    static void dismiss(stowbox::Box<stowbox::Value> settings);
};

}  // namespace morvane
