// The replies of the account-deletion calls: what would be deleted, the OTP that confirms it, and
// how far the deletion has got.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace morvane {

struct AccountDeletionStatus {
    QString status{};
    QString lastError{};

    // "status" and "last_error" of the reply's "deletion" object; empty when absent.
    static AccountDeletionStatus fromReply(const nlohmann::ordered_json& reply);

    friend bool operator==(const AccountDeletionStatus&, const AccountDeletionStatus&) = default;
};

struct AccountDeletePreview {
    QString shopName{};
    QString phoneMasked{};
    bool otpAvailable = false;
    std::int64_t products = 0;  // what the deletion would remove
    std::int64_t bills = 0;
    std::int64_t customers = 0;
    std::int64_t staff = 0;
    std::int64_t devices = 0;
    AccountDeletionStatus deletion{};  // of an earlier request, when there is one

    // Never fails: a count that is neither a number nor a number's text is 0.
    static AccountDeletePreview fromReply(const nlohmann::ordered_json& reply);

    friend bool operator==(const AccountDeletePreview&, const AccountDeletePreview&) = default;
};

struct DeleteOtpResult {
    bool sent = false;
    QString phoneMasked{};
    std::int64_t expiresInSec = 300;
    // An OTP that a test server returns. Kept only by debug builds: a build for shops never
    // hands a code to the screen, whatever the server sends.
    std::optional<QString> debugOtp{};

    static DeleteOtpResult fromReply(const nlohmann::ordered_json& reply);

    friend bool operator==(const DeleteOtpResult&, const DeleteOtpResult&) = default;
};

}  // namespace morvane
