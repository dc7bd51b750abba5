// A making's second walk waits its turn: given once every making before it stands, and given up
// by a worker whose making is cancelled while it waits.
#include "core/data/making_turn.h"

#include <gtest/gtest.h>

#include <QFutureWatcher>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// A making as the turn sees it: running or not, and saying when it stands.
struct FakeMaking final : QFutureWatcher<void> {
    bool running() const { return isRunning; }
    void stand() {
        isRunning = false;
        emit finished();
    }
    bool isRunning = false;
};

bool ready(const std::shared_future<void>& ticket) {
    return ticket.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TEST(MakingTurn, IsGivenAtOnceWhenNoMakingBeforeItRuns) {
    test::needApplication();
    FakeMaking bills;
    FakeMaking movements;
    MakingTurn turn;
    turn.giveAfter(bills, movements);
    EXPECT_TRUE(turn.given());
    EXPECT_TRUE(ready(turn.ticket()));
}

TEST(MakingTurn, IsGivenOnlyOnceEveryMakingBeforeItStands) {
    test::needApplication();
    FakeMaking bills;
    FakeMaking movements;
    FakeMaking idle;  // had nothing to make
    bills.isRunning = movements.isRunning = true;
    MakingTurn turn;
    turn.giveAfter(bills, idle, movements);
    EXPECT_FALSE(ready(turn.ticket()));
    movements.stand();
    EXPECT_FALSE(turn.given()) << "given while the bills' making still ran";
    bills.stand();
    EXPECT_TRUE(turn.given());
    EXPECT_TRUE(ready(turn.ticket()));
    bills.stand();  // a second word changes nothing
    EXPECT_TRUE(turn.given());
}

TEST(MakingTurn, AWorkerGoesOnOnceTheTurnIsGivenAndGivesUpWhenItsMakingIsCancelled) {
    test::needApplication();
    QPromise<int> going;
    going.start();
    EXPECT_TRUE(waitForTurn({}, going)) << "with no turn to wait for";
    MakingTurn turn;
    turn.giveAfter();
    EXPECT_TRUE(waitForTurn(turn.ticket(), going));

    // Cancelled while its turn never comes: the worker returns, so the making's stop does not hang.
    MakingTurn never;
    QPromise<int> stopped;
    stopped.start();
    stopped.future().cancel();
    EXPECT_FALSE(waitForTurn(never.ticket(), stopped));
    EXPECT_FALSE(waitForTurn(turn.ticket(), stopped)) << "went on though cancelled";
}

}  // namespace
}  // namespace morvane
