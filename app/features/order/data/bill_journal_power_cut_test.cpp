// A void and a return put their stock back for good before they write the bill, and their journals
// went once the bill was written, not on disk: a power cut then kept the stock back without the
// void's mark or the credit note that accounts for it, and no journal was left to finish them.
#include "features/order/data/order_repository_impl.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

#include "tests/support/crash_disk.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

TEST(BillJournalPowerCutTest, AVoidOrAReturnIsOnDiskBeforeItsJournalGoes) {
    const struct {
        const char* name;
        std::function<void(test::OrderTestShop& shop)> undo;
        std::function<bool(test::OrderTestShop& shop)> stands;  // after the cut and the next start
    } undoings[] = {
        {"a void", [](test::OrderTestShop& shop) { ASSERT_TRUE(shop.repository().voidBill(QStringLiteral("b1"))); },
         [](test::OrderTestShop& shop) { return shop.bill(QStringLiteral("b1")).isVoided; }},
        {"a return",
         [](test::OrderTestShop& shop) {
             ASSERT_TRUE(shop.repository().returnItems(QStringLiteral("b1"), {{QStringLiteral("tea"), 3}},
                                                       QStringLiteral("cash")));
         },
         [](test::OrderTestShop& shop) { return shop.bill(QStringLiteral("b1")).items[0].returnedQty == 3; }},
    };
    for (const auto& [name, undo, stands] : undoings) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        auto disk = std::make_shared<test::CrashDisk>();
        test::OrderTestShop shop(HttpClient(), folder.path(), disk);
        shop.stock().store(test::StockTestShop::productOf("tea", 7));
        shop.sale(QStringLiteral("b1"), QStringLiteral("INV-1"),
                  {{.productId = "tea", .name = "Tea", .price = 10, .quantity = 3}});
        shop.stock().boxes().products.flush();
        shop.bills().flush();  // the sale of three tea, long on disk
        undo(shop);
        disk->kill();

        QTemporaryDir afterTheCut;
        ASSERT_TRUE(afterTheCut.isValid());
        test::copyAsAPowerCutLeavesIt(folder.path(), afterTheCut.path(), disk->synced());
        test::OrderTestShop next(HttpClient(), afterTheCut.path());
        next.stock().repository().prepareAtStart();
        ASSERT_TRUE(next.repository().checkoutJournal().recoverVoid(next.stock().repository(), true));
        ASSERT_TRUE(next.repository().returnJournal().recover());
        EXPECT_EQ(next.stock().product(QStringLiteral("tea")).stock, 10);
        EXPECT_TRUE(stands(next)) << "the stock came back without the bill's change";
    }
}

}  // namespace
}  // namespace morvane
