// Reading a sign-in reply.
#include "core/auth/login_result.h"

#include <nlohmann/json.hpp>

#include "core/auth/account_reply.h"
#include "core/auth/reply_fields.h"

namespace morvane {

// Checks a sign-in reply in order, token first and then user, and throws at the first one it
// cannot read. Shop, business profile and language are passed on as optionals, so their absence
// does not fail the sign-in.
LoginResult LoginResult::fromReply(const nlohmann::ordered_json& reply) {
    const QString token = replyText(reply, "token");
    if (token.isEmpty()) throw ReplyFormatError("the sign-in reply has no token");
    const std::optional<nlohmann::ordered_json> userJson = replyObject(reply, "user");
    std::optional<AuthUser> user = userJson ? AuthUser::fromJson(*userJson) : std::nullopt;
    if (!user) throw ReplyFormatError("the sign-in reply has no readable user");
    return {token, std::move(*user), replyObject(reply, "shop"), replyObject(reply, "business_profile"),
            replyLanguage(reply)};
}

}  // namespace morvane
