// The start-up of a signed-in desktop, one row per way it can end: the steps it showed in order,
// the result the splash acts on, and what the forced sync was asked for.
#include "core/startup/desktop_startup.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/auth/auth_session.h"
#include "tests/support/started_task.h"
#include "tests/support/startup_test.h"

namespace morvane {
namespace {

using test::FakeSyncExchange;
using test::Step;
using test::Steps;
using Kind = DesktopStartupKind;

// A shop record counts as a saved shop but leaves the product box empty, so the sync prefers the
// server and pulls first. A product also counts as saved, and then the push goes first.
enum class Saved { nothing, shopRecord, product };
// The value confirms changes nothing in the fakes, so those rows run on their default answers.
enum class Server { confirms, refuses, syncFails, endsSessionDuringSync };

const Step kConnecting{"Connecting…", 0.12};
const Step kChecking{"Checking session…", 0.28};
const Step kPulling{"Pulling latest data…", 0.46};
const Step kPulled{"Pulling latest data…", 0.58};
const Step kPushing{"Syncing data…", 0.74};
const Step kPreparing{"Preparing workspace…", 0.9};
const Step kReady{"Ready", 1.0};
const Step kOpeningSaved{"No connection. Opening saved data…", 1.0};
const Step kEnded{"Session ended", 1.0};

// The first fields set the device and the server up; the steps and the result are what load() must
// then give, compared whole and in order.
struct Outcome {
    const char* name;
    bool online;
    Saved saved;
    Server server;
    Steps steps;
    DesktopStartupResult result;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// the bytes of the struct.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.name;
}

class DesktopStartupOutcome : public test::StartupTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(DesktopStartupOutcome, ShowsItsStepsInOrderAndEndsAsTheSplashExpects) {
    const Outcome& o = GetParam();
    signInSetUp();
    connectivity.setConnected(o.online);
    if (o.saved == Saved::shopRecord) saveShopRecord();
    if (o.saved == Saved::product) saveProduct();
    // The 403 reaches the session check, so this row ends at "Session ended" without a pull or
    // push step.
    if (o.server == Server::refuses) server.on("GET", "/api/status", refused(403, "INACTIVE"));
    const SyncResult failed{.ok = false, .message = QStringLiteral("Server busy")};
    // Both directions must fail, because the saved data decides which one is tried first: with a
    // product the push meets the failure, with nothing saved the pull does.
    if (o.server == Server::syncFails) {
        exchange.answerPull({.result = failed});
        exchange.answerPush({.result = failed});
    }
    if (o.server == Server::endsSessionDuringSync)
        exchange.answerPull({.effect = [] { AuthSession::instance().forceLogout(QStringLiteral("Session ended. Please sign in again.")); }});

    // The callback writes here by reference, which holds because test::finish hands back the
    // finished result before this list goes out of scope.
    Steps shown;
    const DesktopStartupResult result = test::finish(
        startup.load([&shown](const QString& text, double fraction) { shown.push_back({text, fraction}); }));

    EXPECT_EQ(shown, o.steps);
    EXPECT_EQ(result, o.result);
    EXPECT_TRUE(bootstrap.started());
    // Rows that end before the sync leave no calls, so this checks only the rows that reach a
    // pull: pictures must be left for later.
    for (const FakeSyncExchange::Call& call : exchange.calls()) {
        if (call.kind == FakeSyncExchange::Kind::pull) {
            EXPECT_FALSE(call.options.downloadImages);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DesktopStartupOutcome,
    ::testing::Values(
        // Only a shop record: the server is asked first, then the device's changes go up.
        Outcome{"online, sync succeeds", true, Saved::shopRecord, Server::confirms,
                {kConnecting, kChecking, kPulling, kPulled, kPushing, kPreparing, kReady},
                {Kind::ready, "Ready"}},
        Outcome{"offline, shop record saved", false, Saved::shopRecord, Server::confirms,
                {kConnecting, kChecking, kOpeningSaved},
                {Kind::openedCache, "No connection. Opening saved data…"}},
        Outcome{"offline, nothing saved", false, Saved::nothing, Server::confirms, {kConnecting, kChecking},
                DesktopStartupResult::retry("No connection. Check the network and try again.", false)},
        // Products: the device's changes go up first.
        Outcome{"online, sync fails, products saved", true, Saved::product, Server::syncFails,
                {kConnecting, kChecking, kPulling, kPushing},
                DesktopStartupResult::retry("Could not refresh. Server busy", true)},
        Outcome{"online, sync fails, nothing saved", true, Saved::nothing, Server::syncFails,
                {kConnecting, kChecking, kPulling, kPulled}, DesktopStartupResult::retry("Server busy", false)},
        Outcome{"account deactivated", true, Saved::product, Server::refuses, {kConnecting, kChecking, kEnded},
                {Kind::signedOut, "Session ended"}},
        Outcome{"session ended during the sync", true, Saved::shopRecord, Server::endsSessionDuringSync,
                {kConnecting, kChecking, kPulling, kPulled, kPushing, kEnded}, {Kind::signedOut, "Session ended"}}),
    [](const ::testing::TestParamInfo<Outcome>& info) {
        // GoogleTest does not accept blanks or commas in a parameter name, so only letters and
        // digits are kept: "online, sync succeeds" becomes "onlinesyncsucceeds". Two rows must
        // still differ after that, since names have to be unique.
        std::string name;
        // The cast matters because std::isalnum is undefined for a negative char.
        for (const char* c = info.param.name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace morvane
