/*
 * Pins down the rules for push payloads and for the routes they open, the latter through
 * pushRouteFromData and stripRouteQuery. Picture addresses and routes are checked with tables, one
 * row per rule or limit, and a trace names the failing row. Merging, tray ids and button labels
 * are checked with single calls. The data maps are built in place and time comes from a fake
 * clock, so results do not depend on when the tests run.
 */
#include "core/push/push_payload.h"

#include <gtest/gtest.h>

#include "core/push/push_routes.h"
#include "tests/support/fake_clock.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// The head is 24 characters and ".jpg" is 4, so a length of 2048 takes 2020 letters between them;
// a length below 28 would leave a negative count.
QString longAddress(int length) {
    const QString head = QStringLiteral("https://cdn.example.com/");
    return head + QString(length - head.size() - 4, u'a') + QStringLiteral(".jpg");
}

TEST(PushPayloadTest, PictureAddressesAreSafeOnlyOverHttpsToPublicHosts) {
    const struct {
        QString address;
        bool safe;
    } cases[] = {
        {"https://cdn.example.com/p/1.jpg", true},
        {"  https://cdn.example.com/p/1.jpg  ", true},
        {"http://cdn.example.com/p/1.jpg", false},
        {"https://user:pw@cdn.example.com/p.jpg", false},
        {"https://10.1.2.3/p.jpg", false},
        {"https://192.168.1.5/p.jpg", false},
        {"https://169.254.0.9/p.jpg", false},
        {"https://172.16.0.1/p.jpg", false},
        {"https://172.31.255.1/p.jpg", false},
        {"https://172.32.0.1/p.jpg", true},
        {"https://127.0.0.1/p.jpg", false},
        {"https://0.0.0.0/p.jpg", false},
        {"https://LOCALHOST/p.jpg", false},
        {"https://printer.local/p.jpg", false},
        {"https://[::1]/p.jpg", false},
        {"https://[::ffff:127.0.0.1]/p.jpg", false},
        {"https://[::ffff:10.0.0.1]/p.jpg", false},
        {"https://[fc00::1]/p.jpg", false},
        {"https://[fd12:3456::1]/p.jpg", false},
        {"https://[fe80::1]/p.jpg", false},
        {"https://[::]/p.jpg", false},
        {"https://[2606:4700::1111]/p.jpg", true},
        {"https://[::ffff:8.8.8.8]/p.jpg", true},
        {"https://cdn.example.com/a/../b.jpg", false},
        {"https:///p.jpg", false},
        {"not a url", false},
        {longAddress(2048), true},
        {longAddress(2049), false},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters so that the two rows of about 2048 characters do not flood a
        // failure message.
        SCOPED_TRACE(c.address.left(60).toStdString());
        EXPECT_EQ(isSafeHttpsImageUrl(c.address), c.safe);
    }
}

TEST(PushPayloadTest, ThePictureIsTheFirstSafeOneAndMergingFillsOnlyBlanks) {
    // An unsafe "image" does not end the search: the http address is passed over and "banner" is
    // still tried.
    EXPECT_EQ(pushImageUrlFromData(Json{{"image", "http://x.example/a.png"}, {"banner", "https://x.example/b.png"}}),
              "https://x.example/b.png");
    EXPECT_EQ(pushImageUrlFromData(Json{{"image_url", "https://10.0.0.1/a.png"}}), std::nullopt);

    // The title is only spaces and so counts as blank, while "nid" is already set and must survive
    // the message id "msg-1".
    const Json merged = mergePushData(
        Json{{"title", "   "}, {"nid", "n-7"}, {"type", "order"}},
        {.title = QStringLiteral(" Order ready "), .body = QStringLiteral("Table 4"),
         .imageUrl = QStringLiteral("https://cdn.example.com/o.png")},
        QStringLiteral("msg-1"));
    // An ordered_json object compares its keys in order. "title" keeps its place when overwritten,
    // and "body" and "image" follow at the end in the order mergePushData sets them, so reordering
    // those steps would fail here.
    EXPECT_EQ(merged, (Json{{"title", "Order ready"}, {"nid", "n-7"}, {"type", "order"}, {"body", "Table 4"},
                            {"image", "https://cdn.example.com/o.png"}}));
    EXPECT_EQ(mergePushData(Json::object(), {}, QStringLiteral("msg-1"))["nid"], "msg-1");
    // An unsafe picture is dropped completely: the result has no "image" key, not an empty one.
    EXPECT_EQ(mergePushData(Json::object(), {.imageUrl = QStringLiteral("http://x.example/o.png")}, std::nullopt),
              Json::object());
}

