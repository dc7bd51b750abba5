/*
 * Drives HttpClient against a scripted server and checks both sides of each call: what the server
 * recorded, and what the call returned or threw. The fixture makes its server the back office, so
 * a client without a base address reaches it and may send it a token. Deadlines run on a fake
 * timer source and fire only when a test advances it. A call is either run to its end with finish,
 * or held open as a StartedTask while the test steps in. The closing tests check ServerAddress, on
 * which the address and token rules of a call rest.
 */
#include "core/network/http_client.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/network/http_transport_error.h"
#include "core/network/server_address.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using test::FakeBackOffice;
using test::finish;
using test::ScriptedReply;

class HttpClientTest : public ::testing::Test {
protected:
    // The client below names no base address, so each send asks ServerAddress::backOffice() where
    // to go; this has to come before the first call of a test.
    HttpClientTest() { server.becomeBackOffice(); }

    FakeBackOffice server;
    // Declared before the client, which keeps only a pointer to it, so it is destroyed after the
    // client.
    test::FakeTimerSource timers;
    HttpClient client{HttpClient::Options{.timers = &timers}};
};

TEST_F(HttpClientTest, SignedInJsonCallCarriesTheTokenTwiceAndItsBody) {
    server.on("POST", "/api/staff", ScriptedReply::json(201, {{"ok", true}}));

    const HttpResponse response = finish(client.send({.method = "POST",
                                                      .path = "/api/staff",
                                                      .query = QUrlQuery(QStringLiteral("since=5")),
                                                      .timeout = 15s,
                                                      .token = QStringLiteral("tok-9"),
                                                      .body = Json{{"action", "delete"}, {"id", 3}},
                                                      .headers = {{"X-Sync-Push-Id", "p-1"}}}));

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.jsonObject(), (Json{{"ok", true}}));
    // Asked for in lower case on purpose: the lookup ignores case.
    EXPECT_EQ(response.header("content-type"), "application/json");
    ASSERT_EQ(server.requests().size(), 1);
    const test::RecordedRequest& sent = server.requests().front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/staff");
    EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("since")), QStringLiteral("5"));
    EXPECT_EQ(sent.header("Authorization"), "Bearer tok-9");
    EXPECT_EQ(sent.header("X-Api-Token"), "tok-9");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("X-Sync-Push-Id"), "p-1");
    // The bytes can be compared whole because ordered_json keeps the order of insertion and the
    // client writes it without any spacing.
    EXPECT_EQ(sent.body, R"({"action":"delete","id":3})");
}

TEST_F(HttpClientTest, CallWithoutTokenSendsNeitherTokenHeader) {
    server.on("GET", "/api/business_types", ScriptedReply::json(200, {{"ok", true}}));

    finish(client.send({.path = "/api/business_types", .timeout = 10s}));

    const test::RecordedRequest& sent = server.requests().front();
    // Compared with nullopt, not with an empty value: the header must be absent, not merely blank.
    EXPECT_EQ(sent.header("Authorization"), std::nullopt);
    EXPECT_EQ(sent.header("X-Api-Token"), std::nullopt);
    EXPECT_EQ(timers.pendingCount(), 0) << "the time-out of an answered call is cancelled";
}

TEST_F(HttpClientTest, ErrorStatusIsAnAnswerWithItsBody) {
    server.on("GET", "/api/status", ScriptedReply::text(503, "down for upgrade"));

    const HttpResponse response = finish(client.send({.path = "/api/status", .timeout = 10s}));

    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(response.body, "down for upgrade");
    // A body that is not JSON gives none here and does not throw, so a caller can still read the
    // status.
    EXPECT_EQ(response.jsonObject(), std::nullopt);
}

