// Staff rings on the wire: what a signed-in counter posts, that nothing leaves without a session,
// and that a server that fails or never answers ends the ring quietly within its time.
#include "features/restaurant/data/qr_order_api.h"

#include <gtest/gtest.h>

#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

class QrOrderApiTest : public test::AccountCallTest {
protected:
    std::optional<QString> token = QStringLiteral("tok-1");
    QrOrderApi api{{.token = [this] { return token; }, .http = http}};
};

TEST_F(QrOrderApiTest, ARingPostsItsKindTableAndTicketWithTheSessionToken) {
    server.on("POST", "/api/menu_orders", test::ScriptedReply::json(200, {{"ok", true}}));
    finish(api.ringStaff("kot_void", "T5", 3));
    const std::optional<test::RecordedRequest> ring = server.lastRequestTo("/api/menu_orders");
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->json(), (Json{{"kind", "kot_void"}, {"table", "T5"}, {"ticket", 3}}));
    EXPECT_EQ(ring->header("Authorization"), "Bearer tok-1");
    EXPECT_EQ(ring->header("X-Api-Token"), "tok-1");
    EXPECT_EQ(ring->header("Content-Type"), "application/json");
}

TEST_F(QrOrderApiTest, WithoutASessionNothingIsSentAndFailuresEndQuietly) {
    for (const std::optional<QString> none : {std::optional<QString>(), std::optional<QString>("")}) {
        token = none;
        finish(api.ringStaff("kot_new", "T1", 1));
    }
    EXPECT_TRUE(server.requests().isEmpty());

    token = QStringLiteral("tok-1");
    server.on("POST", "/api/menu_orders", test::ScriptedReply::json(500, {{"ok", false}}));
    EXPECT_NO_THROW(finish(api.ringStaff("kot_new", "T1", 1)));

    test::ScriptedReply slow = test::ScriptedReply::json(200, {{"ok", true}});
    slow.held = true;
    server.on("POST", "/api/menu_orders", slow);
    test::StartedTask<void> ring(api.ringStaff("kot_ready", "T1", 2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() > 0; }));
    timers.advance(7'999);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ring.done());
    timers.advance(1);
    EXPECT_NO_THROW(ring.result());
    server.releaseHeld();
}

}  // namespace
}  // namespace morvane
