// Saving and listing bills: a save lands with its change stamp or not at all, and says which;
// its activity line tells a new bill, an edit and a refund apart.
#include "features/order/data/order_repository_impl.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

using Disk = stowbox::FaultInjectingFileSystem;

constexpr std::int64_t kMinuteMs = 60'000;

// Builds a cash bill of one line at quantity 1, so price, subtotal, total and cash amount all
// equal `total`; a negative total gives a refund. The time defaults to a fixed moment, so two
// calls with the same arguments build bills that compare equal.
Bill billOf(const char* id, const char* billNo, double total, std::int64_t atMs = 1'700'000'000'000) {
    return {.id = id,
            .billNo = billNo,
            .createdAt = QDateTime::fromMSecsSinceEpoch(atMs),
            .items = {{.productId = "tea", .name = "Tea", .price = total, .quantity = 1}},
            .subtotal = total,
            .total = total,
            .cashAmount = total};
}

class OrderRepositoryTest : public ::testing::Test {
protected:
    // Checks both traces a save must leave: a change stamp above 0 and an entry in the sync queue.
    // For b1 the queue's key is "bill|b1".
    bool stamped(const QString& id) {
        return shop.stock().syncMeta().updatedAt(QStringLiteral("bill"), id) > 0 &&
               shop.stock().boxes().syncQueue.containsKey("bill|" + id.toStdString());
    }
    QList<ActivityEntry> activity() { return shop.stock().activityLog().load(); }

    test::OrderTestShop shop;
};

TEST_F(OrderRepositoryTest, ASavedBillIsStampedQueuedNotedAsLastAndNoLongerMarkedDeleted) {
    // The mark is set first so that the empty deletedBills() below shows the save took it away;
    // without it that check would pass whatever saveBill() did.
    shop.stock().syncMeta().markBillDeleted(QStringLiteral("b1"), 5);
    const Bill bill = billOf("b1", "INV-A1B2-0001", 120);
    ASSERT_EQ(shop.repository().saveBill(bill), bill);

    // The checks read the shop after the restart, not straight after the save, so they don't rest
    // on what the repository held while it was saving.
    shop.restart();
    EXPECT_EQ(shop.bill(QStringLiteral("b1")), bill);
    EXPECT_TRUE(stamped(QStringLiteral("b1")));
    EXPECT_TRUE(shop.stock().syncMeta().deletedBills().empty());
    EXPECT_EQ(shop.stock().boxes().settings.get("last_bill_id"), stowbox::Value("b1"));
}

TEST_F(OrderRepositoryTest, EachSaveAsksForAnOrderSync) {
    shop.repository().saveBill(billOf("b1", "INV-1", 10));
    shop.repository().saveBill(billOf("b2", "INV-2", 10));
    EXPECT_EQ(shop.orderSyncs, 2);
}

TEST_F(OrderRepositoryTest, TheActivityLineTellsANewBillAnEditAndARefund) {
    // Its notes run over two lines, and the summary expected below keeps just the first:
    // "Exchange" must not show up in it.
    Bill creditNote = billOf("cn-1", "CN-INV-1-01", -199);
    creditNote.notes = QStringLiteral("CREDIT_NOTE for INV-1\nExchange");
    // Has a positive total and names the credit note in lower case, in the middle of its notes:
    // the text alone, in either case, makes the line a refund.
    Bill marked = billOf("b3", "INV-3", 50);
    marked.notes = QStringLiteral("see credit_note of yesterday");
    marked.paymentMethod = PaymentMethod::upi;
    // The order matters, as all cases save into one shop: the second is an edit only because the
    // first has already saved b1.
    const struct {
        const char* name;
        Bill bill;
        const char* action;
        const char* summary;
        const char* after;
    } cases[] = {
        {"a new bill", billOf("b1", "INV-1", 120), "created", "Bill INV-1 · ₹120.00", "₹120.00 · cash"},
        {"the same bill again", billOf("b1", "INV-1", 130), "updated", "Updated INV-1 · ₹130.00", "₹130.00 · cash"},
        {"a negative total", creditNote, "refunded", "CN-INV-1-01 · CREDIT_NOTE for INV-1", "₹-199.00 · cash"},
        {"credit note named in the notes", marked, "refunded", "INV-3 · see credit_note of yesterday", "₹50.00 · upi"},
    };
    for (const auto& [name, bill, action, summary, after] : cases) {
        SCOPED_TRACE(name);
        shop.stock().clock.advance(kMinuteMs);  // beyond the window in which saves of a bill merge
        ASSERT_TRUE(shop.repository().saveBill(bill));
        // Entry 0 is the newest, as the entries of earlier cases stay in the log. If the log is
        // empty, value(0) gives a default entry, so the comparisons fail instead of reading past
        // the end.
        const ActivityEntry entry = activity().value(0);
        EXPECT_EQ(entry.action, action);
        EXPECT_EQ(entry.module, "bills");
        EXPECT_EQ(entry.summary, summary);
        EXPECT_EQ(entry.after, after);
        EXPECT_EQ(entry.entityId, bill.id);
    }
}

