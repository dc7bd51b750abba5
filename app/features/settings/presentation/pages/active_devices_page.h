// The sign-in sessions of the shop's account as the server knows them, one card per physical
// device, and logging out one session or every session of a device. Logging out this device's
// own session ends the sign-in here. Keeps nothing on this device.
#pragma once

#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

#include "core/auth/active_device.h"
#include "core/navigation/page_navigation.h"
#include "core/network/http_client.h"
#include "core/sync/pull_to_refresh.h"
#include "core/widgets/confirm_action.h"
#include "features/settings/domain/device_groups.h"

namespace morvane {

class ServerListBody;

class ActiveDevicesPage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        HttpClient http = HttpClient();
        ConfirmAsker confirm = askToConfirm;
        PullToRefreshServices refresh{};
        PageNavigation navigation{};
    };

    // Starts the first load.
    explicit ActiveDevicesPage(Services services, QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> logOutSession(ActiveDevice session);
    QCoro::Task<> logOutDevice(DeviceGroup group);

    std::optional<std::int64_t> busySessionId() const { return m_busySession; }

private:
    QCoro::Task<> runLogOut(QList<ActiveDevice> sessions, ConfirmRequest question, QString done);
    void showRows();

    Services m_services;
    ServerListBody* m_body;
    QList<ActiveDevice> m_sessions;
    std::optional<std::int64_t> m_busySession;
    QSet<QString> m_openHistory;  // group keys
};

}  // namespace morvane
