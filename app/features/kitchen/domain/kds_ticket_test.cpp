// Kitchen display tickets in JSON, both ways: a round trip keeps every field, and the reader of
// what the second window sends back never fails on missing keys or unknown names.
#include "features/kitchen/domain/kds_ticket.h"

#include <gtest/gtest.h>

#include "features/restaurant/domain/restaurant_json_fields.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

TEST(KdsTicketJson, ARoundTripKeepsEveryFieldInItsOrder) {
    // No real ticket has a session, an order and a bill at once; every field is set away from its
    // default so that one lost on the way shows. The time is beyond 32 bits, and the second line
    // leaves its note and status at their defaults.
    const KdsTicket ticket{.id = "kot:s1:k2", .source = KdsSource::counter, .column = KdsColumn::ready, .hero = "12",
                           .heroLabel = "TOKEN", .place = "Table 5", .detail = "KOT 3 \u00b7 Ravi", .note = "Jain",
                           .createdAtMs = 1'765'000'000'123, .sessionId = "s1", .kotId = "k2", .qrId = 77, .billId = "b9",
                           .lines = {{.id = "l1", .name = "\u0926\u093e\u0932", .qty = "2", .note = "less oil", .status = "ready"},
                                     {.id = "l2", .name = "Roti", .qty = "4"}}};
    const Json json = ticket.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "source", "column", "hero", "heroLabel", "place", "detail", "note",
                                              "createdAtMs", "sessionId", "kotId", "qrId", "billId", "lines"}));
    EXPECT_EQ(json["source"], "counter");
    EXPECT_EQ(json["column"], "ready");
    // Written as a floating-point number, the time could come out in another form.
    EXPECT_TRUE(json["createdAtMs"].is_number_integer());
    EXPECT_EQ(json["lines"][0].dump(), R"({"id":"l1","name":"दाल","qty":"2","note":"less oil","status":"ready"})");
    // The trip goes through the dumped text, as between the two windows, and not just through the
    // object in memory.
    EXPECT_EQ(KdsTicket::fromJson(Json::parse(json.dump())), ticket);
    EXPECT_EQ(KdsTicket{}.toJson()["lines"], Json::array());
}

TEST(KdsTicketJson, ReadsLeniently) {
    struct Case {
        const char* json;
        KdsTicket ticket;
    };
    // Names match by exact case, so "QR" is unknown and reads as `kot`, and "done" is no column
    // and reads as fresh. A number in a text field becomes its text, 17.9 in an integer field
    // loses its fraction, and a null status falls back to "pending" just as a missing one does.
    const Case cases[] = {
        {"{}", {}},
        {R"({"source": "QR", "column": "done"})", {}},
        {R"({"source": "qr", "column": "served", "hero": 42, "place": null})",
         {.source = KdsSource::qr, .column = KdsColumn::served, .hero = "42"}},
        {R"({"qrId": 17.9, "createdAtMs": null})", {.qrId = 17}},
        {R"({"lines": [1, {"id": "a"}, "x", {"qty": 2, "status": null}]})",
         {.lines = {{.id = "a"}, {.qty = "2", .status = "pending"}}}},
        {R"({"lines": {"id": "a"}})", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(KdsTicket::fromJson(Json::parse(c.json)), c.ticket) << c.json;
    // Texts accept numbers, but the integer fields do not accept texts: even "17" is refused.
    for (const char* bad : {R"({"qrId": "17"})", R"({"createdAtMs": true})", R"({"createdAtMs": [1]})"})
        EXPECT_THROW(KdsTicket::fromJson(Json::parse(bad)), RestaurantJsonError) << bad;
}

TEST(KdsTicketJson, KeysAndQuantityTexts) {
    EXPECT_EQ(kdsQrKey(0), "qr:0");
    EXPECT_EQ(kdsQrKey(1234), "qr:1234");
    EXPECT_EQ(kdsBillKey(""), "bill:");
    EXPECT_EQ(kdsBillKey("b-7"), "bill:b-7");
    // 1.23456 is 1234.56 thousandths and rounds to 1235, hence "1.235"; 0.0004 is 0.4 and rounds
    // to nothing, leaving "0". The 10 and 100 check that zeros before the point survive.
    const std::pair<double, const char*> quantities[] = {{2, "2"},       {10, "10"},    {100, "100"},      {1.5, "1.5"},
                                                         {2.25, "2.25"}, {0.125, "0.125"}, {1.23456, "1.235"}, {1.0, "1"},
                                                         {0.0004, "0"},  {0.25, "0.25"}, {3, "3"}};
    for (const auto& [quantity, text] : quantities) EXPECT_EQ(kdsQtyText(quantity), text) << quantity;
}

}  // namespace
}  // namespace morvane
