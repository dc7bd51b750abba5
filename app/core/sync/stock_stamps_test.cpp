// The movements' stamps in their own box reach the disk with the movements: a movement another
// counter made, pulled and stamped with the server's time, may become durable only with the next
// flush of the movements, a sale's or a stock change's; that flush takes its stamp along, or a
// power cut leaves the movement unstamped, which the pull's stock rule then takes for this
// counter's own change not yet pushed and subtracts from the server's figure again.
#include "core/sync/stock_stamps.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "core/sync/product_pull.h"
#include "core/sync/pulled_batch.h"
#include "core/sync/sync_meta.h"
#include "features/inventory/data/stock_movement_model.h"
#include "tests/support/crash_disk.h"
#include "tests/support/sale_test_shop.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

constexpr std::int64_t kServerStamp = 1'750'000'000'000;
const QString kPulled = QStringLiteral("another-counters-sale");

// What a pull writes of another counter's sale of one tea: the movement and the server's stamp,
// neither flushed.
void pullAnotherCountersSale(test::StockTestShop& shop) {
    StockMovementModel movement;
    movement.id = kPulled;
    movement.productId = QStringLiteral("tea");
    movement.productName = QStringLiteral("tea");
    movement.type = QStringLiteral("sale");
    movement.quantity = 1;
    movement.previousStock = 10;
    movement.newStock = 9;
    movement.createdAt = kServerStamp - 5'000;
    PulledBatch<StockMovementModel> batch(QStringLiteral("stock"));
    batch.take(kPulled, movement, kServerStamp);
    batch.write(shop.boxes().movements, shop.syncMeta());
}

TEST(StockStampsPowerCutTest, APulledMovementMadeDurableByTheNextFlushOfTheMovementsKeepsTheServersStamp) {
    const struct {
        const char* what;
        std::function<void(test::SaleTestShop&)> flushesTheMovements;
    } cases[] = {
        {"a sale",
         [](test::SaleTestShop& shop) {
             shop.add(shop.stored(QStringLiteral("rice"), 5));
             shop.complete();
             ASSERT_EQ(shop.bills().size(), 1);
         }},
        {"a stock change",
         [](test::SaleTestShop& shop) {
             shop.stored(QStringLiteral("dal"), 5);
             ASSERT_TRUE(shop.stock()
                             .repository()
                             .createMovement({.productId = QStringLiteral("dal"), .quantity = 2})
                             .has_value());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        QTemporaryDir afterTheCut;
        ASSERT_TRUE(folder.isValid() && afterTheCut.isValid());
        auto disk = std::make_shared<test::CrashDisk>();
        {
            test::SaleTestShop shop(folder.path(), disk);
            shop.stored(QStringLiteral("tea"), 9);
            pullAnotherCountersSale(shop.stock());
            c.flushesTheMovements(shop);
            test::copyAsAPowerCutLeavesIt(folder.path(), afterTheCut.path(), disk->synced());
            disk->kill();
        }

        test::StockTestShop after({}, afterTheCut.path());
        const std::shared_ptr<StockMovementModel> pulled =
            after.boxes().movements.get(stowbox::Key(kPulled.toStdString()));
        ASSERT_TRUE(pulled) << "the flush left the pulled movement out";
        const std::optional<ChangeStamp> stamp = after.syncMeta().changeStamp(QStringLiteral("stock"), kPulled);
        EXPECT_EQ(stamp, (ChangeStamp{.atMs = kServerStamp, .origin = ChangeOrigin::server}));
        EXPECT_FALSE(stockMoveSnapOf(*pulled, stamp).changedHere) << "taken for this counter's own change";
        EXPECT_FALSE(after.syncMeta().holdsUnsentChange(QStringLiteral("stock"), kPulled));
    }
}

}  // namespace
}  // namespace morvane
