// The back office's own certificate: asked about once, pinned when trusted, and a changed one
// refused, over real TLS handshakes with a stand-in server.
#include "core/network/server_trust.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QtTest/QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include <qcoro/qcorosignal.h>

#include "core/network/http_client.h"
#include "core/network/server_address.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/started_task.h"
#include "tests/support/test_certificates.h"

namespace morvane {
namespace {

using namespace std::chrono_literals;
using test::FakeBackOffice;
using test::finish;
using test::ScriptedReply;

class ServerTrustTest : public ::testing::Test {
protected:
    ServerTrustTest() {
        server.becomeBackOffice();
        server.serveTls(test::kFirstCertificate, test::kFirstKey);
        server.on("GET", "/api/status", ScriptedReply::json(200, {{"ok", true}}));
        trustThroughTheFixture();
    }
    // The setup is process-wide and its hooks hold `this`, so it is emptied before the fields they
    // use are destroyed.
    ~ServerTrustTest() override { ServerTrust::configure({}); }

    // Pins in `pins`, questions into `questions` answered by `answer`; configuring anew forgets
    // the certificates refused before.
    void trustThroughTheFixture() {
        ServerTrust::configure({.readPin = [this](const QString& at) -> std::optional<QString> {
                                    if (!pins.contains(at)) return std::nullopt;
                                    return pins.value(at);
                                },
                                .writePin = [this](const QString& at, const QString& fingerprint) { pins[at] = fingerprint; },
                                .ask = [this](ServerTrust::Question question) -> QCoro::Task<bool> {
                                    questions.append(question);
                                    // Read when the question is put, not when the hook is
                                    // configured, so a test may change `answer` at any point
                                    // before its call.
                                    co_return answer;
                                },
                                .mayReplacePin = [this] { return mayReplace; }});
    }

    HttpResponse status() const { return finish(client.send({.path = "/api/status", .timeout = 10s})); }
    // What a call refused for the certificate says.
    QString refusal() const {
        // Only the trust refusal is caught. Any other failure, a plain HttpTransportError
        // included, leaves this method and fails the test instead of passing for a refusal.
        try {
            status();
        } catch (const ServerTrustError& error) {
            return QString::fromStdString(error.what());
        }
        ADD_FAILURE() << "the call was not refused for the server's certificate";
        return {};
    }
    // Must have the form the trust code builds for its key, host:port with the port written out,
    // or the pins seeded here would not be found.
    QString serverKey() const { return QStringLiteral("127.0.0.1:%1").arg(server.port()); }

    FakeBackOffice server;
    HttpClient client;
    QMap<QString, QString> pins;
    QList<ServerTrust::Question> questions;
    bool answer = true;
    bool mayReplace = false;
};

// Goes from no pin to a pinned certificate: the first call raises the question, the fixture
// answers yes, and the same call then goes through.
TEST_F(ServerTrustTest, AnUnknownCertificateIsAskedAboutOnceByItsFingerprintAndPinnedWhenTrusted) {
    EXPECT_EQ(status().status, 200);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0].fingerprint, test::kFirstFingerprint);
    EXPECT_EQ(questions[0].server.toString().toStdString(), server.url().toString().toStdString());
    EXPECT_EQ(pins.value(serverKey()), test::kFirstFingerprint);
    // The handshake that asked carried nothing; the call went once.
    EXPECT_EQ(server.requests().size(), 1);

    // The second call must raise no question: the count stays at 1 while the requests go from 1 to
    // 2.
    EXPECT_EQ(status().status, 200);
    EXPECT_EQ(questions.size(), 1) << "asked again about a trusted certificate";
    EXPECT_EQ(server.requests().size(), 2);
}

// The first refusal puts the fingerprint among the refused ones, so the second call fails before
// the hook is reached and the questions stay at 1.
TEST_F(ServerTrustTest, ACertificateRefusedAtTheQuestionIsNotTrustedNorAskedAboutAgain) {
    answer = false;
    const QString said = refusal();
    EXPECT_TRUE(said.contains(QStringLiteral("no certificate authority of this computer vouches for"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromLatin1(test::kFirstFingerprint))) << said.toStdString();
    refusal();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(pins.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty()) << "a call reached a server that is not trusted";
}

TEST_F(ServerTrustTest, APinnedCertificateChangedUnderTheCounterIsRefusedSayingBothFingerprints) {
    // The pin is seeded directly instead of through a first call, so no connection made under the
    // first certificate exists when the second one is served.
    pins[serverKey()] = test::kFirstFingerprint;
    server.serveTls(test::kSecondCertificate, test::kSecondKey);
    const QString said = refusal();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Refused: the back-office server at https://") + serverKey() +
                                QStringLiteral(" shows a certificate other than the one this computer trusts")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromLatin1(test::kFirstFingerprint)));
    EXPECT_TRUE(said.contains(QString::fromLatin1(test::kSecondFingerprint)));
    // `mayReplace` is false here while `answer` is true: had the question been put, it would have
    // been accepted and the pin below would differ.
    EXPECT_TRUE(questions.isEmpty()) << "a changed certificate was offered to be trusted";
    EXPECT_EQ(pins.value(serverKey()), test::kFirstFingerprint);
    EXPECT_TRUE(server.requests().isEmpty());
}

