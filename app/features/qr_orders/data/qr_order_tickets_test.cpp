// A guest's QR order's kitchen ticket over the real print service, routing and layout, with print
// queues that exist only in the test: which printer gets which dishes, what the slip says, and
// that an order prints once, across a restart too.
#include "features/qr_orders/data/qr_order_tickets.h"

#include <gtest/gtest.h>

#include "features/restaurant/data/kot_print_router.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"
#include "tests/support/print_service_rig.h"
#include "tests/support/widget_application.h"
#include "tools/escpos_viewer/esc_pos_stream.h"

namespace morvane {
namespace {

using tools::EscPosStream;

// Each line has its part: the tea with quantity 0 must not print, the dosa goes to the kitchen and
// the lassi to the bar. The spaces around the note check that it is trimmed.
QrOrder order17() {
    return {.id = 17,
            .orderNo = "Q17",
            .tableLabel = "T5",
            .note = " less spicy ",
            .items = {{.id = "tea", .name = "Masala tea", .qty = 0, .price = 20},
                      {.id = "dosa", .name = "Masala dosa", .qty = 2, .price = 60},
                      {.id = "lassi", .name = "Sweet lassi", .qty = 1, .price = 40}},
            .status = "accepted"};
}

// Saves two printers split by category, Food to the kitchen and Drinks to the bar, so a test can
// tell from the queue name where a dish was routed.
class QrOrderTicketsTest : public ::testing::Test, protected test::PrintServiceRig {
protected:
    QrOrderTicketsTest() {
        test::needApplication();
        store.saveProfiles({{.id = "k", .name = "Kitchen", .mac = "Kitchen58", .role = PrinterRole::kot,
                             .categories = {"Food"}, .link = "windows"},
                            {.id = "b", .name = "Bar", .mac = "Bar58", .role = PrinterRole::bar,
                             .categories = {"Drinks"}, .link = "windows"}});
    }

    // Every call makes a new object with an empty m_printing over the same database. A second call
    // therefore stands for a restart: only the ids in settings can stop a repeat.
    std::unique_ptr<QrOrderTickets> tickets() {
        return std::make_unique<QrOrderTickets>(QrOrderTickets::Dependencies{
            .printing = printing,
            .clock = clock,
            .routeJobs = [this](const QList<KotTicketLine>& lines) { return KotPrintRouter(store).buildJobs(lines); },
            .categoryOf = [](const QString& id) { return id == "dosa" ? QStringLiteral("Food") : QStringLiteral("Drinks"); },
            .settings = [this] { return std::optional(database.settings()); },
            .shopName = [] { return QStringLiteral("Ganesh"); },
            .tellUnprinted = [this](const QString& title, const QString&) { unprinted.append(title); }});
    }
    QStringList slipText(qsizetype job) const { return EscPosStream::decode(queues.jobs[job].bytes).textLines(); }

    PrinterServiceKotPrinting printing{service};
    QStringList unprinted;
};

TEST_F(QrOrderTicketsTest, AnAcceptedOrderPrintsOnTheKitchenAndTheBarLikeAWaitersTicket) {
    // Set as local time and read back as local time by the ticket, which is why the slip below can
    // be expected to say 04/03 07:05 PM whatever the machine's zone.
    clock.setNowMs(QDateTime(QDate(2026, 3, 4), QTime(19, 5)).toMSecsSinceEpoch());
    const KotPrintCounts counts = run(tickets()->printOnce(order17()));
    EXPECT_EQ(counts, (KotPrintCounts{.failed = 0, .printed = 2}));
    ASSERT_EQ(queues.jobs.size(), 2);
    EXPECT_EQ(queues.jobs[0].queue, "Kitchen58");
    EXPECT_EQ(queues.jobs[1].queue, "Bar58");
    EXPECT_EQ(queues.jobs[0].document, "QR Q17");
    const QStringList kitchen = slipText(0);
    EXPECT_EQ(kitchen.value(0), "KITCHEN ORDER");
    for (const char* line : {"KITCHEN", "QR Q17                   TABLE 5", "DINE-IN           04/03 07:05 PM",
                             "2 x Masala dosa", "   less spicy"})
        EXPECT_TRUE(kitchen.contains(QString::fromLatin1(line))) << line << "\n" << kitchen.join('\n').toStdString();
    EXPECT_FALSE(kitchen.contains("1 x Sweet lassi")) << "the drinks are the bar's";
    const QStringList bar = slipText(1);
    EXPECT_TRUE(bar.contains("1 x Sweet lassi"));
    EXPECT_FALSE(bar.contains("   less spicy")) << "the guest's note is said once";
    EXPECT_TRUE(unprinted.isEmpty());

    // Once: again on this run, and after a restart over the same settings.
    EXPECT_EQ(run(tickets()->printOnce(order17())), KotPrintCounts{});
    // Still the two jobs of the first accept: the repeat sent nothing to either queue.
    EXPECT_EQ(queues.jobs.size(), 2);
}

TEST_F(QrOrderTicketsTest, ATicketThatReachedNoPrinterIsToldAndTriedAtTheNextAccept) {
    queues.accepts = false;
    // Kept for the whole test, unlike above: the retry gets through only if the failed attempt
    // also took the id out of m_printing.
    const std::unique_ptr<QrOrderTickets> qr = tickets();
    EXPECT_EQ(run(qr->printOnce(order17())), (KotPrintCounts{.failed = 2, .printed = 0}));
    // Two printers failed, yet the counter is told once, after the loop over the jobs.
    EXPECT_EQ(unprinted, QStringList{"QR Q17 did not reach the kitchen"});
    queues.accepts = true;
    EXPECT_EQ(run(qr->printOnce(order17())), (KotPrintCounts{.failed = 0, .printed = 2}));
    // Now that slips came out the id is stored, and the same accept gives empty counts.
    EXPECT_EQ(run(qr->printOnce(order17())), KotPrintCounts{});

    QrOrder nothingToMake = order17();
    // A new id, so the order is not turned away as printed already; the only reason left for empty
    // counts is that no line has a quantity.
    nothingToMake.id = 18;
    nothingToMake.items = {{.id = "tea", .name = "Masala tea", .qty = 0}};
    EXPECT_EQ(run(qr->printOnce(nothingToMake)), KotPrintCounts{});
    // Two refused jobs and two printed ones: the test queues record a job even when they refuse
    // it, and the last two accepts added none.
    EXPECT_EQ(queues.jobs.size(), 4);
}

}  // namespace
}  // namespace morvane
