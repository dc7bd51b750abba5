#include "server/accounts/sign_in_limits.h"

#include <gtest/gtest.h>

namespace morvane::server {
namespace {

TEST(SignInLimitsTest, AClientAddressIsCountedByWhatOneMachineHolds) {
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.1.20", "192.168.1.20"},
        // IPv4 as an IPv6 socket reports it is the same machine as IPv4.
        {"::ffff:192.168.1.20", "192.168.1.20"},
        // One machine holds a whole /64: every address in it is one subject.
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, subject] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(addressSubject(address), subject);
    }
}

TEST(SignInLimitsTest, TheWaitIsSaidRoundedUpInSecondsOrMinutes) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "Try again in 1 second."},
        {1, "Try again in 1 second."},
        {1'001, "Try again in 2 seconds."},
        {59'000, "Try again in 59 seconds."},
        {59'001, "Try again in 1 minute."},
        {60'001, "Try again in 2 minutes."},
        {3'600'000, "Try again in 60 minutes."},
    };
    for (const auto& [waitMs, said] : cases) {
        SCOPED_TRACE(waitMs);
        EXPECT_EQ(tryAgainIn(waitMs), said);
    }
}

}  // namespace
}  // namespace morvane::server
