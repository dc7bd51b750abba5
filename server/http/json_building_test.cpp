#include "server/http/json_building.h"

#include <gtest/gtest.h>

#include <string>

namespace morvane::server {
namespace {

// Each text reads as the library's own reader reads it: the same values, members in the same order.
TEST(ParsedJson, ReadsEveryTextAsTheLibrarysReaderDoes) {
    const char* const texts[] = {
        R"({})",
        R"([])",
        R"(null)",
        R"("a bill")",
        R"(-12.5e3)",
        R"({"z": 1, "a": 2, "m": {"y": [1, 2, {"b": true, "a": null}], "x": "नमस्ते"}})",
        R"({"items": [{"qty": 2, "rate": 49.5}, {"qty": 1, "rate": 120}], "total": 219, "id": "B-1", "paid": [], "note": {}})",
        R"({"a": 1, "b": 2, "a": 3})",  // a later duplicate replaces the earlier, in its place
        R"([[[]], [{}], 18446744073709551615, -9223372036854775808, 0.1])",
        R"({"quote": "\"\\\/\b\f\n\r\t\u20B9"})",
        " \n {\"spaced\" : [ 1 , 2 ] } \t",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Json expected = Json::parse(text);
        const Json read = parsedJson(text);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(read.dump(), expected.dump());  // the order of members too
        EXPECT_EQ(read.type(), expected.type());
    }
}

TEST(ParsedJson, DiscardsWhatIsNotJson) {
    const char* const texts[] = {"", "{", "[1, 2", R"({"a": })", R"({"a": 1,})", "nul", "{} {}", R"({"a": 1} x)", "1e999", "'a'"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(parsedJson(text).is_discarded());
        EXPECT_TRUE(Json::parse(text, nullptr, false).is_discarded());
    }
}

TEST(ParsedJson, LeavesRoomAtTheTopForTheMembersToAdd) {
    for (const std::size_t toAdd : {0U, 1U, 6U}) {
        SCOPED_TRACE(toAdd);
        Json bill = parsedJson(R"({"items": [{"qty": 2}], "total": 98, "mode": {"upi": 98}})", toAdd);
        const Json* items = &bill["items"];
        const Json* mode = &bill["mode"];
        for (std::size_t i = 0; i < toAdd; ++i) bill["added_" + std::to_string(i)] = i;
        // Nothing read was moved or copied to make room for what was added.
        EXPECT_EQ(&bill["items"], items);
        EXPECT_EQ(&bill["mode"], mode);
        EXPECT_EQ(bill.size(), 3 + toAdd);
        EXPECT_EQ(bill["mode"].dump(), R"({"upi":98})");
    }
}

TEST(MakeRoomFor, KeepsTheMembersAndTheirOrder) {
    Json object = parsedJson(R"({"events": [{"id": "B-1"}, {"id": "B-2"}], "next_cursor": 7})");
    makeRoomFor(object, 6);
    const Json* events = &object["events"];
    EXPECT_EQ(object.dump(), R"({"events":[{"id":"B-1"},{"id":"B-2"}],"next_cursor":7})");
    object["label_templates"] = Json::array();
    object["peer_devices"] = Json::array();
    // With room made, members added after keep those before in place: nothing was copied.
    EXPECT_EQ(&object["events"], events);
    Json text = "not an object";
    makeRoomFor(text, 3);
    EXPECT_EQ(text, "not an object");
}

}  // namespace
}  // namespace morvane::server