TEST_F(HttpClientTest, ServerThatDoesNotAnswerInTimeIsATimeOut) {
    server.on("GET", "/api/status", ScriptedReply{.held = true});

    test::StartedTask<HttpResponse> call(client.send({.path = "/api/status", .timeout = 10s}));
    // Once the server holds the request, the call has already set its deadline and is waiting, so
    // advancing the timers meets a pending one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
    EXPECT_EQ(timers.pendingCount(), 1);
    // Exactly the 10 s of the request. The deadline notes the time-out before it aborts the reply,
    // which is how the error below can tell it from other failures.
    timers.advance(10'000);

    try {
        call.result();
        FAIL() << "the call ended with an answer";
    } catch (const HttpTransportError& error) {
        EXPECT_TRUE(error.timedOut());
    }
}

TEST_F(HttpClientTest, AnAnswerLargerThanItsCallAllowsIsAnError) {
    // One byte over the default: 16 * 1024 * 1024 + 1 = 16,777,217 bytes. The case at the limit
    // takes all but the last byte, 16,777,216, which must still pass.
    const QByteArray past(static_cast<qsizetype>(kDefaultMaxReplyBytes) + 1, 'x');
    const struct {
        const char* name;
        // None leaves the request without a limit of its own, so the default applies.
        std::optional<qint64> limit;
        QByteArray body;
        bool refused;
    } cases[] = {
        {"no limit named, past the default", std::nullopt, past, true},
        {"no limit named, at the default", std::nullopt, past.first(past.size() - 1), false},
        {"its own limit, past it", 1'000, QByteArray(1'001, 'x'), true},
        {"its own limit, at it", 1'000, QByteArray(1'000, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/status", ScriptedReply::text(200, c.body));
        HttpRequest request{.path = "/api/status", .timeout = 10s, .maxBodyBytes = c.limit};
        if (c.refused) {
            // The call ends either by an abort during the download or by the size check after
            // reading; both throw the same error.
            EXPECT_THROW(finish(client.send(request)), HttpTransportError);
        } else {
            EXPECT_EQ(finish(client.send(request)).body.size(), c.body.size());
        }
    }
}

// At exit nothing of the network may run on: a call in flight ends, and the next call still works.
TEST_F(HttpClientTest, ShuttingTheNetworkDownEndsACallInFlightAndALaterCallStartsAfresh) {
    server.on("GET", "/api/status", ScriptedReply{.held = true});
    test::StartedTask<HttpResponse> inFlight(client.send({.path = "/api/status", .timeout = 10s}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));

    // Aborting makes the reply finish at once, which resumes the call inside this function. That
    // is why done() holds right after it, with no turn of the event loop.
    HttpClient::shutDownNetwork();

    EXPECT_TRUE(inFlight.done());
    try {
        inFlight.result();
        FAIL() << "the call ended with an answer";
    } catch (const HttpTransportError& error) {
        EXPECT_FALSE(error.timedOut());
    }
    // The manager was deleted, so the next call makes a new one.
    server.on("GET", "/api/status", ScriptedReply::json(200, {{"ok", true}}));
    EXPECT_EQ(finish(client.send({.path = "/api/status", .timeout = 10s})).status, 200);
}

// A reply that goes without finishing ends its call with an error at once: the call waited for
// good, and its deadline, when it came after the test had ended, aborted the reply that was gone.
TEST_F(HttpClientTest, ACallWhoseReplyGoesWithoutFinishingEndsAtOnce) {
    server.on("GET", "/api/status", ScriptedReply{.held = true});
    test::StartedTask<HttpResponse> call(client.send({.path = "/api/status", .timeout = 10s}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }));
    // The replies are children of the network manager, itself a child of the application object;
    // the search goes down through both.
    QList<QNetworkReply*> replies = QCoreApplication::instance()->findChildren<QNetworkReply*>();
    ASSERT_EQ(replies.size(), 1);
    // Destroying the reply counts as its end, so the call resumes within this delete, finds its
    // reply gone and throws.
    delete replies.front();

    ASSERT_TRUE(call.done());
    EXPECT_EQ(timers.pendingCount(), 0);
    try {
        call.result();
        FAIL() << "the call ended with an answer";
    } catch (const HttpTransportError& error) {
        EXPECT_FALSE(error.timedOut());
    }
}

TEST_F(HttpClientTest, UnreachableServerIsATransportError) {
    // A port that was just in use by a server now destroyed, so nothing should be listening there.
    quint16 closedPort = 0;
    {
        FakeBackOffice gone;
        closedPort = gone.port();
    }
    HttpClient toNowhere(
        {.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)), .timers = &timers});

    try {
        finish(toNowhere.send({.path = "/api/status", .timeout = 10s}));
        FAIL() << "the call ended with an answer";
    } catch (const HttpTransportError& error) {
        EXPECT_FALSE(error.timedOut());
    }
}

