// The catalogue client against a scripted catalogue on the test server: what it asks, and how
// each kind of answer, or none, comes back.
#include "features/label_print/data/label_catalog_api.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using nlohmann::ordered_json;
using test::ScriptedReply;

// Points the client at a local test server and gives it timers the test moves by hand, so the long
// time-out can be reached without waiting.
class LabelCatalogApiTest : public ::testing::Test {
protected:
    LabelCatalogApiTest() { test::needApplication(); }

    // The reply is scripted before the call starts, and the task is then run to its end. A later
    // script for the same path serves the next call.
    std::expected<std::vector<CatalogSticker>, QString> load(const ScriptedReply& reply) {
        m_server.on("GET", "/api/template", reply);
        return test::finish(api().load());
    }
    LabelCatalogApi api() { return LabelCatalogApi({.baseUrl = m_server.url(), .timers = &m_timers}); }

    test::FakeBackOffice m_server;
    test::FakeTimerSource m_timers;
};

TEST_F(LabelCatalogApiTest, EachAnswerOfTheCatalogue) {
    const ordered_json sticker{{"_id", "a1"}, {"name", "Price tag"}, {"jsonData", "{}"}};
    struct Case {
        const char* name;
        ScriptedReply reply;
        std::expected<std::vector<CatalogSticker>, QString> expected;
    };
    // The 500 reply carries a valid sticker, which shows that the status alone rejects it. The
    // bare array is valid JSON without a "data" member, so it gives an empty list and not an
    // error.
    const Case cases[] = {
        {"a list of stickers", ScriptedReply::json(200, {{"data", {sticker}}}),
         std::vector<CatalogSticker>{*CatalogSticker::fromJson(sticker)}},
        {"an empty list", ScriptedReply::json(200, {{"data", ordered_json::array()}}), std::vector<CatalogSticker>{}},
        {"an array", ScriptedReply::text(200, "[{\"name\": \"x\", \"jsonData\": \"{}\"}]"), std::vector<CatalogSticker>{}},
        {"a server error", ScriptedReply::json(500, {{"data", {sticker}}}), std::unexpected(QString("Catalog responded 500"))},
        {"not JSON", ScriptedReply::text(200, "<html>"), std::unexpected(QString("Catalog reply is not JSON"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.reply), c.expected);
    }
    // This is the request of the last case; the cases differ only in their replies, so one request
    // stands for them.
    const test::RecordedRequest asked = *m_server.lastRequestTo("/api/template");
    EXPECT_EQ(asked.method, "GET");
    EXPECT_TRUE(asked.query.isEmpty());
    EXPECT_FALSE(asked.header("Authorization"));
    EXPECT_FALSE(asked.header("X-Api-Token"));
}

TEST_F(LabelCatalogApiTest, ACatalogueThatNeverAnswersRunsOutOfTime) {
    // A held reply leaves the request open on the server, so only the client's own time-out can
    // end the call.
    m_server.on("GET", "/api/template", ScriptedReply{.status = 200, .body = "{}", .held = true});
    test::StartedTask<std::expected<std::vector<CatalogSticker>, QString>> call(api().load());
    // The clock is moved only after the request has arrived, so the call is surely waiting for its
    // answer by then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server.heldCount() == 1; }));
    // One millisecond short of the limit, 44,999 of 45,000, the call must still be open; the
    // single step below ends it.
    m_timers.advance(LabelCatalogApi::kTimeout.count() - 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(call.done());
    m_timers.advance(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return call.done(); }));
    EXPECT_FALSE(call.result().has_value());
}

}  // namespace
}  // namespace morvane
