// Passing on a test server's OTP in debug builds only.
#include "core/auth/debug_otp.h"

#include <nlohmann/json.hpp>

#include "core/auth/reply_fields.h"

namespace morvane {

std::optional<QString> debugOtpOf(const nlohmann::ordered_json& reply, bool passOn) {
    if (!passOn) return std::nullopt;
    return replyValueText(reply, "debug_otp");
}

nlohmann::ordered_json withoutDebugOtpUnlessDebug(nlohmann::ordered_json reply, bool passOn) {
    if (!passOn && reply.is_object()) reply.erase("debug_otp");
    return reply;
}

}  // namespace morvane
