// Draining the print outbox: which ids leave it, and what is read from the stored list.
#include "core/printer/outbox/print_outbox.h"

#include <gtest/gtest.h>

#include "core/data/stowbox_database.h"
#include "tests/support/print_service_rig.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Two bills are stored beforehand, under "b1" and "b2", so any other id a test lists, such as
// "gone", has no bill behind it. The counter profile's mac equals the fake queue's name, because a
// printer linked as "windows" is reached by queue name.
class PrintOutboxTest : public ::testing::Test, protected test::PrintServiceRig {
protected:
    PrintOutboxTest() {
        test::needApplication();
        queues.queues = {{.name = "Counter58", .isDefault = true}};
        store.saveProfiles({{.id = "c", .name = "Counter", .mac = "Counter58", .role = PrinterRole::counter, .link = "windows"}});
        for (const char* id : {"b1", "b2"}) {
            Bill bill;
            bill.id = QString::fromLatin1(id);
            bill.billNo = QStringLiteral("N-") + bill.id;
            bill.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
            StowboxDatabase::billBox().put(id, std::make_shared<BillModel>(BillModel::fromEntity(bill)));
        }
    }

    // Puts the value straight into the settings box, so a test can store any type there and not
    // only a list of texts.
    void store_(stowbox::Value ids) { database.settings().put("print_outbox_v1", std::move(ids)); }
    PrintOutbox outbox{database.settings(), StowboxDatabase::billBox(), StowboxDatabase::shopBox()};
};

TEST_F(PrintOutboxTest, PrintedAndMissingBillsLeaveTheOutbox) {
    store_(stowbox::TextList{"b1", "gone", "b2"});
    run(outbox.flush(service));
    // Three ids give two jobs: the missing bill leaves without one.
    EXPECT_EQ(queues.jobs.size(), 2);
    EXPECT_TRUE(outbox.ids().isEmpty());
}

TEST_F(PrintOutboxTest, WithThePrinterOffOnlyTheMissingBillLeaves) {
    store_(stowbox::TextList{"b1", "gone", "b2"});
    queues.accepts = false;
    run(outbox.flush(service));
    // Refused bills stay in their order for a later flush; "gone" has nothing left to print and
    // leaves even now.
    EXPECT_EQ(outbox.ids(), (QStringList{"b1", "b2"}));
}

TEST_F(PrintOutboxTest, WithoutACounterPrinterNothingIsTouched) {
    store.clearPrinter();
    store.saveProfiles({});
    store_(stowbox::TextList{"b1", "gone"});
    run(outbox.flush(service));
    EXPECT_TRUE(queues.jobs.isEmpty());
    // "gone" stays too: without a counter printer, missing bills are not sorted out either.
    EXPECT_EQ(outbox.ids(), (QStringList{"b1", "gone"}));
}

TEST_F(PrintOutboxTest, StoredIdsReadAsTextsAndATwiceListedBillPrintsTwice) {
    // The number reads as its decimal text and the empty text is dropped, while the repeated "b1"
    // is kept. In the flush "42" finds no bill, so both jobs are for "b1".
    store_(stowbox::ValueList{stowbox::Value(std::int64_t(42)), stowbox::Value(std::string()), stowbox::Value(std::string("b1")),
                              stowbox::Value(std::string("b1"))});
    EXPECT_EQ(outbox.ids(), (QStringList{"42", "b1", "b1"}));
    run(outbox.flush(service));
    EXPECT_EQ(queues.jobs.size(), 2);
    EXPECT_TRUE(outbox.ids().isEmpty());
    // A lone text in place of a list reads as no ids.
    store_(stowbox::Value(std::string("b1")));
    EXPECT_TRUE(outbox.ids().isEmpty());
    // Forgetting an id takes out every copy of it, not just the first.
    EXPECT_EQ(forgottenPrintIds({"a", "b", "a"}, "a"), QStringList{"b"});
}

}  // namespace
}  // namespace morvane
