// Failures travel by value in results and keep the user's message.
#include "core/error/failure.h"

#include <gtest/gtest.h>

#include <expected>
#include <type_traits>

namespace morvane {
namespace {

static_assert(!std::is_constructible_v<Failure, QString>, "a failure is always one of its kinds");

TEST(Failure, ACacheFailureTravelsInAResultWithItsMessage) {
    const std::expected<int, Failure> result = std::unexpected(CacheFailure("Bill not found"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().message, "Bill not found");
    EXPECT_EQ(result.error(), CacheFailure("Bill not found"));
}

}  // namespace
}  // namespace morvane
