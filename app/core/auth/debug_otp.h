// The OTP a test server may put into its replies, which only a debug build passes on.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace morvane {

// Whether this build passes "debug_otp" on: debug builds only, so that a shop's build never shows
// a code that a misconfigured server leaked.
constexpr bool kPassesDebugOtp =
#ifndef NDEBUG
    true;
#else
    false;
#endif

// The reply's "debug_otp" as text; none when absent, null, or when the build does not pass it on.
std::optional<QString> debugOtpOf(const nlohmann::ordered_json& reply, bool passOn = kPassesDebugOtp);

// The reply without "debug_otp" when the build does not pass it on; as it is otherwise.
nlohmann::ordered_json withoutDebugOtpUnlessDebug(nlohmann::ordered_json reply,
                                                  bool passOn = kPassesDebugOtp);

}  // namespace morvane
