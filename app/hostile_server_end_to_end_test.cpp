// A back office, or something posing as one, that answers with JSON nested tens of thousands deep:
// the program refuses the answers and stays up, at the sign-in that first syncs and at every start
// after, and keeps the shop's records. Driven through the whole program against the stand-in.
#include "main.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "tests/support/program_rig.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using test::waitInEventLoop;

class HostileServerEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(waitInEventLoop([] { return !SyncService::instance().running(); })) << "a sync still runs";
    }

    qsizetype requestsTo(const QString& path) const {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [&](const test::RecordedRequest& request) { return request.path == path; });
    }

    // The program's own sync and QR poll asked and took the answers, and it still runs: a poll
    // asked now is answered too.
    void expectBothAnsweredAndUp(qsizetype pullsBefore, qsizetype pollsBefore) {
        EXPECT_TRUE(waitInEventLoop([&] {
            return requestsTo(QStringLiteral("/api/sync_pull")) > pullsBefore &&
                   requestsTo(QStringLiteral("/api/menu_orders")) > pollsBefore && !SyncService::instance().running();
        }));
        const qsizetype polls = requestsTo(QStringLiteral("/api/menu_orders"));
        test::finish(sl().get<QrOrderWatcher>().poll());
        test::finish(sl().get<QrOrderWatcher>().poll());
        EXPECT_GT(requestsTo(QStringLiteral("/api/menu_orders")), polls);
        EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("startFailure")), nullptr);
    }

    const Product salt{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10};
};

QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

TEST_F(HostileServerEndToEnd, RepliesNestedFiftyThousandDeepAreRefusedAtSignInAndAtTheNextStart) {
    // An "error" the sync would write out as text, an "ok" the QR watch would copy to compare it:
    // each a recursion a level.
    server.on("GET", "/api/sync_pull", test::ScriptedReply::text(200, "{\"ok\":false,\"error\":" + nested(50'000) + "}"));
    server.on("GET", "/api/menu_orders", test::ScriptedReply::text(200, "{\"ok\":" + nested(50'000) + "}"));
    startOnShop({salt});
    signIn();
    expectBothAnsweredAndUp(0, 0);

    // The session stayed, so the next start polls the orders and syncs at once.
    const qsizetype pulls = requestsTo(QStringLiteral("/api/sync_pull"));
    const qsizetype polls = requestsTo(QStringLiteral("/api/menu_orders"));
    restart();
    expectBothAnsweredAndUp(pulls, polls);
    EXPECT_EQ(storedStock(QStringLiteral("p-salt")), 10);
}

}  // namespace
}  // namespace morvane
