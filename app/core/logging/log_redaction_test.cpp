#include "core/logging/log_redaction.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(LogRedaction, SecretsAreHiddenAndTheRestOfTheLineStays) {
    const struct {
        const char* line;
        const char* logged;
    } cases[] = {
        {"GET /api/shops?token=eyJhbGciOi.x-y_z&page=2", "GET /api/shops?token=[hidden]&page=2"},
        {R"({"session_token":"abc123","name":"Sharma"})", R"({"session_token":"[hidden]","name":"Sharma"})"},
        {R"(reply {"password": "JxxG7KZa37Yc"})", R"(reply {"password": "[hidden]"})"},
        {"Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.e30.abc", "Authorization: Bearer [hidden]"},
        {"sent with bearer 0123456789abcdef", "sent with bearer [hidden]"},
        {"OTP 482913 sent to 9876543210", "OTP [hidden] sent to 9876543210"},
        {"otp=482913", "otp=[hidden]"},
        {"The counter PIN is 4321", "The counter PIN is [hidden]"},
        {"pin: 4321", "pin: [hidden]"},
        {"api_key=sk_live_51Habc", "api_key=[hidden]"},
        {"data key 9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08 loaded",
         "data key [hidden] loaded"},
        {"key K7gNU3sdo+OL0wNhqoVWhr3g6s1xYv72ol/pe/Unols= read", "key [hidden] read"},
        // Lines that only look like it keep every word.
        {"Could not remember the counter PIN of user 12: disk full", nullptr},
        {"OTP sent to 9876543210", nullptr},
        {"Replaying 4 commit(s) of the boxes in /tmp/conv2/build/release/home/data/MorvanePOS/morvane_front.",
         nullptr},
        {"The key index of bills is set aside; its keys are read from its log.", nullptr},
        {"Bill INV/26-27/0001 saved for 5f0c2a64-8b1e-4d6e-9b7a-2f1e0c3d4b5a", nullptr},
        {"previous_owner_20261225-103501-123 kept", nullptr},
        {"keychain error 5 (No keyring daemon)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(withoutSecrets(QString::fromUtf8(c.line)).toStdString(), c.logged ? c.logged : c.line);
    }
}

}  // namespace
}  // namespace morvane
