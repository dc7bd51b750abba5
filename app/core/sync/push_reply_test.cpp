// What an accepted push reply does to the bills here: a bill the shop's series renamed still
// answers to the number its receipt was printed with.
#include "core/sync/push_reply.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/stowbox_database.h"
#include "features/order/data/bill_model.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

class PushReplyTest : public ::testing::Test {
protected:
    void storeBill(const char* id, const char* number) {
        auto bill = std::make_shared<BillModel>();
        bill->id = QString::fromLatin1(id);
        bill->billNo = QString::fromLatin1(number);
        bill->createdAtMs = 10;
        StowboxDatabase::billBox().put(stowbox::Key(id), bill);
    }
    void rename(const char* id, const char* to) {
        std::vector<PendingProductImage> images;
        PushReply reply(shop.stores(), images, {});
        reply.applyBillRenames(SyncJson::array({{{"id", id}, {"to", to}}}));
    }
    static std::vector<QString> idsNumbered(const char* number) {
        std::vector<QString> ids;
        for (const std::shared_ptr<BillModel>& bill : StowboxDatabase::billBox().numbered(QString::fromLatin1(number)))
            ids.push_back(bill->id);
        return ids;
    }

    test::SyncTestShop shop;
};

TEST_F(PushReplyTest, ARenamedBillIsFoundByTheNumberItWasPrintedWithAsByItsNewOne) {
    storeBill("b1", "INV-C39F-0002");
    storeBill("b2", "INV-C39F-0003");
    rename("b1", "INV/26-27/7");
    // The server numbers it again later (another counter's bill took 7 first): the receipt still
    // reads the offline number.
    rename("b1", "INV/26-27/8");

    EXPECT_EQ(StowboxDatabase::billBox().get(stowbox::Key("b1"))->billNo, "INV/26-27/8");
    const std::vector<QString> b1{QStringLiteral("b1")};
    for (const char* number : {"INV/26-27/8", "INV-C39F-0002", "invc39f0002"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(idsNumbered(number), b1);
    }
    EXPECT_TRUE(idsNumbered("INV/26-27/7").empty()) << "a number the bill held only for a moment";
    EXPECT_EQ(idsNumbered("INV-C39F-0003"), std::vector<QString>{QStringLiteral("b2")});
}

}  // namespace
}  // namespace morvane
