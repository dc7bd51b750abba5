// Reading the account-deletion replies.
#include "core/auth/account_deletion.h"

#include <nlohmann/json.hpp>

#include "core/auth/debug_otp.h"
#include "core/auth/reply_fields.h"
#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// Tries the value as an integer first, then as text: "42" with blanks around it gives 42, while
// "12.5", "1,200" or a number beyond 64 bits does not parse and gives 0, as does a missing key.
std::int64_t countOf(const Json& counts, const char* key) {
    const auto found = counts.find(key);
    if (found == counts.end()) return 0;
    if (const std::optional<std::int64_t> number = jsonInteger(*found)) return *number;
    bool parsed = false;
    const qlonglong value = jsonValueText(*found).trimmed().toLongLong(&parsed);
    return parsed ? value : 0;
}

QString textOf(const Json& reply, const char* key) {
    return replyValueText(reply, key).value_or(QString());
}

}  // namespace

AccountDeletionStatus AccountDeletionStatus::fromReply(const Json& reply) {
    // An absent object is replaced by an empty one, so both fields are read the same way and come
    // out empty.
    const Json deletion = replyObject(reply, "deletion").value_or(Json::object());
    return {textOf(deletion, "status"), textOf(deletion, "last_error")};
}

// The counts sit in their own "counts" object, the other fields at the top level. The deletion
// status gets the whole reply because it looks up its "deletion" object itself.
AccountDeletePreview AccountDeletePreview::fromReply(const Json& reply) {
    const Json counts = replyObject(reply, "counts").value_or(Json::object());
    return {.shopName = textOf(reply, "shop_name"),
            .phoneMasked = textOf(reply, "phone_masked"),
            .otpAvailable = replyTrue(reply, "otp_available"),
            .products = countOf(counts, "products"),
            .bills = countOf(counts, "bills"),
            .customers = countOf(counts, "customers"),
            .staff = countOf(counts, "staff"),
            .devices = countOf(counts, "devices"),
            .deletion = AccountDeletionStatus::fromReply(reply)};
}

DeleteOtpResult DeleteOtpResult::fromReply(const Json& reply) {
    const auto expires = reply.find("expires_in_sec");
    // The end iterator must not be dereferenced, so presence is checked first. A missing value and
    // one that jsonInteger cannot read both lead to 300 seconds below.
    const std::optional<std::int64_t> seconds = expires != reply.end() ? jsonInteger(*expires) : std::nullopt;
    return {.sent = replyTrue(reply, "sent"),
            .phoneMasked = textOf(reply, "phone_masked"),
            .expiresInSec = seconds.value_or(300),
            .debugOtp = debugOtpOf(reply)};
}

}  // namespace morvane