TEST_F(OrderRepositoryTest, ABillWithoutNumberIsStampedButNotLogged) {
    // The number is two spaces: a blank number counts as none, not only an empty one.
    ASSERT_TRUE(shop.repository().saveBill(billOf("b1", "  ", 10)));
    EXPECT_TRUE(stamped(QStringLiteral("b1")));
    EXPECT_TRUE(activity().isEmpty());
}

TEST_F(OrderRepositoryTest, AFailureAtAnyWriteLeavesTheBillUnsavedOrSavedAndStampedAsTheResultSays) {
    const struct {
        const char* name;
        Disk::Persistence persistence;
        std::size_t tornBytes;
    } faults[] = {{"a write fails", Disk::Persistence::Transient, 0},
                  {"a write is torn", Disk::Persistence::Transient, 7},
                  {"the disk stops writing", Disk::Persistence::Persistent, 0}};
    for (const auto& [name, persistence, tornBytes] : faults) {
        SCOPED_TRACE(name);
        const Bill before = billOf("b1", "INV-1", 100);
        const Bill edited = billOf("b1", "INV-1", 150);
        // The first callback stores the bill at 100 before the save under test; the second edits
        // it to 150 in the run whose writes meet the fault.
        test::forEachFailingWrite([&](test::OrderTestShop& run) { run.store(before); },
                                  [&](test::OrderTestShop& run) {
                                      // The result picks what must be found after the restart: 150
                                      // if the save reported success, 100 if it reported failure.
                                      // A failed save that landed anyway, or a reported one that
                                      // was lost, breaks the test.
                                      const bool saved = run.repository().saveBill(edited).has_value();
                                      run.restart();
                                      EXPECT_EQ(run.bill(QStringLiteral("b1")), saved ? edited : before);
                                      if (!saved) return;
                                      // Checked for a reported save only. The stamp and the queue
                                      // entry are tested together because a bill that landed
                                      // without either would stay on this device.
                                      EXPECT_TRUE(run.stock().syncMeta().updatedAt(QStringLiteral("bill"),
                                                                                   QStringLiteral("b1")) > 0 &&
                                                  run.stock().boxes().syncQueue.containsKey("bill|b1"))
                                          << "a saved bill the push would never send";
                                  },
                                  {persistence, tornBytes});
    }
}

