/*
 * Checks what the push service decides, using a fake desktop notifier, a fake clock, a scripted
 * server and a real settings box. Tests build the service with make, feed it orders, push messages
 * or clicks, and then read the toasts the fake recorded, the inbox and the server's requests. The
 * fixture's switches are read at the moment of each call, so a test may change them after the
 * service is built. The last test takes the picture helpers alone.
 */
#include "core/push/push_notification_service.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "core/auth/auth_api.h"
#include "core/data/stowbox_database.h"
#include "core/push/push_pictures.h"
#include "core/utils/json_text.h"
#include "tests/support/account_call_test.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_desktop_notifier.h"
#include "tests/support/logged_messages.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;
using test::ScriptedReply;

// Encodes a real picture, so both the check of the bytes and the later decoding with QImage have
// something true to work on.
QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PushNotificationServiceTest : public test::AccountCallTest {
protected:
    // A second call destroys the service made before it, and the reference returned earlier must
    // not be used after that. The lambdas capture the fixture and not its values, which is why
    // later changes to announceOn, apiToken or picture take effect.
    PushNotificationService& make(DeviceTokenSource deviceToken = {}) {
        service.emplace(PushNotificationService::Dependencies{
            .notifier = notifier,
            .inbox = inbox,
            .clock = clock,
            .settings = StowboxDatabase::settingsBoxIfOpen,
            .orderAlertsOn = [this] { return announceOn; },
            .apiToken = [this] { return apiToken; },
            .registerToken = [this](QString pushToken, QString token) {
                // Goes through the real AuthApi to the scripted server, so tests can check the
                // request as it was sent.
                return AuthApi(http).registerFcmToken(std::move(pushToken), std::move(token));
            },
            .getImage = [this](QString address) -> QCoro::Task<ImageReply> {
                // Records the address, which lets a test see what was fetched and how often.
                fetched << address;
                co_return picture;
            },
            .deviceToken = std::move(deviceToken)});
        return *service;
    }
    void setSetting(const char* key, stowbox::Value value) {
        StowboxDatabase::settingsBox().put(stowbox::Key(key), std::move(value));
    }

    test::FakeClock clock{1'773'565'200'000};
    test::FakeDesktopNotifier notifier;
    NotificationInbox inbox{StowboxDatabase::settingsBoxIfOpen, clock};
    bool announceOn = false;
    QString apiToken = QStringLiteral("tok-1");
    // A reply that passes the picture check, so a message with an image runs through the download
    // and both cuts.
    ImageReply picture{.status = 200, .contentType = "image/png", .body = png(800, 300)};
    QStringList fetched;
    // Declared last, so it is destroyed before the notifier, the inbox and the clock it borrows.
    std::optional<PushNotificationService> service;
};

