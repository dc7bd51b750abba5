// Guest orders as the back office sends them: every key with its defaults and camelCase twin,
// the built sentence, order times and labels, grouping by visit and the choice of what to say.
#include "features/restaurant/domain/qr_order.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/fixed_time_zone.h"
#include "features/restaurant/domain/restaurant_json_fields.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// Without a time given, the order's sort key is its id, and session 0 makes it a lone order.
QrOrder order(std::int64_t id, QString status = QStringLiteral("new"), std::int64_t session = 0,
              QString createdAt = {}) {
    return QrOrder{.id = id, .status = std::move(status), .createdAt = std::move(createdAt), .sessionId = session};
}

// Reduces orders to their ids, so a comparison checks both the choice and the sequence.
QList<std::int64_t> idsOf(const QList<QrOrder>& orders) {
    QList<std::int64_t> ids;
    for (const QrOrder& o : orders) ids.append(o.id);
    return ids;
}

TEST(QrOrderRecord, AnIdAloneGivesTheDefaultsAndABuiltPhrase) {
    // A fractional id is cut toward zero, not rounded to 8.
    const QrOrder bare = QrOrder::fromJson(Json{{"id", 7.9}});
    EXPECT_EQ(bare.id, 7);
    EXPECT_EQ(bare.status, "new");
    EXPECT_TRUE(bare.items.isEmpty());
    EXPECT_EQ(bare.total, 0);
    EXPECT_FALSE(bare.paid);
    EXPECT_TRUE(bare.isOpen());
    // With no name and no table, both sentences are left out entirely, with no stray blank or full
    // stop.
    EXPECT_EQ(bare.phrase, "New order. 0 items. 0 rupees.");
}

TEST(QrOrderRecord, EveryKeyIsReadInEitherSpelling) {
    // The values mix types on purpose: numbers under text keys, a fractional quantity, a bare 5
    // among the items that has to be skipped, and the three accepted forms of a set flag, "1", 1
    // and true.
    const Json snake = {{"id", 12},           {"order_no", 305},         {"customer_name", "Asha"},
                        {"customer_mobile", "98450"}, {"table_label", "T5"}, {"note", "less oil"},
                        {"items", Json::array({{{"id", 4}, {"name", "Dosa"}, {"qty", 2.7}, {"price", 40}}, 5,
                                               {{"name", "Tea"}, {"qty", 1}, {"price", 15}, {"amount", 12}}})},
                        {"total", 92.5},      {"status", "accepted"},    {"paid", "1"},
                        {"created_at", "2024-03-05 19:05:00"},          {"body", "b"},
                        {"session_id", 3},    {"session_no", "V-3"},     {"session_status", "CLOSED"},
                        {"bill_requested", 1}, {"session_customer_name", "A"},
                        {"session_customer_mobile", "9"},               {"guest_mismatch", true},
                        {"unknown", "ignored"}};
    // The second input is derived from the first, so a key added above is tested in both spellings
    // without further work.
    Json camel;
    for (const auto& [key, value] : snake.items()) {
        QString name = QString::fromStdString(key);
        // Each pass replaces an underscore and the letter after it with that letter in upper case:
        // "session_customer_name" becomes "sessionCustomer_name", then "sessionCustomerName".
        for (qsizetype at = name.indexOf(u'_'); at >= 0; at = name.indexOf(u'_'))
            name.replace(at, 2, name.mid(at + 1, 1).toUpper());
        camel[name.toStdString()] = value;
    }
    for (const Json& json : {snake, camel}) {
        SCOPED_TRACE(json.dump());
        const QrOrder read = QrOrder::fromJson(json);
        // The dosa's amount is worked out as 2 × 40 = 80, while the tea keeps the 12 it was sent
        // with instead of 1 × 15. The phrase counts 2 + 1 = 3 items.
        const QrOrder expected{.id = 12, .orderNo = "305", .customerName = "Asha", .customerMobile = "98450",
                               .tableLabel = "T5", .note = "less oil",
                               .items = {{.id = "4", .name = "Dosa", .qty = 2, .price = 40, .amount = 80},
                                         {.id = "", .name = "Tea", .qty = 1, .price = 15, .amount = 12}},
                               .total = 92.5, .status = "accepted", .paid = true,
                               .createdAt = "2024-03-05 19:05:00",
                               .phrase = "New order. Asha. 3 items. 92.50 rupees. Table 5.", .body = "b",
                               .sessionId = 3, .sessionNo = "V-3", .sessionStatus = "CLOSED",
                               .billRequested = true, .sessionCustomerName = "A", .sessionCustomerMobile = "9",
                               .guestMismatch = true};
        EXPECT_EQ(read, expected);
    }
}