TEST_F(OrderRepositoryTest, BillsListNewestFirstForAPeriod) {
    const std::int64_t day = 24 * 60 * kMinuteMs;
    const std::int64_t start = 1'700'000'000'000;
    // Stored oldest first, so a list that merely kept the order of storing would not pass for
    // newest first.
    for (const auto& [id, at] : {std::pair{"mon", start}, {"tue-am", start + day}, {"tue-pm", start + day + 600'000},
                                 {"wed", start + 2 * day}})
        shop.store(billOf(id, id, 10, at));
    // value() throws on a failed look-up, so a failure can't pass for an empty list.
    const auto idsOf = [](const std::expected<QList<Bill>, Failure>& bills) {
        QStringList ids;
        for (const Bill& bill : bills.value()) ids.append(bill.id);
        return ids;
    };
    const BillPeriod allTime{QDateTime::fromMSecsSinceEpoch(0), QDateTime::fromMSecsSinceEpoch(start + 9 * day)};
    EXPECT_EQ(idsOf(shop.repository().getBills(allTime)), (QStringList{"wed", "tue-pm", "tue-am", "mon"}));
    // Each end falls exactly on a bill: tue-am at the start and tue-pm 600,000 ms, ten minutes,
    // later. A bound that left out its own moment would lose one of them.
    const BillPeriod tuesday{QDateTime::fromMSecsSinceEpoch(start + day),
                             QDateTime::fromMSecsSinceEpoch(start + day + 600'000)};
    EXPECT_EQ(idsOf(shop.repository().getBills(tuesday)), (QStringList{"tue-pm", "tue-am"})) << "both ends included";

    // Kept in step with writes after the first look-up.
    shop.repository().saveBill(billOf("tue-noon", "T", 10, start + day + 300'000));
    shop.repository().saveBill(billOf("tue-am", "T2", 10, start + 3 * day));  // moved out of Tuesday
    EXPECT_EQ(idsOf(shop.repository().getBills(tuesday)), (QStringList{"tue-pm", "tue-noon"}));
    // Deletes from the box directly, not through the repository, so the list has to follow the box
    // itself.
    shop.bills().deleteKey("tue-pm");
    EXPECT_EQ(idsOf(shop.repository().getBills(tuesday)), (QStringList{"tue-noon"}));
}

TEST_F(OrderRepositoryTest, TheDaysListFollowsASaleItsEditItsCreditNoteAVoidAndADeletion) {
    shop.stock().store(test::StockTestShop::productOf("tea", 20));
    const std::int64_t now = shop.stock().clock.nowMs();
    // Runs from a minute before now to an hour after, which leaves room for the credit note at one
    // minute past and b2 at two.
    const BillPeriod today{QDateTime::fromMSecsSinceEpoch(now - kMinuteMs), QDateTime::fromMSecsSinceEpoch(now + 60 * kMinuteMs)};
    const auto listed = [&] {
        QStringList ids;
        // Held in a local because value() refers into a temporary, which a loop written straight
        // over it could outlive.
        const QList<Bill> bills = shop.repository().getBills(today).value();
        for (const Bill& bill : bills)
            ids.append(bill.id.startsWith(QLatin1String("cn-")) ? QStringLiteral("cn") : bill.id);
        return ids;
    };
    // Each step builds on the ones before it, so they can't be reordered or run alone: the credit
    // note needs b1, and the last list still holds b2 from the step before.
    const struct {
        const char* name;
        std::function<bool()> write;
        QStringList expected;
    } steps[] = {
        {"a sale", [&] { return shop.repository().saveBill(billOf("b1", "INV-1", 10, now)).has_value(); }, {"b1"}},
        {"its edit", [&] { return shop.repository().saveBill(billOf("b1", "INV-1", 12, now)).has_value(); }, {"b1"}},
        {"its credit note", [&] {
             // Moves past the sale's time so that the credit note sorts above b1 rather than tying
             // with it.
             shop.stock().clock.advance(kMinuteMs);
             return shop.repository().returnItems("b1", {{"line:0", 1}}, "cash").has_value();
         }, {"cn", "b1"}},
        {"a voided sale", [&] {
             // A void keeps the bill in the list; b2 is dated two minutes after the sale and so
             // comes first.
             return shop.repository().saveBill(billOf("b2", "INV-2", 5, now + 2 * kMinuteMs)).has_value() &&
                    shop.repository().voidBill("b2").has_value();
         }, {"b2", "cn", "b1"}},
        {"a deleted one", [&] {
             // Removing the sale leaves its credit note listed: the two are separate bills.
             shop.bills().deleteKey("b1");
             return true;
         }, {"b2", "cn"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.write());
        EXPECT_EQ(listed(), step.expected);
        EXPECT_FALSE(shop.bills().reconcile()) << "the index fell out of step";
        // The same list must come back once the shop has started again, not just from the index
        // kept up during the writes.
        shop.restart();
        EXPECT_EQ(listed(), step.expected) << "after a restart";
    }
}

TEST_F(OrderRepositoryTest, AMissingBillIsNotFound) {
    EXPECT_EQ(shop.repository().getBillById(QStringLiteral("nope")).error().message, "Bill not found");
}

}  // namespace
}  // namespace morvane
