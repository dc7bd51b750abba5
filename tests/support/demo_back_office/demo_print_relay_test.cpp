// The demo server's print relay driven by the program's own relay client: a bill sent from a
// waiter's counter reaches the owner's, survives a restart of the server, and leaves once acknowledged.
#include "tests/support/demo_back_office/demo_print_relay.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/auth/auth_api.h"
#include "core/printer/relay/print_relay_api.h"
#include "tests/support/account_call_test.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::finish;

// Runs the demo shop and print relay on the fixture's server and talks to them through the
// program's own login and relay clients. The constructor starts both services and logs in once;
// the tests then act as different counters by changing the role while sharing that one token. A
// restart rebuilds both objects over the same state file, so whatever a test still finds
// afterwards was read back from disk.
class DemoPrintRelayTest : public test::AccountCallTest {
protected:
    DemoPrintRelayTest() {
        restart();
        token = finish(AuthApi(http).login(shop->credentials().username, shop->credentials().password)).token;
    }

    // The relay keeps a reference to the shop, so it is destroyed first and rebuilt last. The
    // token is kept, so calls after a restart also need the session to outlive the shop object.
    void restart() {
        relay.reset();
        shop.reset();
        shop = std::make_unique<demo::DemoShop>(stateFile(), [](const QString&) {});
        relay = std::make_unique<demo::DemoPrintRelay>(stateFile(), *shop, [](const QString&) {});
        shop->serveOn(server);
        relay->serveOn(server);
    }
    QString stateFile() const { return m_folder.filePath(QStringLiteral("demo/state.json")); }
    // The token is read through `this` when a call asks for it, so a test that replaces it after
    // login affects the next request.
    PrintRelayApi counter(StaffRole role) {
        return PrintRelayApi({.token = [this] { return std::optional(token); },
                              .role = [role] { return std::optional(role); },
                              .http = http});
    }
    // Id, number and time follow from the argument alone, so two calls with "W-1" describe the
    // same bill.
    static Bill bill(const char* number) {
        Bill b;
        b.id = QStringLiteral("id-") + QString::fromLatin1(number);
        b.billNo = QString::fromLatin1(number);
        b.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        return b;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<demo::DemoShop> shop;
    std::unique_ptr<demo::DemoPrintRelay> relay;
    QString token;
};

TEST_F(DemoPrintRelayTest, ABillFromTheWaitersCounterWaitsForTheOwnersUntilAcknowledged) {
    const PrintJobResult sent = finish(counter(StaffRole::waiter).sendBill(bill("W-1"), Shop{.name = "Ganesh"}, "customer", {}));
    ASSERT_TRUE(sent.succeeded()) << sent.message.toStdString();
    // Sent again after a lost reply: the same job.
    EXPECT_EQ(finish(counter(StaffRole::waiter).sendBill(bill("W-1"), {}, "customer", {})).jobId, sent.jobId);

    restart();
    const std::vector<Json> jobs = finish(counter(StaffRole::owner).pending());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0]["kind"], "bill");
    EXPECT_EQ(jobs[0]["payload"]["bill"]["billNo"], "W-1");
    EXPECT_EQ(jobs[0]["payload"]["shop"]["name"], "Ganesh");

    // The restart after the acknowledgement shows that the removal was saved too, not just made in
    // memory.
    finish(counter(StaffRole::owner).ack(jobs[0]["id"].get<std::int64_t>()));
    restart();
    EXPECT_TRUE(finish(counter(StaffRole::owner).pending()).empty());
}

TEST_F(DemoPrintRelayTest, CallsWithoutASessionAreRefused) {
    token = QStringLiteral("not-a-session");
    EXPECT_FALSE(finish(counter(StaffRole::waiter).sendBill(bill("W-2"), {}, "customer", {})).succeeded());
    EXPECT_TRUE(finish(counter(StaffRole::owner).pending()).empty());
}

}  // namespace
}  // namespace morvane
