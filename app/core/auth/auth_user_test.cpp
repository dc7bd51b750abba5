// The server's form of the signed-in user: what is read, what is refused, and the form written back.
#include "core/auth/auth_user.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

Json parsed(const char* text) {
    return Json::parse(text);
}

// "is_active" is given as true and "is_staff" as 1, so both accepted spellings of a set flag are
// read.
TEST(AuthUser, ReadsEveryFieldOfTheServersForm) {
    const std::optional<AuthUser> user = AuthUser::fromJson(
        parsed(R"({"id":40,"username":"asha","shop_name":"Chai Point","is_active":true,"is_staff":1,)"
               R"("staff_id":7,"staff_role":"waiter","display_name":"Asha"})"));
    // The ASSERT ends the test here when nothing was read; dereferencing an empty optional below
    // would be undefined.
    ASSERT_TRUE(user);
    // The defaulted operator== compares member by member, so one comparison covers the eight
    // fields.
    EXPECT_EQ(*user, (AuthUser{.id = 40,
                               .username = "asha",
                               .shopName = "Chai Point",
                               .isActive = true,
                               .isStaff = true,
                               .staffId = 7,
                               .staffRole = "waiter",
                               .displayName = "Asha"}));
}

// The values take different paths: 12.0 becomes the id 12, the text "1" and the number 2 both read
// as false, the text "7" gives no staff id, and the null display name and the absent texts stay
// empty.
TEST(AuthUser, LenientFieldsTakeTheirDefaults) {
    const std::optional<AuthUser> user = AuthUser::fromJson(
        parsed(R"({"id":12.0,"is_active":"1","is_staff":2,"staff_id":"7","display_name":null})"));
    ASSERT_TRUE(user);
    EXPECT_EQ(*user, (AuthUser{.id = 12, .isActive = false, .isStaff = false}));
}

// In order: no id, an id given as text, a number too large for 64 bits, a number as username, a
// list as role, and a list where the object should be.
TEST(AuthUser, RefusesAnIdThatIsNoNumberOrATextOfAnotherKind) {
    const char* refused[] = {
        R"({"username":"asha"})",
        R"({"id":"12"})",
        R"({"id":1e30})",
        R"({"id":12,"username":5})",
        R"({"id":12,"staff_role":["waiter"]})",
        R"([{"id":12}])",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(AuthUser::fromJson(parsed(text)));
    }
}

TEST(AuthUser, WritesTheSameKeysInOrderAndReadsThemBack) {
    // isActive is not set, so its member default of true is what appears in the expected text.
    const AuthUser owner{.id = 12, .username = "9876543210", .shopName = "Chai Point"};
    EXPECT_EQ(
        writeJsonText(owner.toJson()),
        R"({"id":12,"username":"9876543210","shop_name":"Chai Point","is_active":true,"is_staff":false,)"
        R"("staff_id":null,"staff_role":"","display_name":""})");
    const AuthUser staff{.id = 40, .isStaff = true, .staffId = 7, .staffRole = "cashier"};
    // This also shows that toJson writes "is_active": were the key left out, it would read back as
    // false and the two users would differ.
    EXPECT_EQ(AuthUser::fromJson(staff.toJson()), staff);
}

TEST(AuthUser, WaiterLabelIsTheTrimmedDisplayNameElseTheUsername) {
    EXPECT_EQ((AuthUser{.username = "asha", .displayName = "  Asha K "}).waiterLabel(), "Asha K");
    EXPECT_EQ((AuthUser{.username = "asha", .displayName = "   "}).waiterLabel(), "asha");
}

}  // namespace
}  // namespace morvane
