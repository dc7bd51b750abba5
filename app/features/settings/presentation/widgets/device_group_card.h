// One physical device on the signed-in devices page: its icon and title, how many sessions it
// holds, when it was last active, "LOG OUT" for all of them, and its history of sessions, each
// with "LOG OUT SESSION".
#pragma once

#include <QFrame>

#include <cstdint>
#include <functional>
#include <optional>

#include "features/settings/domain/device_groups.h"

namespace morvane {

class DeviceGroupCard final : public QFrame {
public:
    struct Actions {
        std::function<void()> toggleHistory;
        std::function<void()> logOutDevice;
        std::function<void(const ActiveDevice& session)> logOutSession;
    };

    DeviceGroupCard(const DeviceGroup& group, bool historyOpen, std::optional<std::int64_t> busySession, Actions actions,
                    QWidget* parent = nullptr);
};

// The icon of a platform ("android", "windows", …).
QString devicePlatformIcon(const QString& platform);

}  // namespace morvane
