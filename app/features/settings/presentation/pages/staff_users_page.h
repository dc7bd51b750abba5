// The shop's staff logins on the back-office server: the list, adding one, replacing the person
// behind one, a counter PIN, revoking and restoring access, signing a person out of every phone,
// deleting a login, and the signed-in user's own counter PIN. Keeps nothing on this device.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/auth/shop_staff_user.h"
#include "core/navigation/page_navigation.h"
#include "core/network/http_client.h"
#include "core/sync/pull_to_refresh.h"
#include "core/widgets/confirm_action.h"
#include "features/settings/domain/staff_user_rules.h"

class QVBoxLayout;

namespace morvane {

class AuthApi;
class BusinessProfileSettings;
class ServerListBody;

class StaffUsersPage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        const BusinessProfileSettings& businessProfile;  // outlives the page
        HttpClient http = HttpClient();
        ConfirmAsker confirm = askToConfirm;
        PullToRefreshServices refresh{};
        PageNavigation navigation{};
    };

    // Starts the first load.
    explicit StaffUsersPage(Services services, QWidget* parent = nullptr);

    QCoro::Task<> load();
    // "Add user" without a login, "Replace" with one.
    QCoro::Task<> showEditor(std::optional<ShopStaffUser> existing);
    QCoro::Task<> setOwnerPin();

    bool saving() const { return m_saving; }
    std::optional<std::int64_t> busyStaffId() const { return m_busyStaffId; }
    const StaffRoleLabels& roles() const { return m_roles; }

private:
    struct CardAction {
        std::optional<ConfirmRequest> confirm{};  // asked first, when set
        bool asksPin = false;                   // the PIN prompt first
        std::function<QCoro::Task<void>(const AuthApi& api, std::int64_t id, QString pin, QString token)> call{};
        QString done{};
        bool reload = true;
    };

    bool tablesOrKot() const;
    QCoro::Task<std::optional<QString>> askPin(QString title);
    QCoro::Task<> runCardAction(ShopStaffUser login, CardAction action);
    void revokeOrRestore(const ShopStaffUser& login);
    void showRows();

    Services m_services;
    ServerListBody* m_body;
    bool m_saving = false;
    QList<ShopStaffUser> m_staff;
    StaffRoleLabels m_roles = builtInStaffRoles();
    std::optional<std::int64_t> m_busyStaffId;
};

}  // namespace morvane
