// The relay watcher of a printing counter against the stand-in server: jobs printed once and
// acknowledged, lost acknowledgements, jobs that fail or cannot be read, and who polls at all.
#include "core/printer/relay/print_relay_watcher.h"

#include <gtest/gtest.h>

#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/relay/print_relay_codec.h"
#include "features/restaurant/domain/kot_ticket_json.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/print_service_rig.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::ScriptedReply;

// The id is raw JSON so that a test can send a number, a text or null. The bill number reappears
// in the print queue's document name, which is how the tests tell the jobs apart.
Json billJob(Json id, const char* billNo) {
    Bill bill;
    bill.id = QStringLiteral("b-") + QString::fromLatin1(billNo);
    bill.billNo = QString::fromLatin1(billNo);
    bill.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
    bill.items = {BillLineItem{.name = "Tea", .price = 10, .quantity = 1}};
    return {{"id", std::move(id)}, {"kind", "bill"},
            {"payload", {{"bill", billToRelay(bill)}, {"shop", shopToRelay(Shop{.name = "Ganesh"})}, {"copyType", "customer"}}}};
}

// The payload goes in unchecked, so a test can build a ticket that is broken or missing.
Json kotJob(Json id, Json payload) {
    return {{"id", std::move(id)}, {"kind", "kot"}, {"payload", std::move(payload)}};
}

class PrintRelayWatcherTest : public ::testing::Test, protected test::PrintServiceRig {
protected:
    PrintRelayWatcherTest() {
        test::needApplication();
        server.becomeBackOffice();
        role = StaffRole::manager;
        // The single queue is also the default, so bills and kitchen tickets both end up in
        // queues.jobs.
        queues.queues = {{.name = "Counter58", .isDefault = true}};
        server.on("GET", "/api/print_relay", [this](const test::RecordedRequest&) {
            return ScriptedReply::json(200, {{"ok", true}, {"jobs", jobs}});
        });
        server.on("POST", "/api/print_relay", [this](const test::RecordedRequest& request) {
            acks.append(request.json()["ack"].get<std::int64_t>());
            return ScriptedReply::json(200, {{"ok", true}});
        });
    }

    void pollOnce() { run(watcher.poll()); }
    // Counts the polls that reached the server; a poll refused by role or by a running one sends
    // no GET.
    qsizetype gets() const {
        return std::count_if(server.requests().begin(), server.requests().end(),
                             [](const test::RecordedRequest& r) { return r.method == "GET"; });
    }

    test::FakeBackOffice server;
    test::FakeAppLifecycle lifecycle;
    Json jobs = Json::array();
    QList<std::int64_t> acks;
    std::optional<Shop> localShop;
    // Declared last, so the members it borrows are built before it and destroyed after it.
    PrintRelayWatcher watcher{{.printers = [this]() -> PrinterService& { return service; },
                               .lifecycle = lifecycle,
                               .timers = timers,
                               .localShop = [this] { return localShop; },
                               .relay = relay()}};
};

TEST_F(PrintRelayWatcherTest, JobsPrintOnceInOrderAndAJobWithoutAnIdIsLeftAlone) {
    // The ids are a number, a number as text and null: the first two are acknowledged as 7 and 8,
    // the third job is neither printed nor acknowledged.
    jobs = {billJob(7, "A7"), billJob("8", "A8"), billJob(nullptr, "A9")};
    pollOnce();
    ASSERT_EQ(queues.jobs.size(), 2);
    EXPECT_EQ(queues.jobs[0].document, "Bill A7");
    EXPECT_EQ(queues.jobs[1].document, "Bill A8");
    EXPECT_EQ(acks, (QList<std::int64_t>{7, 8}));

    // The acknowledgements were lost: the jobs come back, are acknowledged again, not reprinted.
    pollOnce();
    EXPECT_EQ(queues.jobs.size(), 2);
    EXPECT_EQ(acks, (QList<std::int64_t>{7, 8, 7, 8}));
}

TEST_F(PrintRelayWatcherTest, AJobThatFailsToPrintStaysUntilThePrinterWorks) {
    jobs = {billJob(3, "A3")};
    // The refused print leaves the id out of the printed set, so the second poll tries the job
    // again instead of merely acknowledging it.
    queues.accepts = false;
    pollOnce();
    EXPECT_TRUE(acks.isEmpty());
    queues.accepts = true;
    pollOnce();
    EXPECT_EQ(acks, (QList<std::int64_t>{3}));
}

