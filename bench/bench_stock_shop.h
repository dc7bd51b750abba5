// What the app's benchmarks stand on: an engine in a folder of its own where a sync costs what
// the engine makes it cost, and the stock writer over it for a shop without recipes.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/activity/activity_log.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "core/utils/process_time_zone.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/inventory/data/stock_lot_model_adapter.h"
#include "features/inventory/data/stock_movement_model_adapter.h"
#include "features/product/data/product_model_adapter.h"
#include "features/purchase/data/purchase_invoice_model_adapter.h"
#include "features/recipe/data/recipe_sales.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "stowbox/crypto/stowbox_aes_cipher.h"
#include "stowbox/stowbox_impl.h"

namespace morvane::bench {

// The first folder of MORVANE_BENCH_DIR, /dev/shm and the temporary folder that exists.
inline QString benchFolder() {
    if (const char* chosen = std::getenv("MORVANE_BENCH_DIR")) return QString::fromLocal8Bit(chosen);
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
}

// The bills box is enciphered in the app; a fixed key keeps runs alike.
inline std::shared_ptr<stowbox::StowboxCipher> billCipher() {
    std::array<std::uint8_t, 32> key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 11 + 3);
    return std::make_shared<stowbox::StowboxAesCipher>(key);
}


// An engine in a folder of its own with the stock records' adapters, ready before any box opens.
struct BenchEngine {
    explicit BenchEngine(const QString& base = benchFolder()) : folder(base + QStringLiteral("/morvane-bench-XXXXXX")) {
        engine.init(folder.path().toStdString());
        engine.registerAdapter<ProductModel>(std::make_shared<ProductModelAdapter>());
        engine.registerAdapter<StockMovementModel>(std::make_shared<StockMovementModelAdapter>());
        engine.registerAdapter<StockLotModel>(std::make_shared<StockLotModelAdapter>());
        engine.registerAdapter<PurchaseInvoiceModel>(std::make_shared<PurchaseInvoiceModelAdapter>());
    }
    QTemporaryDir folder;  // declared first: it outlives the engine
    stowbox::StowboxImpl engine;
};

// The recipe side of the sales, over the engine's box "recipe_docs" (empty unless a benchmark
// fills it before the shop opens).
struct BenchRecipes {
    BenchRecipes(stowbox::StowboxImpl& engine, const Clock& clock)
        : store(engine.openLazyBox<stowbox::Value>("recipe_docs"),
                engine.openLazyBox<stowbox::Value>(RecipeDocIndex::kBoxName), engine.openBox<stowbox::Value>("settings"),
                engine.openBox<ProductModel>("products"), clock, [] { return std::optional<AuthUser>(); }),
          settings(engine.openBox<stowbox::Value>("settings")),
          sales(store, settings, clock) {}

    RecipeStore store;
    RecipeSettings settings;
    RecipeSales sales;
};

// The stock writer and the services every store stamps and logs through.
class BenchStockShop {
public:
    // `base`: the folder the engine's own folder is made in. The time zone is pinned as the
    // program's start does before anything reads the clock: unpinned, every local-time
    // conversion of a sale reads the system's zone file again.
    explicit BenchStockShop(const QString& base = benchFolder()) : m_store(base) { pinProcessTimeZone(); }

    StockBoxes boxes() {
        return {engine().openBox<ProductModel>("products"),
                MovementBox::open(engine()),
                engine().openBox<StockLotModel>("stock_lots"),
                engine().openBox<PurchaseInvoiceModel>("purchase_invoices"),
                engine().openBox<stowbox::Value>("settings"),
                engine().openBox<stowbox::Value>("sync_queue"),
                engine().openLazyBox<stowbox::Value>("stock_stamps")};
    }
    stowbox::StowboxImpl& engine() { return m_store.engine; }
    InventoryRepositoryImpl& repository() { return m_repository; }
    SyncMeta& syncMeta() { return m_syncMeta; }
    ActivityLog& activityLog() { return m_activityLog; }
    const Clock& clock() const { return m_clock; }
    RecipeSales& recipes() { return m_recipes.sales; }
    RecipeStore& recipeStore() { return m_recipes.store; }

private:
    BenchEngine m_store;
    SystemClock m_clock;
    BenchRecipes m_recipes{engine(), m_clock};
    SyncQueue m_queue{engine().openBox<stowbox::Value>("sync_queue"), m_clock};
    SyncMeta m_syncMeta{engine().openBox<stowbox::Value>("settings"),
                        engine().openLazyBox<stowbox::Value>("bill_stamps"),
                        engine().openLazyBox<stowbox::Value>("stock_stamps"), m_queue, m_clock};
    ActivityLog m_activityLog{engine().openLazyBox<stowbox::Value>(ActivityLog::kBoxName), m_clock};
    InventoryRepositoryImpl m_repository{boxes(),
                                         {.syncMeta = m_syncMeta,
                                          .clock = m_clock,
                                          .activityLog = m_activityLog,
                                          .tracksStock = [] { return true; },
                                          .addNotice = [](const InboxNotice&) {},
                                          .scheduleSync = [] {},
                                          .recipes = m_recipes.sales,
                                          .recipePoster = m_recipes.sales}};
};

}  // namespace morvane::bench
