// The kitchen display's loopback server on a real socket: what each method and path is answered,
// whom it refuses, and how bumps and recalls wait for the snapshot host's hooks.
#include "features/kitchen/data/kds_server.h"

#include <QTcpSocket>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/utils/one_shot.h"
#include "tests/support/fake_timer_source.h"

namespace morvane {
namespace {

// `status` stays 0 when nothing readable came back, so a connection closed without an answer fails
// every status check instead of passing by chance.
struct Answer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// Sends the bytes as they stand and reads the answer until the server hangs up.
class RawClient final {
public:
    // The lambda gathers whatever arrives while the event loop runs, since an answer may come in
    // several pieces. A client holds a live socket and can't be copied, which is why tests keep
    // many of them through pointers.
    explicit RawClient(quint16 port) {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(m_socket.waitForConnected(5'000));
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
    }
    void send(const QByteArray& bytes) { m_socket.write(bytes); }
    // Counts as answered only when the server has closed the connection, not when the first bytes
    // arrive. It is also true of a connection closed without an answer, which the flood test
    // relies on.
    bool answered() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    Answer answer() {
        // The server lives in this same thread, so the wait must run the event loop: a blocking
        // read here would keep the server from ever answering.
        EXPECT_TRUE(QTest::qWaitFor([this] { return answered(); }, 10'000));
        m_received += m_socket.readAll();
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        Answer answer{.head = m_received.left(end), .body = m_received.mid(end + 4)};
        // The status code follows "HTTP/1.1 ", which is nine characters: "HTTP/1.1 200 OK" gives
        // "200" and so 200. When nothing was received, the head is empty and the result is 0.
        answer.status = answer.head.mid(9, 3).toInt();
        return answer;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// `extra` goes in as it stands, so each header in it must end with its own line break. Passing it
// replaces the default JSON content type rather than adding to it. The length always matches
// `body`, so these requests are complete.
QByteArray request(const QByteArray& method, const QByteArray& path, const QByteArray& host,
                   const QByteArray& body = {}, const QByteArray& extra = "Content-Type: application/json\r\n") {
    return method + ' ' + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

nlohmann::ordered_json parsed(const QByteArray& body) { return nlohmann::ordered_json::parse(body.toStdString()); }

class KdsServerTest : public ::testing::Test {
protected:
    // The port is known only after `ensure` has bound it, so `self`, the Host value the server
    // accepts, is built afterwards.
    KdsServerTest() {
        server.ensure();
        self = "127.0.0.1:" + QByteArray::number(server.port());
    }
    // Opens a new connection for each request, because the end of an answer is recognised by the
    // server closing the connection.
    Answer exchange(const QByteArray& bytes) {
        RawClient client(server.port());
        client.send(bytes);
        return client.answer();
    }

    // The server keeps references to the hub and the timers. Both are declared before it, so they
    // are built first and destroyed last.
    KdsHub hub;
    test::FakeTimerSource timers;
    KdsServer server{hub, timers};
    QByteArray self;
};

// A thousand idle local connections were never closed and took every file descriptor, so the
// display's own polls timed out.
TEST_F(KdsServerTest, AFloodOfIdleConnectionsLeavesRoomForPollsAndIsClosedWhenItsTimeIsUp) {
    std::vector<std::unique_ptr<RawClient>> idle;
    // Opens 32 + 8 = 40 connections that send nothing, so at least eight have to be closed to make
    // room.
    for (int i = 0; i < KdsServer::kMaxConnections + 8; ++i) idle.push_back(std::make_unique<RawClient>(server.port()));
    const auto stillOpen = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& client) { return !client->answered(); });
    };
    // The client sockets learn of a close only while the event loop runs, so the count is waited
    // for rather than read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stillOpen() <= KdsServer::kMaxConnections; }));

    // A request begun but never finished is as idle as one never begun.
    idle.back()->send("GET /kds HTTP/1.1\r\nHost: " + self);
    // This poll arrives while idle connections may still fill all 32 places, and it must be
    // answered before any of them has run out of time.
    EXPECT_EQ(exchange(request("GET", "/kds", self)).status, 200);
    // Moves the fake timers the full idle time at once, so the test reaches the deadline without
    // waiting five real seconds.
    timers.advance(KdsServer::kIdleMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return stillOpen() == 0; }));
    // Closing the idle connections must not stop the listener: a new one is still accepted.
    EXPECT_EQ(exchange(request("GET", "/kds", self)).status, 200);
}

TEST_F(KdsServerTest, AnswersEachMethodAndPathAndRefusesAnyoneButItsDisplay) {
    // A failed bind leaves the port 0, and every case below would then fail for that reason alone,
    // so the test stops here.
    ASSERT_GT(server.port(), 0);
    const QByteArray port = QByteArray::number(server.port());
    // Nothing is set on the hub in this test, so each accepted poll must return exactly this text.
    const QByteArray initial = KdsHub::kInitialJson.toUtf8();
    struct Case {
        const char* what;
        QByteArray bytes;
        int status;
        QByteArray body;  // exactly; "error:" then the text when the snapshot carries an error
    };
    // The web page's bump repeats the JSON content type, leaving the Origin header as the only
    // ground for its 403. No hooks are set in this test, so a well-formed bump or recall is
    // answered 200 with an error inside the snapshot, while a body that can't be parsed gets 200
    // with nothing in it. The oversized body is 65,537 bytes, one past the limit.
    const Case cases[] = {
        {"poll", request("GET", "/kds", self), 200, initial},
        {"poll with a query", request("GET", "/kds?x=1", self), 200, initial},
        {"poll by name", request("GET", "/kds", "localhost:" + port), 200, initial},
        {"trailing slash", request("GET", "/kds/", self), 404, ""},
        {"post to the poll", request("POST", "/kds", self, "{}"), 404, ""},
        {"get of the bump", request("GET", "/kds/bump", self), 404, ""},
        {"get of the recall", request("GET", "/kds/recall", self), 404, ""},
        {"delete", request("DELETE", "/kds", self), 404, ""},
        {"root", request("GET", "/", self), 404, ""},
        {"lower-case method", request("get", "/kds", self), 404, ""},
        {"another host", request("GET", "/kds", "evil.example:" + port), 403, ""},
        {"rebound name", request("GET", "/kds", "kds.evil.example"), 403, ""},
        {"another port", request("GET", "/kds", "127.0.0.1:1"), 403, ""},
        {"no host", "GET /kds HTTP/1.1\r\n\r\n", 403, ""},
        {"a web page", request("GET", "/kds", self, {}, "Origin: http://evil.example\r\n"), 403, ""},
        {"a web page's bump", request("POST", "/kds/bump", self, "{}", "Origin: null\r\nContent-Type: application/json\r\n"), 403, ""},
        {"a form's bump", request("POST", "/kds/bump", self, "{}", "Content-Type: text/plain\r\n"), 403, ""},
        {"a form's recall", request("POST", "/kds/recall", self, "{}", "Content-Type: application/x-www-form-urlencoded\r\n"), 403, ""},
        {"bump without a host", request("POST", "/kds/bump", self, "{\"id\":\"kot:s:k\"}", "Content-Type: application/json; charset=utf-8\r\n"), 200, "error:Could not update that order"},
        {"bump of an array", request("POST", "/kds/bump", self, "[]"), 200, "error:Unreadable ticket"},
        {"bump of no JSON", request("POST", "/kds/bump", self, "bump!"), 200, ""},
        {"bump of bad UTF-8", request("POST", "/kds/bump", self, "{\"id\":\"\xff\"}"), 200, ""},
        {"recall without a host", request("POST", "/kds/recall", self, "{}"), 200, "error:Nothing to recall"},
        {"body past 64 KiB", request("POST", "/kds/bump", self, QByteArray(64 * 1024 + 1, ' ')), 413, ""},
        {"chunked body", request("POST", "/kds/bump", self, {}, "Transfer-Encoding: chunked\r\n"), 400, ""},
        {"not HTTP", "HELLO\r\n\r\n", 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = exchange(c.bytes);
        EXPECT_EQ(answer.status, c.status);
        // "error:" is six characters long, so `mid(6)` leaves the expected message. The rest of
        // the snapshot is checked only for its empty ticket list.
        if (c.body.startsWith("error:")) {
            const auto json = parsed(answer.body);
            EXPECT_EQ(json.value("error", ""), c.body.mid(6).toStdString());
            EXPECT_EQ(json["tickets"], nlohmann::ordered_json::array());
        } else {
            EXPECT_EQ(answer.body, c.body);
        }
        // The JSON content type must come with a JSON body and only then: the 200 for an
        // unreadable bump has an empty body and must not carry it.
        EXPECT_EQ(answer.head.contains("Content-Type: application/json; charset=utf-8"), c.status == 200 && !c.body.isEmpty());
    }
}

TEST_F(KdsServerTest, ABumpIsAnsweredOnceItsHookHasEndedWhilePollsGoOn) {
    // Lets the test decide when the hook ends: the hook suspends on it until `settle` is called
    // below.
    auto release = std::make_shared<OneShot<bool>>();
    nlohmann::ordered_json posted;
    server.onBump = [&](nlohmann::ordered_json ticket) -> QCoro::Task<bool> {
        posted = ticket;
        const bool done = co_await OneShot<bool>::wait(release);
        // Changes the board after the release and before returning, so the bump's answer can show
        // the new shop name only if the snapshot is taken after the hook has ended.
        hub.set("kitchen", {}, "Annapurna");
        co_return done;
    };
    RawClient bumping(server.port());
    bumping.send(request("POST", "/kds/bump", self, R"({"id":"bill:b1","bumpLine":"p1"})"));
    // `posted` is null until the hook runs, so this waits until the bump is really in progress
    // before the poll is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !posted.is_null(); }, 5'000));
    EXPECT_EQ(posted["bumpLine"], "p1");
    // A poll on a second connection is answered while the bump is still held, and it shows the
    // initial board because the hook hasn't reached `hub.set`.
    EXPECT_EQ(exchange(request("GET", "/kds", self)).body, KdsHub::kInitialJson.toUtf8());
    EXPECT_FALSE(bumping.answered());

    release->settle(true);
    // The answer shows the board as the hook left it, without an error.
    EXPECT_EQ(bumping.answer().body, R"({"shop":"Annapurna","mode":"kitchen","lang":"en","tickets":[]})");
}

TEST_F(KdsServerTest, RefusedAndFailingHooksAnswerTheirOwnErrors) {
    struct Case {
        const char* what;
        KdsServer::BumpHook bump;
        KdsServer::RecallHook recall;
        const char* bumpError;  // "" for none
        const char* recallError;
    };
    // The `co_return` after each `throw` is never reached, but it makes the lambda a coroutine:
    // the exception is then kept in the task and comes out when the task is awaited, not at the
    // call. A bump that is refused and one that throws share a message; a recall has one for each.
    const Case cases[] = {
        {"done", [](nlohmann::ordered_json) -> QCoro::Task<bool> { co_return true; },
         []() -> QCoro::Task<bool> { co_return true; }, "", ""},
        {"refused", [](nlohmann::ordered_json) -> QCoro::Task<bool> { co_return false; },
         []() -> QCoro::Task<bool> { co_return false; }, "Could not update that order", "Nothing to recall"},
        {"threw", [](nlohmann::ordered_json) -> QCoro::Task<bool> { throw std::runtime_error("no"); co_return true; },
         []() -> QCoro::Task<bool> { throw std::runtime_error("no"); co_return true; }, "Could not update that order",
         "Could not recall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.onBump = c.bump;
        server.onRecall = c.recall;
        const auto bumped = parsed(exchange(request("POST", "/kds/bump", self, R"({"id":"qr:4"})")).body);
        const auto recalled = parsed(exchange(request("POST", "/kds/recall", self, "{}")).body);
        // `value` gives "" when the snapshot has no "error" key, so the empty strings in the
        // "done" case mean that no error was reported.
        EXPECT_EQ(bumped.value("error", ""), c.bumpError);
        EXPECT_EQ(recalled.value("error", ""), c.recallError);
    }
}

}  // namespace
}  // namespace morvane