// A redirect would carry the token headers to whatever host it names.
TEST_F(HttpClientTest, RedirectIsNotFollowedSoTheTokenStaysWithTheBackOffice) {
    // Never made the back office, so it stands for a foreign host; a followed redirect would show
    // up in its requests.
    FakeBackOffice elsewhere;
    server.on("GET", "/api/devices",
              ScriptedReply{.status = 302,
                            .headers = {{"Location", elsewhere.url().toString().toUtf8() + "/steal"}}});

    const HttpResponse response =
        finish(client.send({.path = "/api/devices", .timeout = 15s, .token = QStringLiteral("tok-9")}));

    EXPECT_EQ(response.status, 302);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(HttpClientTest, TokenIsRefusedForAnyServerButTheBackOffice) {
    FakeBackOffice outside;
    HttpClient toOutside({.baseUrl = outside.url(), .timers = &timers});

    // The token is checked before anything is sent. As send is a coroutine, the exception surfaces
    // when finish takes the result.
    EXPECT_THROW(finish(toOutside.send(
                     {.path = "/api/v2/product/123", .timeout = 10s, .token = QStringLiteral("tok-9")})),
                 std::invalid_argument);
    EXPECT_TRUE(outside.requests().isEmpty());
}

TEST_F(HttpClientTest, PathThatCouldNameAnotherHostIsRefused) {
    // Without the leading slash a path would run into the base path: "/pos" and "api/status" would
    // give "/posapi/status". Two slashes can be read as the start of a host name.
    for (const char* path : {"api/status", "//evil.example/api/status", ""}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(finish(client.send({.path = QString::fromLatin1(path), .timeout = 10s})),
                     std::invalid_argument);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpClientTest, MultipartUploadSendsTextFieldsAndTheFile) {
    server.on("POST", "/api/menu_scan", ScriptedReply::json(200, {{"ok", true}}));

    finish(client.send(
        {.method = "POST",
         .path = "/api/menu_scan",
         .timeout = 240s,
         .token = QStringLiteral("tok-9"),
         .body = MultipartBody{.texts = {{QStringLiteral("action"), QStringLiteral("scan")}},
                               .files = {{QStringLiteral("image"), QStringLiteral("me\"nu\r\n.jpg"),
                                          "application/octet-stream", QByteArray("\xff\xd8photo", 7)}}}}));

    const test::RecordedRequest& sent = server.requests().front();
    EXPECT_TRUE(sent.header("Content-Type")->startsWith("multipart/form-data; boundary="));
    // The empty line ends the part's headers, so this match also shows that a text field carries
    // no header after its disposition.
    EXPECT_TRUE(sent.body.contains("Content-Disposition: form-data; name=\"action\"\r\n\r\nscan\r\n"));
    // The quote, the carriage return and the line feed are dropped from the file name, so
    // me"nu\r\n.jpg arrives as menu.jpg and cannot end the header early.
    EXPECT_TRUE(sent.body.contains("form-data; name=\"image\"; filename=\"menu.jpg\""));
    // The length is given because these are raw bytes: two above ASCII and the five letters of
    // "photo".
    EXPECT_TRUE(sent.body.contains(QByteArray("\xff\xd8photo", 7)));
}

TEST_F(HttpClientTest, BackOfficeBelowABasePathKeepsThatPath) {
    // The address is read again at each send, so changing it after the client was built still
    // counts. The trailing slash is cut before the path is joined, giving "/pos/api/status"
    // without a double slash.
    qputenv("MORVANE_SERVER_URL", server.url().toString().toUtf8() + "/pos/");
    server.on("GET", "/pos/api/status", ScriptedReply::json(200, {{"ok", true}}));

    EXPECT_EQ(finish(client.send({.path = "/api/status", .timeout = 10s})).status, 200);
}

TEST(ServerAddress, TakesHttpsOrPlainHttpToThisComputerOnly) {
    const struct {
        const char* text;
        bool usable;
    } cases[] = {
        {"https://api.morvane.in", true},
        {"https://api.morvane.in:8443/pos", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:9000", true},
        {"http://[::1]:9000", true},
        {"http://api.morvane.in", false},
        {"http://192.168.1.5", false},
        {"ftp://api.morvane.in", false},
        {"https://user:pw@api.morvane.in", false},
        {"https://api.morvane.in/?x=1", false},
        {"", false},
        {"not an address", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ServerAddress::parse(QString::fromLatin1(c.text)).has_value(), c.usable);
    }
}

TEST(ServerAddress, EnvironmentReplacesTheBuiltInAddress) {
    qunsetenv("MORVANE_SERVER_URL");
    EXPECT_EQ(ServerAddress::backOffice(), QUrl(QStringLiteral(MORVANE_SERVER_URL_FOR_TESTS)));
    qputenv("MORVANE_SERVER_URL", "http://127.0.0.1:4100");
    EXPECT_EQ(ServerAddress::backOffice(), QUrl(QStringLiteral("http://127.0.0.1:4100")));
    // An unusable value in the environment is an error; it does not fall back to the built-in
    // address.
    qputenv("MORVANE_SERVER_URL", "http://shop.example");
    EXPECT_FALSE(ServerAddress::backOffice().has_value());
    // The environment belongs to the whole process, so the value is removed for whatever test runs
    // next.
    qunsetenv("MORVANE_SERVER_URL");
}

}  // namespace
}  // namespace morvane