TEST(QrOrderRecord, FlagsPhrasesAndCountsReadAsTheServerMeansThem) {
    // The key is given alone, which also shows that an order reads without an id.
    for (const Json& yes : {Json(true), Json(1), Json("1")}) EXPECT_TRUE(QrOrder::fromJson({{"paid", yes}}).paid) << yes;
    // The words "true" and "yes" and the number 2 do not set a flag.
    for (const Json& no : {Json("true"), Json("yes"), Json(2), Json(nullptr), Json(false)})
        EXPECT_FALSE(QrOrder::fromJson({{"paid", no}}).paid) << no;

    // A phrase of blanks is replaced by the built sentence, but one with words keeps even its
    // outer blanks.
    EXPECT_EQ(QrOrder::fromJson({{"phrase", "   "}, {"total", 80}}).phrase, "New order. 0 items. 80 rupees.");
    EXPECT_EQ(QrOrder::fromJson({{"phrase", "  Say this  "}}).phrase, "  Say this  ");

    const Json threeTeas = Json::array({{{"qty", 1}}, {{"qty", 1}}, {{"qty", 1}}});
    // The sent count of 2 stands against three teas; without it, the next check falls back to the
    // sum of the quantities.
    EXPECT_EQ(QrOrder::fromJson({{"items", threeTeas}, {"item_count", 2}}).phrase, "New order. 2 items. 0 rupees.");
    EXPECT_EQ(QrOrder::fromJson({{"items", threeTeas}}).phrase, "New order. 3 items. 0 rupees.");
    // A null status takes the default, and an "items" value that is no array gives an order
    // without items instead of an error.
    EXPECT_EQ(QrOrder::fromJson({{"status", nullptr}, {"items", "not a list"}}).status, "new");

    for (const char* open : {"new", "accepted"}) EXPECT_TRUE(order(1, open).isOpen()) << open;
    // Case, blanks and an empty text all matter, as the status is compared exactly.
    for (const char* closed : {"done", "rejected", "New", " new", ""}) EXPECT_FALSE(order(1, closed).isOpen()) << closed;
}

TEST(QrOrderRecord, ANonNumberInANumberKeyMakesTheOrderUnreadable) {
    // A number sent as text is refused even when its digits would read, unlike text keys, which do
    // accept numbers. The bad quantity, price and amount sit inside items, so these cases also
    // show that a line's error reaches the order. The last case is no object at all.
    for (const Json& bad : {Json{{"id", "7"}}, Json{{"total", "240"}}, Json{{"session_id", true}},
                            Json{{"item_count", "2"}}, Json{{"items", Json::array({{{"qty", "1"}}})}},
                            Json{{"items", Json::array({{{"price", "x"}}})}},
                            Json{{"items", Json::array({{{"amount", Json::array()}}})}}, Json::array()})
        EXPECT_THROW(QrOrder::fromJson(bad), RestaurantJsonError) << bad;
}

