// The client of the account part of the back-office server: sign-in, the account's status,
// sign-out, the push token, devices, account deletion and staff.
#pragma once

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

#include "core/auth/account_deletion.h"
#include "core/auth/active_device.h"
#include "core/auth/auth_user.h"
#include "core/auth/login_result.h"
#include "core/auth/menu_scan_item.h"
#include "core/auth/staff_list.h"
#include "core/network/http_client.h"

namespace morvane {

class AccountReply;

// Holds no state: make one where it is needed. A call takes what it needs before it first waits,
// so the client may be gone before its calls end.
//
// A refusal of the server is an AuthApiException (error text, code, HTTP status). Transport
// failures (HttpTransportError, a time-out included) and replies that lack what a call needs
// (ReplyFormatError) reach the caller unchanged, except where a call says otherwise.
class AuthApi final {
public:
    explicit AuthApi(HttpClient http = HttpClient()) : m_http(std::move(http)) {}

    // Password sign-in; sends this install's id, name and the app's version.
    QCoro::Task<LoginResult> login(QString username, QString password) const;
    // The user when the server confirms the account; none when it could not tell (no network,
    // a time-out, a server error). Only an AuthApiException means the server refused the account:
    // "INACTIVE" for a deactivated or inactive one, "UNAUTHORIZED" for an ended session.
    QCoro::Task<std::optional<AuthUser>> checkStatus(QString token) const;
    // Ignores every failure: the device signs out whatever the server says.
    QCoro::Task<void> logoutCurrentDevice(QString token) const;
    // False for every failure.
    QCoro::Task<bool> registerFcmToken(QString pushToken, QString token) const;

    QCoro::Task<QList<ActiveDevice>> listDevices(QString token) const;
    // True when the device removed was this one.
    QCoro::Task<bool> revokeDevice(std::int64_t deviceRowId, QString token) const;

    QCoro::Task<AccountDeletePreview> accountDeletePreview(QString token) const;
    QCoro::Task<DeleteOtpResult> requestAccountDeleteOtp(QString token) const;
    // Sends the OTP and the password only when they are not empty.
    QCoro::Task<AccountDeletionStatus> confirmAccountDelete(QString otp, QString password,
                                                            QString token) const;
    QCoro::Task<AccountDeletionStatus> retryAccountDelete(QString token) const;

    QCoro::Task<StaffList> listStaff(QString token) const;
    // `role` is a key of the roles that listStaff gave.
    QCoro::Task<void> createStaff(QString displayName, QString mobile, QString role, QString token) const;
    QCoro::Task<void> updateStaff(QString displayName, std::int64_t staffId, QString mobile, QString role,
                                  QString token) const;
    QCoro::Task<void> deleteStaff(std::int64_t staffId, QString token) const;
    QCoro::Task<void> revokeStaff(std::int64_t staffId, QString token) const;
    QCoro::Task<void> setStaffActive(std::int64_t staffId, bool active, QString token) const;
    QCoro::Task<void> setStaffPin(std::int64_t staffId, QString pin, QString token) const;
    QCoro::Task<void> setOwnerPin(QString pin, QString token) const;
    // The user the PIN belongs to. Without the shared 401/403 check: every refusal is the
    // reply's error (or "Could not switch") with its code and status.
    QCoro::Task<AuthUser> switchCounterPin(QString pin, QString token) const;

    // Sends one photo of a menu card or price list and gives the items the server read off it,
    // those with a name and a price above 0 (MenuScanItem). The server may take up to 240 s.
    QCoro::Task<QList<MenuScanItem>> scanMenuCard(QString appLanguage, QString businessType, QByteArray photo,
                                                  QString fileName, QString instructions,
                                                  QString token) const;

private:
    QCoro::Task<AccountReply> call(HttpRequest request) const;
    QCoro::Task<void> staffPost(nlohmann::ordered_json body, QString token) const;

    HttpClient m_http;
};

}  // namespace morvane