// A renewed certificate: the owner is shown the pinned fingerprint beside the new one, and only a
// yes replaces the pin; anyone else is refused without a question.
TEST_F(ServerTrustTest, AChangedCertificateReplacesThePinOnlyWhenTheOwnerTrustsItAfterSeeingBoth) {
    // `mayReplace` and `answer` are what the fixture's hooks will say; `asked` and `trusted` are
    // what must follow. The first case answers yes without the right to replace, so only the
    // missing question keeps the old pin.
    struct Case {
        const char* name;
        bool mayReplace;
        bool answer;
        bool asked;
        bool trusted;
    };
    // The trusting case last: the connection it opens stays trusted for later calls.
    const Case cases[] = {
        {"someone else at the counter", false, true, false, false},
        {"the owner refuses it", true, false, true, false},
        {"the owner trusts the new one", true, true, true, true},
    };
    server.serveTls(test::kSecondCertificate, test::kSecondKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for each case: the owner's no in the second case records the new fingerprint as
        // refused, and without configuring anew the third case would be refused without a
        // question.
        trustThroughTheFixture();
        pins[serverKey()] = test::kFirstFingerprint;
        questions.clear();
        mayReplace = c.mayReplace;
        answer = c.answer;
        // The server keeps its requests from one case to the next, so each case is measured
        // against the count at its start.
        const qsizetype before = server.requests().size();
        if (c.trusted) {
            EXPECT_EQ(status().status, 200);
            EXPECT_EQ(server.requests().size(), before + 1);
        } else {
            const QString said = refusal();
            EXPECT_TRUE(said.contains(QString::fromLatin1(test::kFirstFingerprint)) &&
                        said.contains(QString::fromLatin1(test::kSecondFingerprint)))
                << said.toStdString();
            EXPECT_EQ(server.requests().size(), before) << "a call reached a server whose certificate changed";
        }
        ASSERT_EQ(questions.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(questions[0].fingerprint, test::kSecondFingerprint);
            // The question must carry the old fingerprint as well, since a filled `replacing` is
            // what tells a renewal from a first meeting.
            EXPECT_EQ(questions[0].replacing, test::kFirstFingerprint);
        }
        EXPECT_EQ(pins.value(serverKey()), c.trusted ? test::kSecondFingerprint : test::kFirstFingerprint);
    }
}