TEST(PushPayloadTest, TrayIdsAreStableThirtyOneBitNumbersAndLabelsAreCut) {
    test::FakeClock clock{1'773'565'200'123};
    const int id = pushNotificationId(QStringLiteral("n-7"), clock);
    EXPECT_GE(id, 0);
    EXPECT_EQ(pushNotificationId(QStringLiteral("n-7"), clock), id);
    EXPECT_NE(pushNotificationId(QStringLiteral("n-8"), clock), id);
    // An empty key falls back to the clock, so the expected id is worked out from the time given
    // to it above.
    EXPECT_EQ(pushNotificationId({}, clock), static_cast<int>(1'773'565'200'123 & 0x7FFFFFFF));

    EXPECT_EQ(pushCtaLabel(Json{{"button", QString(40, u'x').toStdString()}}), QString(32, u'x'));
    EXPECT_EQ(pushCtaLabel(Json{{"cta", " View "}, {"button", "Other"}}), "View");
    // A JSON number is accepted as a label through its text form.
    EXPECT_EQ(pushCtaLabel(Json{{"action_label", 7}}), "7");
}

TEST(PushRoutesTest, OnlyAllowedRoutesOpenAndTheTypeDecidesOtherwise) {
    // Rows with a refused route and no type expect "/", and rows with a refused route and a type
    // expect that type's screen. This shows that the refusal hands over to the type: "/orders?x=1"
    // with "kot" must give "/kitchen", not "/orders".
    const struct {
        const char* name;
        Json data;
        QString route;
    } cases[] = {
        {"an allowed route", {{"route", "/inventory"}}, "/inventory"},
        {"a bill with a query", {{"route", "/orders/B-9?tab=items"}}, "/orders/B-9"},
        {"a list with a query falls to the type", {{"route", "/orders?x=1"}, {"type", "kot"}}, "/kitchen"},
        {"another settings page", {{"route", "/settings/staff-users"}}, "/"},
        {"the QR orders settings", {{"path", "/settings/qr-orders"}}, "/settings/qr-orders"},
        {"a scheme", {{"deeplink", "morvane://orders"}}, "/"},
        {"dots", {{"route", "/orders/../settings"}}, "/"},
        {"a double slash", {{"route", "//evil.example/x"}}, "/"},
        {"no leading slash", {{"action", "orders"}, {"type", "orders"}}, "/orders"},
        {"an order with its id", {{"type", "order"}, {"order_id", 42}}, "/orders/42"},
        {"a bill id", {{"type", "bill"}, {"bill_id", "b-1"}}, "/orders/b-1"},
        {"an order without ids", {{"type", "order"}}, "/orders"},
        {"upper case", {{"type", "LOW_STOCK"}}, "/products/low-stock"},
        {"the screen key", {{"screen", "Customers"}, {"customer_id", "c-3"}}, "/customers/c-3"},
        {"a staff ring", {{"type", "staff_ring"}}, "/tables"},
        {"a menu order", {{"type", "menu_order"}}, "/settings/qr-orders"},
        {"an alert", {{"type", "alert"}}, "/notifications"},
        {"a preview", {{"route", "/billing/preview/b-2"}}, "/billing/preview/b-2"},
        {"unknown", {{"type", "promo"}}, "/"},
        {"nothing", Json::object(), "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pushRouteFromData(c.data), c.route);
    }
    // A second "?" belongs to the query, so the cut is made at the first one.
    EXPECT_EQ(stripRouteQuery(QStringLiteral("/orders/1?a=b?c")), "/orders/1");
}

}  // namespace
}  // namespace morvane
