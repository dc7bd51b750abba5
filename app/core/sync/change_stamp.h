// A synced record's change stamp: when it changed and who made the change.
#pragma once

#include <cstdint>

namespace morvane {

// Who made a change: this device, or another one whose change the server sent.
enum class ChangeOrigin { here, server };

// A record's stamp as stored, with who made the change it stands for.
struct ChangeStamp {
    std::int64_t atMs = 0;
    ChangeOrigin origin = ChangeOrigin::here;

    friend bool operator==(const ChangeStamp&, const ChangeStamp&) = default;
};

}  // namespace morvane