TEST_F(PrintRelayWatcherTest, AJobThatCannotBeReadIsSkippedAndTheJobsAfterItPrint) {
    // The two bad jobs fail in different ways: job 4 throws while its ticket is read, job 5 is
    // turned down because its payload has no "kot" object. Neither may stop job 6.
    jobs = {kotJob(4, {{"kot", {{"kotNumber", "four"}}}}),  // a number sent as text: unreadable
            kotJob(5, {{"tableLabel", "T1"}}),                 // no ticket at all
            billJob(6, "A6")};
    pollOnce();
    EXPECT_EQ(acks, (QList<std::int64_t>{6}));
    ASSERT_EQ(queues.jobs.size(), 1);
    pollOnce();  // tried again, still skipped; the printed job is only acknowledged
    EXPECT_EQ(acks, (QList<std::int64_t>{6, 6}));
    EXPECT_EQ(queues.jobs.size(), 1);
}

TEST_F(PrintRelayWatcherTest, AKitchenTicketPrintsOnThisCountersDefaultKitchenPrinter) {
    // The expected bytes come from composing the same ticket with the station name alone, so a
    // void marking caused by the text "true" would make them differ.
    const KotTicket ticket{.id = "k1", .kotNumber = 2, .lines = {{.name = "Dosa", .quantity = 1}}};
    jobs = {kotJob(11, {{"kot", kotTicketToJson(ticket)}, {"stationName", "Grill"}, {"voidSlip", "true"}, {"guestCount", 2.7}})};
    pollOnce();
    ASSERT_EQ(queues.jobs.size(), 1);
    EXPECT_EQ(queues.jobs[0].document, "KOT 2");
    // A "true" that is text is no void slip.
    EXPECT_EQ(queues.jobs[0].bytes,
              ReceiptComposer(PrinterPaperSize::mm58).composeKitchenTicket(ticket, {.stationName = "Grill"}));
    EXPECT_EQ(acks, (QList<std::int64_t>{11}));

    // A move slip sent by a waiter tells this counter's kitchen printer the table it came from.
    jobs = {kotJob(12, {{"kot", kotTicketToJson(ticket)}, {"tableLabel", "T7"}, {"movedFrom", "T3"}})};
    // Id 12 is new to the watcher; sending 11 again would only be acknowledged.
    pollOnce();
    ASSERT_EQ(queues.jobs.size(), 2);
    EXPECT_EQ(queues.jobs[1].bytes, ReceiptComposer(PrinterPaperSize::mm58)
                                        .composeKitchenTicket(ticket, {.tableLabel = "T7", .movedFrom = "T3"}));
}

TEST_F(PrintRelayWatcherTest, OnlyPrintingRolesPoll) {
    // The role changes while the watcher exists, which shows that it is asked at each poll and not
    // once at construction.
    for (StaffRole other : {StaffRole::waiter, StaffRole::cashier, StaffRole::kitchen}) {
        role = other;
        pollOnce();
    }
    EXPECT_EQ(gets(), 0);
    role = StaffRole::owner;
    pollOnce();
    EXPECT_EQ(gets(), 1);
}

TEST_F(PrintRelayWatcherTest, TicksDuringASlowPollStartNoSecondOne) {
    // Replaces the fixture's answer with one that is held back, keeping the first poll suspended
    // for as long as the test needs.
    server.on("GET", "/api/print_relay", ScriptedReply{.status = 200, .body = R"({"ok":true,"jobs":[]})", .held = true});
    watcher.start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.heldCount() == 1; }));
    // The ticks at 2, 4 and 6 s and the return to the foreground all find the watcher busy, so the
    // GET from start() stays the only one.
    timers.advance(6'000);  // three ticks
    lifecycle.moveTo(AppLifecycleState::resumed);
    EXPECT_EQ(gets(), 1);
    server.releaseHeld();
    // The wait has to come before the clock moves: a tick that still found the watcher busy would
    // be skipped, and the second GET would not be sent.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !watcher.busy(); }));
    timers.advance(2'000);
    ASSERT_TRUE(QTest::qWaitFor([this] { return gets() == 2; }));
    watcher.stop();
}

}  // namespace
}  // namespace morvane