// Calls sent at once share the handshake of one connection: the calls that only waited on it are
// told no certificate. Whether sent while the owner is still being asked or after the answer, each
// must be refused for what it is, with both fingerprints.
TEST_F(ServerTrustTest, CallsAtOnceToAServerWhoseCertificateChangedAreEachRefusedSayingBoth) {
    pins[serverKey()] = test::kFirstFingerprint;
    server.serveTls(test::kSecondCertificate, test::kSecondKey);
    QTimer answered;  // the owner's "no", held until the test gives it
    answered.setSingleShot(true);
    // Replaces the fixture's setup with one whose question stays open: the hook notes the
    // question, then suspends until `answered` fires, and says no. `mayReplacePin` says yes so
    // that the changed certificate gets as far as the question.
    ServerTrust::configure({.readPin = [this](const QString& at) -> std::optional<QString> {
                                if (!pins.contains(at)) return std::nullopt;
                                return pins.value(at);
                            },
                            .writePin = [this](const QString& at, const QString& fingerprint) { pins[at] = fingerprint; },
                            .ask = [this, &answered](ServerTrust::Question question) -> QCoro::Task<bool> {
                                questions.append(question);
                                co_await qCoro(&answered, &QTimer::timeout);
                                co_return false;
                            },
                            .mayReplacePin = [] { return true; }});
    using Call = test::StartedTask<HttpResponse>;
    const auto sendSome = [this](int count) {
        std::vector<std::unique_ptr<Call>> calls;
        // Each call is held by pointer, so its address stays the same while the vector grows and
        // when it is returned.
        for (int call = 0; call < count; ++call)
            calls.push_back(std::make_unique<Call>(client.send({.path = "/api/status", .timeout = 10s})));
        return calls;
    };
    const auto expectRefusedSayingBoth = [](std::vector<std::unique_ptr<Call>>& calls) {
        for (auto& call : calls) {
            try {
                // Waiting for the result rethrows what the call ended with. Only ServerTrustError
                // is accepted; another error leaves the lambda and fails the test, which is how a
                // call told merely of a failed handshake would show.
                call->result();
                ADD_FAILURE() << "a call went through to a server whose certificate changed";
            } catch (const ServerTrustError& error) {
                const QString said = QString::fromStdString(error.what());
                EXPECT_TRUE(said.startsWith(QStringLiteral("Refused: the back-office server at https://"))) << said.toStdString();
                EXPECT_TRUE(said.contains(QString::fromLatin1(test::kFirstFingerprint)) &&
                            said.contains(QString::fromLatin1(test::kSecondFingerprint)))
                    << said.toStdString();
            }
        }
    };
    std::vector<std::unique_ptr<Call>> asking = sendSome(1);
    // Later steps rely on the question being open, so the test stops here if it never comes.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !questions.isEmpty(); }));
    std::vector<std::unique_ptr<Call>> meanwhile = sendSome(8);
    // These eight must all end while the first call still waits, as the timer has not been started
    // yet; a call that queued behind the question would not be refused here.
    expectRefusedSayingBoth(meanwhile);
    // Gives the owner's no on a coming turn of the event loop, which lets the first call end with
    // its refusal.
    answered.start(0);
    expectRefusedSayingBoth(asking);
    // By now the fingerprint is among the refused ones, so these eight take the path that fails
    // without a question.
    std::vector<std::unique_ptr<Call>> after = sendSome(8);
    expectRefusedSayingBoth(after);
    // Seventeen calls in all, 1 while asking, 8 meanwhile and 8 after, and a single question
    // between them.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ServerTrustTest, WithNobodyToAskAnUnknownCertificateIsRefused) {
    // No pin is ever found and `ask` is empty, so the certificate is unknown and cannot be put to
    // anyone. `writePin` still records, so that a pin written by mistake would show in `pins`.
    ServerTrust::configure({.readPin = [](const QString&) { return std::optional<QString>(); },
                            .writePin = [this](const QString& at, const QString& fingerprint) { pins[at] = fingerprint; },
                            .ask = {}});
    refusal();
    EXPECT_TRUE(pins.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

// An outside service is trusted by the system's authorities alone: no question, no pin.
TEST_F(ServerTrustTest, AnOutsideServiceWithAnUnknownCertificateIsNeverAskedAbout) {
    // A second server beside the fixture's, reached through a client with its own base address.
    // The fixture's hooks stay in place and would answer yes, so a question put for this server
    // would show in both `questions` and `pins`.
    FakeBackOffice outside;
    outside.serveTls(test::kSecondCertificate, test::kSecondKey);
    outside.on("GET", "/product/1.json", ScriptedReply::json(200, {{"ok", true}}));
    const HttpClient lookup(HttpClient::Options{.baseUrl = outside.url()});
    // The base error is enough here: what matters is that the call fails and that the checks below
    // find nothing asked, pinned or received.
    EXPECT_THROW(finish(lookup.send({.path = "/product/1.json", .timeout = 10s})), HttpTransportError);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(pins.isEmpty());
    EXPECT_TRUE(outside.requests().isEmpty());
}

TEST(ServerAddressTest, PlainHttpIsTakenForThisComputerOnlyAndSaidSoForAnyOtherAddress) {
    struct Case {
        const char* address;
        bool taken;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8470", true},        {"http://127.0.0.2:8470", true},  // 127/8 never leaves this computer
        {"http://[::1]:8470", true},            {"http://localhost:8470", true},
        {"https://192.168.1.10:8470", true},    {"http://192.168.1.10:8470", false},
        {"http://0.0.0.0:8470", false},         {"http://localhost.example.in:8470", false},
        {"http://shop-server.local:8470", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::expected<QUrl, QString> url = ServerAddress::parse(QString::fromLatin1(c.address));
        EXPECT_EQ(url.has_value(), c.taken);
        if (!c.taken) {
            // Checks for the plain-http message in particular, as these addresses are well formed
            // and must not get the general "not an https address" one.
            EXPECT_TRUE(url.error().contains(QStringLiteral("is refused: plain http is taken only for this computer")))
                << url.error().toStdString();
        }
    }
}

}  // namespace
}  // namespace morvane
