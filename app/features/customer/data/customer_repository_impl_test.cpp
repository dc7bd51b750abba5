// The customers as a sale leaves them: found by any form of their mobile, merged into the one
// stored record of that mobile without losing what the sale did not type, stamped for sync; and
// what they owe, from the dues the bill store keeps.
#include "features/customer/data/customer_repository_impl.h"

#include <gtest/gtest.h>

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/customer/data/customer_model_adapter.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/order/data/bill_writer.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

class CustomerRepositoryImplTest : public ::testing::Test {
protected:
    CustomerRepositoryImplTest() {
        stowbox.engine().registerAdapter<CustomerModel>(std::make_shared<CustomerModelAdapter>());
        stowbox.engine().registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
        stowbox.engine().registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
        customers = stowbox.box<CustomerModel>("customers");
        bills.emplace(BillBox::open(stowbox.engine(), nullptr));
        repository = std::make_unique<CustomerRepositoryImpl>(
            *customers, CustomerRepositoryImpl::Services{
                            .syncMeta = meta,
                            .clock = clock,
                            .dues = [this](const QString& mobile) { return bills->duesOf(mobile); },
                            .recordActivity = [this](const QString&, const QString& summary,
                                                     const QString&) { activity.append(summary); },
                            .scheduleSync = [this] { ++syncs; }});
    }

    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    test::FakeClock clock;
    SyncQueue queue{stowbox.box("sync_queue"), clock};
    SyncMeta meta{settings, stowbox.box("bill_stamps"), queue, clock};
    std::optional<stowbox::Box<CustomerModel>> customers;
    std::unique_ptr<CustomerRepositoryImpl> repository;
    std::optional<BillBox> bills;
    QList<QString> activity;
    int syncs = 0;
};

TEST_F(CustomerRepositoryImplTest, AnUpsertMergesIntoTheCustomerOfTheSameMobile) {
    const Customer first = *repository->upsert({.id = "c1", .name = "Asha", .mobile = "+91 98765 43210",
                                                .creditLimit = 5000, .openingDue = 200, .address = "Kothrud"});
    EXPECT_EQ(first.mobile, QStringLiteral("9876543210"));
    const Customer merged = *repository->upsert({.id = "other", .name = " ", .mobile = "09876543210",
                                                 .gstin = "27AAPFU0939F1ZV", .openingDue = 999});
    EXPECT_EQ(merged.id, QStringLiteral("c1"));
    EXPECT_EQ(merged.name, QStringLiteral("Asha")) << "a blank name keeps the stored one";
    EXPECT_EQ(merged.address, QStringLiteral("Kothrud"));
    EXPECT_EQ(merged.gstin, QStringLiteral("27AAPFU0939F1ZV"));
    EXPECT_EQ(merged.creditLimit, 5000);
    EXPECT_EQ(merged.openingDue, 200) << "only the customer's own record changes the opening due";
    EXPECT_EQ(customers->length(), 1);
    EXPECT_EQ(activity, (QList<QString>{QStringLiteral("Added Asha"), QStringLiteral("Updated Asha")}));
    EXPECT_EQ(syncs, 2);
    bool stamped = false;
    for (const stowbox::Key& key : settings.keys())
        stamped = stamped || (key.isText() && QString::fromStdString(key.asText()).startsWith("sync_updated_") &&
                              QString::fromStdString(key.asText()).endsWith("_c1"));
    EXPECT_TRUE(stamped) << "stamped for the next push";

    EXPECT_FALSE(repository->upsert({.id = "x", .name = "No phone", .mobile = " "}).has_value());
    EXPECT_EQ((*repository->getByMobile(QStringLiteral("919876543210")))->id, QStringLiteral("c1"));
    EXPECT_FALSE(repository->getByMobile(QStringLiteral("9000000000"))->has_value());
}

TEST_F(CustomerRepositoryImplTest, TheDueIsTheCustomersUnvoidedBillDuesAndTheOpeningDue) {
    (void)repository->upsert({.id = "c1", .name = "Asha", .mobile = "9876543210", .openingDue = 50});
    for (const Bill& bill : {Bill{.id = "b1", .total = 300, .dueAmount = 100, .customerMobile = "9876543210"},
                             Bill{.id = "b2", .total = 300, .dueAmount = 70, .isVoided = true, .customerMobile = "9876543210"},
                             Bill{.id = "b3", .total = 300, .dueAmount = 40, .customerMobile = "9000000000"}})
        bills->put(billKey(bill.id), std::make_shared<BillModel>(BillModel::fromEntity(bill)));
    EXPECT_EQ(repository->getLedgerSummary(QStringLiteral("+91 9876543210"))->due, 150);
    const QList<Customer> all = *repository->getAll();
    ASSERT_EQ(all.size(), 1);
}

}  // namespace
}  // namespace morvane
