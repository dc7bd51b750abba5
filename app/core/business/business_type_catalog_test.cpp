/*
 * Runs the catalogue against a scripted server, with the settings box and the timers supplied by
 * the AccountCallTest fixture. A load goes through the fixture's http, and the tests compare both
 * its result and what cachedOrFallback() then reads from the box, so they cover keeping the list
 * as well as fetching it. One test seeds the box through keep(), which writes the JSON text the
 * catalogue reads back; another puts unreadable values there directly. The built-in list is
 * checked last, without a server.
 */
#include "core/business/business_type_catalog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/data/stored_fields.h"
#include "core/utils/json_text.h"
#include "tests/support/account_call_test.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;
using test::ScriptedReply;

// Has to equal the catalogue's own key, otherwise the seeded values would land where
// cachedOrFallback() never looks.
const stowbox::Key kCacheKey("business_types_catalog_v3");

QStringList idsOf(const QList<BusinessTypeOption>& options) {
    QStringList ids;
    for (const BusinessTypeOption& option : options) ids.append(option.id);
    return ids;
}

class BusinessTypeCatalogTest : public test::AccountCallTest {
protected:
    QList<BusinessTypeOption> load() { return finish(BusinessTypeCatalog::load(http)); }

    // Seeds the box without a server call, using toJson() for each entry, so a test can start from
    // a kept list that no load has written.
    void keep(const QList<BusinessTypeOption>& options) {
        Json list = Json::array();
        for (const BusinessTypeOption& option : options) list.push_back(option.toJson());
        database.settings().put(kCacheKey, storedText(writeJsonText(list)));
    }

    // A single entry, so it cannot be mistaken for the built-in list of thirteen.
    const QList<BusinessTypeOption> kKept{
        {QStringLiteral("cafe"), QStringLiteral("Chai & snacks"), {}, QStringLiteral("☕")}};
};

TEST_F(BusinessTypeCatalogTest, ServerListIsReadLenientlyKeptAndOffered) {
    // Seven items go in and three come out. "Grocery" differs in case, "bar" names no type,
    // "hotel" has an empty label and "junk" is not an object. The first cafe passes with its id
    // under "type", and the second stays as a repeat.
    server.on("GET", "/api/business_types",
              ScriptedReply::json(
                  200, {{"ok", true},
                        {"items",
                         {{{"type", "cafe"}, {"label", "  Tea stall "}, {"description", "Quick chai"}},
                          {{"id", "Grocery"}, {"label", "Case differs"}},
                          {{"id", "bar"}, {"label", "No such type"}},
                          {{"id", "hotel"}, {"label", ""}},
                          "junk",
                          {{"id", "retail"}, {"label", "Shop"}, {"desc", "d"}, {"icon", ""}},
                          {{"id", "cafe"}, {"label", "Again"}, {"icon", "☕"}}}}}));

    const QList<BusinessTypeOption> options = load();

    // The first cafe sent no icon and gets the default one, while retail sent an empty icon and
    // keeps it empty. The label "  Tea stall " arrives trimmed.
    const QList<BusinessTypeOption> expected{
        {QStringLiteral("cafe"), QStringLiteral("Tea stall"), QStringLiteral("Quick chai"),
         QStringLiteral("🏬")},
        {QStringLiteral("retail"), QStringLiteral("Shop"), QStringLiteral("d"), QString()},
        {QStringLiteral("cafe"), QStringLiteral("Again"), QString(), QStringLiteral("☕")},
    };
    EXPECT_EQ(options, expected);
    EXPECT_EQ(BusinessTypeCatalog::cachedOrFallback(), expected) << "the list is kept for the next start";
    const test::RecordedRequest sent = server.requests().back();
    EXPECT_EQ(sent.header("Accept"), "application/json");
    // The list is asked for without credentials, as sign-up comes before there is an account.
    EXPECT_EQ(sent.header("Authorization"), std::nullopt);
    EXPECT_EQ(sent.header("X-Api-Token"), std::nullopt);
}