// 3e9 wrapped to a negative quantity, and 1e308 × 2 came to an infinite line amount.
TEST(QrOrderRecord, ALineBeyondWhatItsNumbersHoldMakesTheOrderUnreadable) {
    // 3000000000 is tried as a floating-point and as an integer value, since JSON keeps the two
    // apart, and once below the lower limit. In the last case both factors fit and only their
    // product, 2e308, passes the largest double.
    for (const Json& line : {Json{{"qty", 3e9}}, Json{{"qty", 3'000'000'000LL}}, Json{{"qty", -3e9}},
                             Json{{"qty", 2}, {"price", 1e308}}})
        EXPECT_THROW(QrOrder::fromJson(Json{{"id", 1}, {"items", Json::array({line})}}), RestaurantJsonError) << line;
    // The limit itself is still accepted, so the range check must not shut out the largest int.
    const QrOrder largest = QrOrder::fromJson(Json{{"id", 1}, {"items", Json::array({{{"qty", 2'147'483'647}}})}});
    EXPECT_EQ(largest.items.at(0).qty, 2'147'483'647);
}

TEST(QrOrderTexts, PhraseTable) {
    struct Case {
        std::int64_t count;
        QString name, table;
        double total;
        QString phrase;
    };
    // The rows cover the singular for a count of 1, trimmed names and labels, a negative count
    // spoken as 0, an amount within the 0.001 tolerance and a negative amount with decimals.
    // "Patio" stays as it is, while "5" and "T12" get the word "Table".
    const QList<Case> cases = {
        {3, "G", "5", 240, "New order. G. 3 items. 240 rupees. Table 5."},
        {1, "", "", 80.25, "New order. 1 item. 80.25 rupees."},
        {2, "  Ravi ", " T12 ", 99.5, "New order. Ravi. 2 items. 99.50 rupees. Table 12."},
        {-4, "", "Patio", 100.0004, "New order. 0 items. 100 rupees. Patio."},
        {1, "", "", -2.5, "New order. 1 item. -2.50 rupees."},
    };
    for (const Case& c : cases) EXPECT_EQ(qrOrderPhrase(c.count, c.name, c.table, c.total), c.phrase);
}

TEST(QrOrderTexts, TimesAndLabelsInLocalTime) {
    // The expected values need a local time five and a half hours ahead of UTC, so the zone is set
    // before the first conversion.
    const test::FixedTimeZone zone;
    EXPECT_EQ(qrOrderDateTime("2024-03-05 19:05:00"), qrOrderDateTime("2024-03-05T19:05:00"));
    // 13:35 UTC plus 5:30 is 19:05, so the text with a zone and the one without name the same
    // instant.
    EXPECT_EQ(qrOrderDateTime("2024-03-05T13:35:00Z"), qrOrderDateTime("2024-03-05T19:05:00"));
    // "2024-13-40" has the shape of a date but no such month or day.
    for (const QString bad : {"", "   ", "soon", "2024-13-40"}) EXPECT_FALSE(qrOrderDateTime(bad)) << bad.toStdString();

    struct Case {
        QString text, label;
    };
    // Midnight and noon both show 12, told apart by AM and PM. Milliseconds are accepted but not
    // shown, and 00:30 at offset zero moves to 6:00 AM local time.
    const QList<Case> cases = {
        {"2024-03-05T19:05:00", "05 Mar 2024, 7:05 PM"},
        {"2024-12-31 00:00", "31 Dec 2024, 12:00 AM"},
        {"2024-01-01T12:00:00", "01 Jan 2024, 12:00 PM"},
        {"2024-07-09T13:07:00.250", "09 Jul 2024, 1:07 PM"},
        {"2024-07-09T00:30:00+00:00", "09 Jul 2024, 6:00 AM"},
        {"yesterday", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(qrOrderWhenLabel(c.text), c.label) << c.text.toStdString();
    // A time that does not read leaves the id as the sort key.
    EXPECT_EQ(qrOrderSortKey(order(42, "new", 0, "nope")), 42);
}

TEST(QrOrderChoices, GroupsGatherAVisitNewestFirst) {
    // The visit's orders are not next to each other and come oldest first, so they have to be both
    // gathered and turned round. The visit ranks by its 11:00 order, behind the lone one of 12:00.
    const QList<QrOrder> orders = {order(1, "new", 4, "2024-03-05T10:00:00Z"), order(2, "new", 0, "2024-03-05T12:00:00Z"),
                                   order(3, "new", 4, "2024-03-05T11:00:00Z"), order(4, "new", 0)};
    const QList<QrOrderGroup> groups = groupQrOrders(orders);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].sessionId, 0);
    EXPECT_EQ(idsOf(groups[0].orders), (QList<std::int64_t>{2}));
    EXPECT_EQ(groups[1].sessionId, 4);
    EXPECT_EQ(idsOf(groups[1].orders), (QList<std::int64_t>{3, 1}));
    EXPECT_EQ(idsOf(groups[2].orders), (QList<std::int64_t>{4}));  // no time: its id sorts it oldest
}

TEST(QrOrderChoices, WhatIsSaidAndWhatIsOnlyMarked) {
    QList<QrOrder> orders;
    // The ids are shuffled, so the ascending results below can only come from sorting.
    for (std::int64_t id : {5, 2, 4, 1, 3}) orders.append(order(id));
    // This order shows where the status counts: it is left out when no mark is known, yet listed
    // when its id is above the mark.
    orders.append(order(6, "done"));
    struct Case {
        QSet<std::int64_t> said;
        std::optional<std::int64_t> seen;
        QList<std::int64_t> announced;
    };
    // In the second row 5 is removed before the three highest are taken, so 2 moves up. In the
    // fifth a mark of 0 is a known mark, so the limit of three does not apply and four orders are
    // said.
    const QList<Case> cases = {
        {{}, std::nullopt, {3, 4, 5}},
        {{5}, std::nullopt, {2, 3, 4}},
        {{}, 4, {5, 6}},
        {{6}, 4, {5}},
        {{1, 2}, 0, {3, 4, 5, 6}},
        {{}, 6, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(idsOf(qrOrdersToAnnounce(orders, c.said, c.seen)), c.announced);

    // Both calls get the same input and choose the same orders, 5 and 6, so the first-poll flag
    // alone decides which list they land in.
    const QrOrderOpenSpeech first = qrOrderOpenSpeech(true, orders, {}, 4);
    EXPECT_TRUE(first.toAnnounce.isEmpty());
    EXPECT_EQ(idsOf(first.toMark), (QList<std::int64_t>{5, 6}));
    const QrOrderOpenSpeech later = qrOrderOpenSpeech(false, orders, {}, 4);
    EXPECT_EQ(idsOf(later.toAnnounce), (QList<std::int64_t>{5, 6}));
    EXPECT_TRUE(later.toMark.isEmpty());
}

}  // namespace
}  // namespace morvane
