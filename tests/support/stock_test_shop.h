// The stock writer over a real engine in a temporary folder, with the services around it faked:
// what a test of stock postings, sales and their journal stands on. `restart` reopens the folder
// the way a new start of the program does, optionally through a failing disk.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "core/activity/activity_log.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/product/domain/product.h"
#include "stowbox/backend/file_system.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_recipe_sales.h"
#include "tests/support/temp_stowbox.h"

namespace morvane::test {

class StockTestShop final {
public:
    // Registers further adapters and opens further boxes at every start of the engine, before the
    // repository is made: what a fixture built on this one adds (its recipe side too).
    using OpenMore = std::function<void(TempStowbox& stowbox, StockTestShop& shop)>;

    // `folder`: as TempStowbox takes it.
    explicit StockTestShop(OpenMore openMore = {}, const QString& folder = {});

    // A new engine over the same folder (through `disk` when given) and a new repository over it;
    // nothing of the stock journal runs until the test asks for it (`repository().prepareAtStart()`).
    void restart(std::shared_ptr<stowbox::FileSystem> disk = nullptr);

    InventoryRepositoryImpl& repository() { return *m_repository; }
    // Handles of the open boxes: copies name the same boxes.
    StockBoxes boxes() const { return m_boxes; }
    TempStowbox& stowbox() { return m_stowbox; }
    SyncMeta& syncMeta() { return *m_syncMeta; }
    ActivityLog& activityLog() { return *m_activityLog; }

    // A product named after its id, with the given stock and purchase price.
    static Product productOf(const QString& id, double stock, double purchasePrice = 0);
    // A batch lot ("PURCHASE") when it has a batch number or an expiry, else an open lot.
    static StockLot lotOf(const QString& id, const QString& productId, double qty, const QString& batchNo = {},
                          std::optional<QDateTime> expiry = std::nullopt);
    // The shop's time moved on by whole days (back for a negative count).
    QDateTime inDays(int days) const;
    void store(const Product& product);
    void store(const StockLot& lot);
    Product product(const QString& id) const;  // the stored one; a test failure when absent
    QList<StockLot> lots(const QString& productId) const;
    QList<StockMovement> movements() const;  // newest first

    FakeClock clock;
    FakeRecipeSales recipes;
    // What the repository is made with at each start: the fake unless `OpenMore` puts others here.
    const RecipeSaleLookup* recipeLookup = &recipes;
    RecipeSalePoster* recipePoster = &recipes;
    bool tracksStock = true;
    // How each start opens the movements' index when it disagrees with the movements.
    MovementBox::IndexAtOpen movementIndexAtOpen = MovementBox::IndexAtOpen::madeNow;
    int syncRequests = 0;
    QList<InboxNotice> notices;

private:
    OpenMore m_openMore;
    TempStowbox m_stowbox;
    StockBoxes m_boxes;
    std::unique_ptr<SyncQueue> m_queue;
    std::unique_ptr<SyncMeta> m_syncMeta;
    std::unique_ptr<ActivityLog> m_activityLog;
    std::unique_ptr<InventoryRepositoryImpl> m_repository;
};

}  // namespace morvane::test