TEST_F(BusinessTypeCatalogTest, WithoutAUsableServerListTheKeptListThenTheBuiltInOneServes) {
    // Each answer spoils one condition. "ok" given as 1 shows that only the boolean true counts,
    // and 201 is refused although its body would be usable.
    const struct {
        const char* name;
        ScriptedReply reply;
    } answers[] = {
        {"no items", ScriptedReply::json(200, {{"ok", true}, {"items", Json::array()}})},
        {"no usable item",
         ScriptedReply::json(200, {{"ok", true}, {"items", {{{"id", "bar"}, {"label", "x"}}}}})},
        {"items not a list", ScriptedReply::json(200, {{"ok", true}, {"items", {{"id", "cafe"}}}})},
        {"ok false",
         ScriptedReply::json(200, {{"ok", false}, {"items", {{{"id", "cafe"}, {"label", "x"}}}}})},
        {"ok as 1", ScriptedReply::json(200, {{"ok", 1}, {"items", {{{"id", "cafe"}, {"label", "x"}}}}})},
        {"another status",
         ScriptedReply::json(201, {{"ok", true}, {"items", {{{"id", "cafe"}, {"label", "x"}}}}})},
        {"server error", ScriptedReply::text(500, "boom")},
        {"not JSON", ScriptedReply::text(200, "<html>")},
    };
    // The round with nothing kept must come first, because keep() fills the box for the rest of
    // the test. An answer that wrongly wrote to the box would also show in the answers after it.
    for (const bool withCache : {false, true}) {
        if (withCache) keep(kKept);
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(answer.name) + (withCache ? ", with a kept list" : ", nothing kept"));
            server.on("GET", "/api/business_types", answer.reply);
            EXPECT_EQ(load(), withCache ? kKept : BusinessTypeCatalog::fallback());
            EXPECT_EQ(BusinessTypeCatalog::cachedOrFallback(),
                      withCache ? kKept : BusinessTypeCatalog::fallback())
                << "the kept list is left as it was";
        }
    }

    server.on("GET", "/api/business_types", ScriptedReply{.held = true});
    test::StartedTask<QList<BusinessTypeOption>> slow(BusinessTypeCatalog::load(http));
    // The request must have reached the server before the clock is moved, so that its timeout is
    // already running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
    timers.advance(9'999);
    EXPECT_EQ(timers.pendingCount(), 1) << "the catalogue waits ten seconds";
    // 9,999 ms leave the timer pending and one more makes 10,000, which ends the wait. The result
    // is the list kept in the second round above.
    timers.advance(1);
    EXPECT_EQ(slow.result(), kKept);
}

TEST_F(BusinessTypeCatalogTest, UnreadableKeptListCountsAsEmpty) {
    // Three kinds of damage: text that is not JSON, JSON that is an object and not a list, and a
    // number where text belongs.
    for (const stowbox::Value& stored :
         {stowbox::Value(storedText(QStringLiteral("not json"))),
          stowbox::Value(storedText(QStringLiteral("{\"id\":\"cafe\"}"))), stowbox::Value(7)}) {
        database.settings().put(kCacheKey, stored);
        EXPECT_EQ(BusinessTypeCatalog::cachedOrFallback(), BusinessTypeCatalog::fallback());
    }
}

TEST(BusinessTypeCatalogFallback, OffersAllThirteenTypesInTheirOrder) {
    const QList<BusinessTypeOption> fallback = BusinessTypeCatalog::fallback();
    EXPECT_EQ(idsOf(fallback),
              QString("grocery clothing restaurant cafe hotel bakery retail electronics cosmetics "
                      "hardware pharmacy general custom")
                  .split(u' '));
    // The escape is the variation selector that asks for the emoji form; it is part of the string,
    // so the comparison fails without it.
    EXPECT_EQ(fallback[2].icon, QStringLiteral("🍽\uFE0F"));
    EXPECT_EQ(fallback[12].icon, QStringLiteral("⚙\uFE0F"));
    EXPECT_EQ(BusinessTypeCatalog::parseItems([&] {
                  Json list = Json::array();
                  for (const BusinessTypeOption& option : fallback) list.push_back(option.toJson());
                  return list;
              }()),
              fallback)
        << "every built-in entry survives its own cache";
}

}  // namespace
}  // namespace morvane
