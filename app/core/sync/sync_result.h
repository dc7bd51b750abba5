// What a sync run answers its caller: whether it worked, the text to show, and what it did.
#pragma once

#include <QString>

namespace morvane {

struct SyncResult {
    bool ok = false;
    QString message{};
    // Data came from the server as a restore or a full reload.
    bool restored = false;
    // The pull changed local data.
    bool changed = false;
};

}  // namespace morvane