TEST_F(PushNotificationServiceTest, QrOrderToastsAreSilentLongAndInTheirOwnRange) {
    PushNotificationService& push = make();
    // 100000 leaves 0 and so gets the first id of the range. -100001 leaves -1; adding 100000
    // gives 99999, which is the last id, 799999.
    const struct {
        qint64 orderId;
        int trayId;
    } cases[] = {{7, 700'007}, {100'000, 700'000}, {200'042, 700'042}, {-1, 799'999}, {-100'001, 799'999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orderId);
        EXPECT_EQ(PushNotificationService::qrOrderTrayId(c.orderId), c.trayId);
    }
    finish(push.showQrOrder(42, QStringLiteral("Order #42"), QStringLiteral("2 x Tea"), QStringLiteral("/settings/qr-orders")));
    ASSERT_EQ(notifier.shown.size(), 1);
    const DesktopToast& toast = notifier.shown.front();
    EXPECT_EQ(toast.trayId, 700'042);
    EXPECT_EQ(toast.title, "Order #42");
    EXPECT_EQ(toast.body, "2 x Tea");
    EXPECT_EQ(toast.payload, "/settings/qr-orders");
    EXPECT_TRUE(toast.silent);
    EXPECT_TRUE(toast.longDuration);

    // Puts toasts directly into the fake: both ends of the QR range and the ids next to them.
    // Together with 700042 from above, the two ends must go and the two neighbours stay.
    for (const int id : {699'999, 800'000, 700'000, 799'999}) notifier.active[id] = {.trayId = id};
    finish(push.clearQrTray());
    EXPECT_EQ(notifier.activeTrayIds(), (QList<int>{699'999, 800'000}));
}

TEST_F(PushNotificationServiceTest, WithoutADesktopServiceNothingShowsAndTheNextCallTriesAgain) {
    // Makes the fake's initialise fail until the flag is cleared again below.
    notifier.unavailable = true;
    PushNotificationService& push = make();
    {
        const test::LoggedMessages logged;
        finish(push.init());
        finish(push.showQrOrder(1, QStringLiteral("Order"), {}, QStringLiteral("/")));
        // Said once, in the shop's words, however often it is tried.
        EXPECT_EQ(logged.lines(),
                  QStringList{"Desktop notifications are off: this desktop has no notification service to show them."});
    }
    EXPECT_FALSE(push.localReady());
    EXPECT_TRUE(notifier.shown.isEmpty());
    // One attempt by init and one by showQrOrder, though the log has a single line.
    EXPECT_EQ(notifier.initialiseCalls, 2);
    notifier.unavailable = false;
    finish(push.showQrOrder(1, QStringLiteral("Order"), {}, QStringLiteral("/")));
    EXPECT_TRUE(push.localReady());
    EXPECT_EQ(notifier.shown.size(), 1);
    finish(push.clearTray());
    // The third attempt, made by showQrOrder, succeeded; clearTray found the service ready and
    // made no fourth.
    EXPECT_EQ(notifier.initialiseCalls, 3);  // once ready it stays ready
}

TEST_F(PushNotificationServiceTest, AClickOpensItsRouteOrWaitsForTheRouterOnce) {
    PushNotificationService& push = make();
    finish(push.showQrOrder(5, QStringLiteral("Order"), {}, QStringLiteral("/settings/qr-orders")));
    // 700005 is the tray id of order 5. No opener is set yet, so the route is kept, and the second
    // take below finds nothing.
    notifier.click(700'005);
    EXPECT_EQ(push.takePendingRoute(), "/settings/qr-orders");
    EXPECT_EQ(push.takePendingRoute(), std::nullopt);

    QStringList opened;
    push.setRouteOpener([&opened](const QString& route) { opened << route; });
    // Covers both payload forms. Note the difference between a refused route inside push data,
    // which ends at "/", and a payload that is no route at all, which gives none.
    const struct {
        const char* name;
        QString payload;
        std::optional<QString> route;
    } payloads[] = {
        {"a route", "/orders", "/orders"},
        {"push data", R"({"type":"order","order_id":9})", "/orders/9"},
        {"push data with an unsafe route", R"({"route":"/settings/devices"})", "/"},
        {"a JSON list", R"(["/orders"])", std::nullopt},
        {"text without a slash", "orders", std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const auto& p : payloads) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(PushNotificationService::routeFromPayload(p.payload), p.route);
    }
    // An empty action id is treated as a click on the toast. The "clear" that follows carries a
    // route as well, which must not turn up in `opened`.
    push.onTrayAction({.actionId = {}, .payload = QStringLiteral("/orders")});
    push.onTrayAction({.actionId = QStringLiteral("clear"), .payload = QStringLiteral("/kitchen")});
    EXPECT_EQ(opened, (QStringList{"/orders"}));

    inbox.addPush(QStringLiteral("Low stock"), {}, QStringLiteral("s1"), {});
    push.onTrayAction({.actionId = QStringLiteral("clear_all"), .payload = {}});
    // "clear_all" starts the emptying of the tray without waiting for it, so the tray is waited
    // for here, while the inbox was emptied within the call.
    EXPECT_TRUE(QTest::qWaitFor([this] { return notifier.active.empty(); }));
    EXPECT_TRUE(inbox.items().isEmpty());

    // A router that cannot go keeps the route for later.
    push.setRouteOpener([](const QString&) { throw std::runtime_error("not yet"); });
    // The opener's exception is caught inside the service and doesn't reach this test.
    push.onTrayAction({.actionId = {}, .payload = QStringLiteral("/kitchen")});
    EXPECT_EQ(push.takePendingRoute(), "/kitchen");
}

TEST_F(PushNotificationServiceTest, PushMessagesAreFilteredShownOnceAndKept) {
    PushNotificationService& push = make();
    const auto message = [](Json data, std::optional<PushNotificationPart> part = std::nullopt,
                            std::optional<QString> id = std::nullopt) {
        return PushMessage{.data = std::move(data), .notification = std::move(part), .messageId = std::move(id)};
    };
    for (const char* type : {"sync", "SOUND_BOX", "print_relay"})
        finish(push.onPushMessage(message({{"type", type}, {"title", "x"}})));
    // Dropped because announceOn is still false, not because of its type.
    finish(push.onPushMessage(message({{"type", "qr_order"}, {"title", "New order"}})));
    EXPECT_TRUE(notifier.shown.isEmpty());
    // A notification part without a safe picture is the messaging client's to show, not ours.
    finish(push.onPushMessage(message({{"type", "promo"}}, PushNotificationPart{.title = QStringLiteral("Sale")})));
    EXPECT_TRUE(notifier.shown.isEmpty());

    // Passes in spite of its notification part because the data holds an https picture. The title
    // in the data wins over the part's and is trimmed, and the text comes from "message" as there
    // is no "body".
    finish(push.onPushMessage(message({{"nid", "n-1"}, {"type", "order"}, {"order_id", 12}, {"title", " Bill paid "},
                                       {"message", "Table 4"}, {"image", "https://cdn.example.com/b.png"}},
                                      PushNotificationPart{.title = QStringLiteral("ignored")})));
    ASSERT_EQ(notifier.shown.size(), 1);
    EXPECT_EQ(notifier.shown[0].title, "Bill paid");
    EXPECT_EQ(notifier.shown[0].body, "Table 4");
    EXPECT_FALSE(notifier.shown[0].silent);
    // The same id and the same clock have to give the same tray id when the function is called
    // directly.
    EXPECT_EQ(notifier.shown[0].trayId, pushNotificationId(QStringLiteral("n-1"), clock));
    EXPECT_EQ(readJsonText(notifier.shown[0].payload)->value("order_id", 0), 12);
    EXPECT_EQ(fetched, (QStringList{"https://cdn.example.com/b.png"}));
    ASSERT_EQ(inbox.items().size(), 1);
    EXPECT_EQ(inbox.items()[0].id, "n-1");
    // The notice's route is worked out from the order's type and id, as the data names no route.
    EXPECT_EQ(inbox.items()[0].route, "/orders/12");

    // The same id again shows nothing; after 40 other ids it shows once more.
    finish(push.onPushMessage(message({{"nid", "n-1"}, {"title", "again"}})));
    EXPECT_EQ(notifier.shown.size(), 1);
    // After 39 other ids the list is full with "n-1" still the oldest; the 40th pushes it out. The
    // refused repeat above did not move it to the back.
    for (int n = 0; n < PushNotificationService::kRecentIds; ++n)
        finish(push.onPushMessage(message({{"nid", QString::number(100 + n).toStdString()}, {"title", "t"}})));
    finish(push.onPushMessage(message({{"nid", "n-1"}, {"title", "again"}})));
    // One toast from the first message, 40 from the loop and one from "n-1" shown again.
    EXPECT_EQ(notifier.shown.size(), 2 + PushNotificationService::kRecentIds);

    // Blank texts show nothing; without a title key "Morvane" is the title.
    finish(push.onPushMessage(message({{"title", "  "}, {"body", " "}})));
    finish(push.onPushMessage(message({{"body", "Hello"}}, std::nullopt, QStringLiteral("m-9"))));
    EXPECT_EQ(notifier.shown.back().title, "Morvane");
    // Without a "nid" the message id serves as the notice's id.
    EXPECT_EQ(inbox.items().front().id, "m-9");

    setSetting(PushNotificationService::kUserEnabledKey, stowbox::Value(false));
    const qsizetype before = notifier.shown.size();
    finish(push.onPushMessage(message({{"nid", "off-1"}, {"title", "Muted"}})));
    EXPECT_EQ(notifier.shown.size(), before);
    // The user's switch is tested before anything is kept, so a muted message leaves no notice
    // either.
    EXPECT_NE(inbox.items().front().id, "off-1");
}

TEST_F(PushNotificationServiceTest, OrderAlertsFollowTheAnnounceSwitchAndTakeTheirIds) {
    PushNotificationService& push = make();
    // Set after make, which works because the service asks for the switch at every message.
    announceOn = true;
    finish(push.onPushMessage({.data = {{"type", "qr_order"}, {"order_id", "123456"}, {"phrase", "Two teas"}}}));
    finish(push.onPushMessage({.data = {{"type", "staff_ring"}, {"title", "Table 3 calls"}}}));
    finish(push.onPushMessage({.data = {{"type", "qr_order"}, {"title", "x"}, {"route", "/kitchen"}}}));
    finish(push.onPushMessage({.data = {{"type", "qr_order"}, {"title", "x"}, {"route", "/settings/devices"}}}));
    ASSERT_EQ(notifier.shown.size(), 4);
    // 123456 mod 100000 is 23456, added to 700000. The order id arrives as text and is read as a
    // number.
    EXPECT_EQ(notifier.shown[0].trayId, 723'456);
    EXPECT_EQ(notifier.shown[0].title, "New order");
    EXPECT_EQ(notifier.shown[0].body, "Two teas");
    EXPECT_EQ(notifier.shown[0].payload, "/settings/qr-orders");
    // A staff ring carries no order id, so its tray id comes from the hash: 710000 plus a value
    // from 0 to 79999.
    EXPECT_GE(notifier.shown[1].trayId, 710'000);
    EXPECT_LT(notifier.shown[1].trayId, 790'000);
    EXPECT_EQ(notifier.shown[1].payload, "/tables");
    EXPECT_EQ(notifier.shown[2].payload, "/kitchen");
    // "/settings/devices" begins with a slash but fails the route check, so the fallback for an
    // order applies.
    EXPECT_EQ(notifier.shown[3].payload, "/settings/qr-orders");
    EXPECT_TRUE(inbox.items().isEmpty());  // alerts keep no notice
    // Two alerts with the same texts share an id, which makes a repeat replace its toast instead
    // of adding one.
    EXPECT_EQ(PushNotificationService::orderAlertId({{"nid", "a"}, {"title", "b"}}),
              PushNotificationService::orderAlertId({{"nid", "a"}, {"title", "b"}}));
}

TEST_F(PushNotificationServiceTest, TheDeviceTokenGoesUpOnlyWhereMessagingIsOn) {
    // This desktop: no messaging client, so nothing is asked or sent.
    PushNotificationService& desktop = make();
    finish(desktop.init());
    finish(desktop.syncToken());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(desktop.notificationsEnabled());

    // This destroys the service that `desktop` refers to, so `desktop` isn't touched from here on.
    // The new one has a token source, which is what turns messaging on.
    PushNotificationService& phone = make([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("fcm-1"); });
    finish(phone.syncToken());  // not initialised yet
    EXPECT_TRUE(server.requests().isEmpty());
    finish(phone.init());
    server.on("POST", "/api/fcm_register", ScriptedReply::json(401, {{"ok", false}}));
    // The server refuses, so nothing is stored and the next sync sends the same token again.
    finish(phone.syncToken());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(StowboxDatabase::settingsBox().get(stowbox::Key(PushNotificationService::kTokenKey)));
    server.on("POST", "/api/fcm_register", ScriptedReply::json(200, {{"ok", true}}));
    finish(phone.syncToken());
    // The refused upload and the accepted one; the count must still be two at the end of the test.
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().back().json(), (Json{{"fcm_token", "fcm-1"}}));
    EXPECT_EQ(StowboxDatabase::settingsBox().get(stowbox::Key(PushNotificationService::kTokenKey))->as<std::string>(),
              "fcm-1");
    // The token the server has already makes no call; nor does a signed-out device.
    finish(phone.uploadToken(QStringLiteral("fcm-1")));
    // "fcm-2" differs from the stored token, so the empty API token is the one thing that stops
    // this upload.
    apiToken.clear();
    finish(phone.uploadToken(QStringLiteral("fcm-2")));
    EXPECT_EQ(server.requests().size(), 2);
}

TEST(PushPicturesTest, OnlyPicturesOfASaneSizeAreKeptAndCutToTheirShapes) {
    const QByteArray wide = png(900, 300);
    // Each refused case breaks one rule at a time. The body of 31 bytes still begins as a PNG, and
    // the oversized one is a valid picture followed by zeros, so their size alone refuses them. A
    // missing content type and one in mixed case are both accepted. The webp header is given with
    // its length of 16 because the zero bytes in it would otherwise end the text early.
    const struct {
        const char* name;
        int status;
        QByteArray type;
        QByteArray body;
        bool kept;
    } cases[] = {
        {"a png", 200, "image/png", wide, true},
        {"no content type", 204, "", wide, true},
        {"octet stream", 200, "Application/Octet-Stream", wide, true},
        {"html", 200, "text/html", wide, false},
        {"not found", 404, "image/png", wide, false},
        {"too small", 200, "image/png", wide.left(31), false},
        {"too large", 200, "image/png", wide + QByteArray(kPushImageMaxBytes, '\0'), false},
        {"no signature", 200, "image/png", QByteArray(64, 'x'), false},
        {"webp", 200, "image/webp", QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) + QByteArray(32, '\0'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isAcceptablePushImage(c.status, c.type, c.body), c.kept);
    }
    // The source is 900 by 300, so neither cut has its shape: the icon has to come out square and
    // the big picture twice as wide as high, whatever the picture's own proportions.
    const QImage icon = QImage::fromData(toLargeIconBytes(wide));
    EXPECT_EQ(icon.size(), QSize(256, 256));
    EXPECT_EQ(QImage::fromData(toBigPictureBytes(wide)).size(), QSize(1200, 600));
    // Bytes that can't be decoded come back unchanged, so callers get no error to handle.
    EXPECT_EQ(toLargeIconBytes("not a picture"), "not a picture");
}

}  // namespace
}  // namespace morvane
