// Pulled products merged into the catalogue: stamps and deletions, merged and whole records, the
// lenient field readers, the photo decisions and the stock that keeps unsent local movements.
#include "core/sync/product_pull.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/stowbox_database.h"
#include "core/sync/stock_movement_pull.h"
#include "features/inventory/data/movement_box.h"
#include "features/inventory/data/stock_movement_model.h"
#include "tests/support/picture_files.h"
#include "tests/support/synced_shop_database.h"

namespace morvane {
namespace {

class ProductPullTest : public ::testing::Test {
protected:
    // A product this counter changed at `stamp` and pushed since.
    // A sale of p1 made here at the given time, taking its stock from previous to next.
    static void saleOfP1(const char* id, double previous, double next, std::int64_t at) {
        auto m = std::make_shared<StockMovementModel>();
        m->id = id;
        m->productId = "p1";
        m->type = "sale";
        m->quantity = previous - next;
        m->previousStock = previous;
        m->newStock = next;
        m->createdAt = at;
        StowboxDatabase::stockMovementBox().put(stowbox::Key(id), m);
    }

    void store(const Product& product, std::int64_t stamp) {
        StowboxDatabase::productBox().put(stowbox::Key(product.id.toStdString()),
                                          std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        m_shop.meta.touchProduct(product.id, {.atMs = stamp, .enqueue = false});
        if (m_shop.meta.lastPushMs() < stamp) m_shop.meta.setLastPushMs(stamp);
    }
    // The record applied alone, the way the pull writes its batch.
    void pull(const SyncJson& record, bool merge = true) {
        ProductPull pull(m_shop.meta, m_pending, [this] { ++m_scheduled; });
        ProductPullBatch batch;
        pull.applyOne(record, merge, batch);
        for (auto& [id, model] : batch.models)
            StowboxDatabase::productBox().put(stowbox::Key(id.toStdString()), std::make_shared<ProductModel>(model));
        m_restored = batch.restoredPaths;
    }
    std::optional<Product> stored(const char* id) const {
        const std::shared_ptr<ProductModel> model = StowboxDatabase::productBox().get(stowbox::Key(id));
        return model ? std::optional<Product>(model->toEntity()) : std::nullopt;
    }

    test::SyncedShopDatabase m_shop;
    test::TempPictureFolders m_pictures;
    std::vector<PendingProductImage> m_pending;
    QStringList m_restored;
    int m_scheduled = 0;
};

TEST_F(ProductPullTest, TheNewerOrEqualStampWinsForRecordsAndDeletionsAlike) {
    store({.id = "p1", .name = "Tea"}, 100);
    pull({{"id", "p1"}, {"name", "Older"}, {"updated_at_ms", 99}});
    EXPECT_EQ(stored("p1")->name, "Tea");
    pull({{"id", "p1"}, {"is_deleted", true}, {"updated_at_ms", 99}});
    EXPECT_TRUE(stored("p1"));
    pull({{"id", "p1"}, {"name", "Equal"}, {"updated_at_ms", 100}});
    EXPECT_EQ(stored("p1")->name, "Equal");
}

TEST_F(ProductPullTest, AChangeMadeHereAndNotYetPushedIsKeptWhateverThePulledStamp) {
    store({.id = "p1", .name = "Tea"}, 100);
    StowboxDatabase::productBox().put(stowbox::Key("p1"),
                                      std::make_shared<ProductModel>(ProductModel::fromEntity({.id = "p1", .name = "Masala Tea"})));
    m_shop.meta.touchProduct("p1", {.atMs = 150, .enqueue = false});
    pull({{"id", "p1"}, {"name", "Ginger Tea"}, {"updated_at_ms", 400}});
    pull({{"id", "p1"}, {"is_deleted", true}, {"updated_at_ms", 400}});
    EXPECT_EQ(stored("p1")->name, "Masala Tea");
    // Once a push took it, the server's rule has spoken and a newer copy is taken again.
    m_shop.meta.setLastPushMs(150);
    pull({{"id", "p1"}, {"name", "Ginger Tea"}, {"updated_at_ms", 400}});
    EXPECT_EQ(stored("p1")->name, "Ginger Tea");
}

TEST_F(ProductPullTest, OnlyTheDeletionFormsDelete) {
    const struct {
        const char* key;
        SyncJson value;
        bool deletes;
    } cases[] = {
        {"is_deleted", true, true},      {"is_deleted", 1, true},        {"is_deleted", "true", true},
        {"is_deleted", "1", true},       {"isDeleted", true, true},      {"isDeleted", "1", false},
        {"is_deleted", false, false},    {"is_deleted", "yes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        store({.id = "p1", .name = "Tea"}, 100);
        pull({{"id", "p1"}, {c.key, c.value}, {"updated_at_ms", 200}});
        EXPECT_EQ(!stored("p1"), c.deletes);
        if (c.deletes) {
            EXPECT_EQ(m_shop.meta.updatedAt("product", "p1"), 200);
        }
    }
}

TEST_F(ProductPullTest, AMergeKeepsWhatTheRecordLeavesOutAndAWholeRecordTakesTheDefaults) {
    const Product local{.id = "p1", .name = "Tea", .barcode = "890", .price = 10, .stock = 7, .category = "Drinks",
                        .unit = "kg", .reorderLevel = 2, .isFavourite = true};
    store(local, 100);
    pull({{"id", "p1"}, {"updated_at_ms", 200}, {"price", 12}});
    Product merged = local;
    merged.price = 12;
    merged.stock = 0;  // the pulled figure, without movements of this device to add
    EXPECT_EQ(*stored("p1"), merged);

    pull({{"id", "p1"}, {"updated_at_ms", 300}, {"price", 12}}, false);
    const Product whole = *stored("p1");
    EXPECT_EQ(whole.name, "");
    EXPECT_EQ(whole.category, "Grocery");
    EXPECT_EQ(whole.unit, "pcs");
    EXPECT_EQ(whole.reorderLevel, 5);
    EXPECT_EQ(whole.unitsPerPurchase, 1);
    EXPECT_TRUE(whole.isActive);
    EXPECT_FALSE(whole.isFavourite);
}

TEST_F(ProductPullTest, FieldsReadLenientlyAndFallBackWhenTheyCannot) {
    store({.id = "p1", .name = "Tea", .price = 10, .minStock = 4, .isActive = true}, 100);
    const struct {
        const char* key;
        SyncJson value;
        std::function<bool(const Product&)> holds;
    } cases[] = {
        {"price", "12.50", [](const Product& p) { return p.price == 12.5; }},
        {"price", "twelve", [](const Product& p) { return p.price == 10; }},
        {"min_stock", "3.0", [](const Product& p) { return p.minStock == 4; }},
        {"min_stock", "3", [](const Product& p) { return p.minStock == 3; }},
        {"minStock", 6.9, [](const Product& p) { return p.minStock == 6; }},
        {"is_active", "no", [](const Product& p) { return p.isActive; }},
        {"is_active", "0", [](const Product& p) { return !p.isActive; }},
        {"name", 42, [](const Product& p) { return p.name == "42"; }},
    };
    std::int64_t stamp = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value.dump());
        store({.id = "p1", .name = "Tea", .price = 10, .minStock = 4, .isActive = true}, stamp);
        pull({{"id", "p1"}, {"updated_at_ms", ++stamp}, {c.key, c.value}});
        EXPECT_TRUE(c.holds(*stored("p1")));
    }
}

TEST_F(ProductPullTest, AStampOrVersionOfTheWrongKindRefusesTheRecord) {
    for (const char* key : {"updated_at_ms", "version", "image_version"}) {
        SCOPED_TRACE(key);
        ProductPull pull(m_shop.meta, m_pending, {});
        ProductPullBatch batch;
        EXPECT_THROW(pull.applyOne({{"id", "p1"}, {key, "7"}}, true, batch), SyncTypeError);
        EXPECT_TRUE(batch.models.empty());
    }
}

TEST_F(ProductPullTest, ThePulledFigureKeepsTheMovementsThisDeviceHasNotPushed) {
    store({.id = "p1", .name = "Tea", .stock = 8}, 100);
    m_shop.meta.setLastPushMs(1'000);
    saleOfP1("pushed", 12, 10, 900);
    saleOfP1("unsent", 10, 8, 1'100);
    // The server holds 10 after this device's pushed sale; the unsent sale of 2 is added back.
    pull({{"id", "p1"}, {"updated_at_ms", 2'000}, {"stock", 10}});
    EXPECT_EQ(stored("p1")->stock, 8);
}

// With the movements' index standing, the pull adds back what changed here since the last push
// from the movements stamped or made after it, read once for the whole pull: one made before the
// push and changed here after it counts, one the server stamped does not, and a product's older
// movements are not needed.
TEST_F(ProductPullTest, TheKeptSumAddsBackWhatChangedHereSinceThePush) {
    store({.id = "p1", .name = "Tea", .stock = 5}, 100);
    m_shop.meta.setLastPushMs(1'000);
    saleOfP1("long-ago", 20, 12, 100);
    saleOfP1("pushed", 12, 10, 900);
    saleOfP1("unsent", 10, 8, 1'100);
    saleOfP1("edited", 8, 6, 950);  // made before the push, changed here after it
    m_shop.meta.touch("stock", "edited", {.atMs = 1'200});
    saleOfP1("theirs", 6, 5, 1'300);  // another counter's, pulled
    m_shop.meta.stampFromServer("stock", "theirs", 1'300);
    ProductPull pull(m_shop.meta, m_pending, [this] { ++m_scheduled; }, &m_shop.queue);
    // The server holds 9 after this device's pushed sales and the other counter's; the unsent and
    // the edited sale, 2 each, are added back.
    EXPECT_EQ(pull.stockFromPull("p1", 9), 5);
}

// A counter that sells nothing pulls another counter's sales, each with the product's figure the
// server holds after it: that figure stands every time, since the server's own stamps on the
// pulled sales are not changes of this device's that it has yet to push.
TEST_F(ProductPullTest, AnotherCountersSalesPulledOneAfterAnotherLeaveTheServersFigure) {
    store({.id = "p1", .name = "Tea", .stock = 80}, 100);
    const struct {
        const char* id;
        double before, after;
        std::int64_t stamp;
    } sales[] = {{"theirs-1", 80, 77, 2'000}, {"theirs-2", 77, 75, 3'000}, {"theirs-3", 75, 74, 4'000}};
    for (const auto& sale : sales) {
        SCOPED_TRACE(sale.id);
        // One pull: the product's record, then the movement it already holds.
        pull({{"id", "p1"}, {"name", "Tea"}, {"updated_at_ms", sale.stamp}, {"stock", sale.after}});
        applyPulledMovements(SyncJson::array({{{"id", sale.id},
                                               {"product_id", "p1"},
                                               {"type", "sale"},
                                               {"quantity", sale.before - sale.after},
                                               {"previous_stock", sale.before},
                                               {"new_stock", sale.after},
                                               {"created_at_ms", sale.stamp},
                                               {"updated_at_ms", sale.stamp}}}),
                             {"p1"}, {"p1"}, m_shop.meta);
        EXPECT_EQ(stored("p1")->stock, sale.after);
    }
}

// The stock a pull keeps from what the movements' index keeps, against the same rule over every
// movement of the product, after each kind of change a counter's movements see.
TEST_F(ProductPullTest, TheKeptStockSumsGiveWhatEveryMovementOfTheProductGives) {
    constexpr std::int64_t kDay = 86'400'000;
    constexpr std::int64_t kPush = 1'780'000'000'000;  // the last push, a morning of 2026
    MovementBox box = StowboxDatabase::stockMovementBox();
    const QString stock = QStringLiteral("stock");
    // A movement of "p1" stamped here at `stamp`; queued when made after the push, as a writer does.
    const auto put = [&](const char* id, const char* type, double quantity, std::int64_t at,
                         std::optional<std::int64_t> stamp) {
        auto m = std::make_shared<StockMovementModel>();
        m->id = id;
        m->productId = "p1";
        m->type = type;
        m->quantity = quantity;
        m->createdAt = at;
        box.put(stowbox::Key(id), m);
        if (stamp) m_shop.meta.touch(stock, id, {.atMs = *stamp, .enqueue = *stamp > kPush});
    };
    // Years of pushed movements, in tenths no double holds exactly.
    const auto history = [&] {
        put("opening", "opening", 500, kPush - 900 * kDay, kPush - 900 * kDay);
        for (int n = 0; n < 60; ++n) {
            const std::int64_t at = kPush - (800 - 13 * n) * kDay;
            const std::string id = "old-" + std::to_string(n);
            put(id.c_str(), n % 5 ? "sale" : "purchase", 0.1 * (n % 9 + 1), at, at);
        }
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::int64_t lastPush = kPush;
    };
    const Case cases[] = {
        {"a product never moved", [] {}},
        {"only movements the push took", history},
        {"a sale made since the push",
         [&] {
             history();
             put("new-sale", "sale", 1.3, kPush + kDay, kPush + kDay);
         }},
        {"a movement of years ago rewritten since the push",
         [&] {
             history();
             put("old-3", "sale", 4.7, kPush - (800 - 39) * kDay, kPush + 10);
         }},
        {"a movement rewritten to another month since the push",
         [&] {
             history();
             put("old-7", "damage", 0.3, kPush - 2 * kDay, kPush + 10);
         }},
        {"a movement deleted",
         [&] {
             history();
             box.deleteAll({stowbox::Key("old-11"), stowbox::Key("opening")});
         }},
        {"a movement of another counter pulled with the server's stamp",
         [&] {
             history();
             put("theirs-after", "stock_in", 2.2, kPush + kDay, std::nullopt);
             m_shop.meta.stampFromServer(stock, "theirs-after", kPush + 2 * kDay);
             put("theirs-before", "sale", 0.9, kPush + kDay, std::nullopt);
             m_shop.meta.stampFromServer(stock, "theirs-before", kPush - kDay);
         }},
        {"a movement made since the push and never stamped",
         [&] {
             history();
             put("unstamped", "wastage", 0.6, kPush + 3 * kDay, std::nullopt);
         }},
        {"a count made since the push",
         [&] {
             history();
             auto count = std::make_shared<StockMovementModel>();
             count->id = "count";
             count->productId = "p1";
             count->type = "adjustment";
             count->previousStock = 10.3;
             count->newStock = 7.1;
             count->createdAt = kPush + kDay;
             box.put(stowbox::Key("count"), count);
         }},
        {"a device that never pushed",
         [&] {
             history();
             put("new-sale", "sale", 1.3, kPush + kDay, kPush + kDay);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.clear();
        m_shop.queue.clear();
        m_shop.meta.clearAll();
        c.change();
        m_shop.meta.setLastPushMs(c.lastPush);
        QList<StockMoveSnap> every;
        for (const auto& m : box.values())
            if (m->productId == "p1")
                every.append(stockMoveSnapOf(*m, m_shop.meta.changeStamp(stock, m->id)));
        const PulledStockSums sums = sumsOf(every, c.lastPush);
        for (const std::optional<double> local : {std::optional(41.7), std::optional<double>()}) {
            if (local)
                StowboxDatabase::productBox().put(stowbox::Key("p1"),
                                                  std::make_shared<ProductModel>(ProductModel::fromEntity(
                                                      {.id = "p1", .name = "Tea", .stock = *local})));
            else
                StowboxDatabase::productBox().deleteKey(stowbox::Key("p1"));
            // The server's figure with every movement pushed, with none of them, and unrelated.
            const double base = local.value_or(0);
            for (const double pulled : {base - sums.total + sums.pending, base - sums.total, base, 12.0}) {
                SCOPED_TRACE(pulled);
                ProductPull pull(m_shop.meta, m_pending, {}, &m_shop.queue);
                EXPECT_EQ(pull.stockFromPull("p1", pulled), reconcilePulledStock(local, every, c.lastPush, pulled));
            }
        }
    }
}

TEST_F(ProductPullTest, ThePhotoIsRestoredQueuedLeftOrPushedAgain) {
    const QString picture = m_pictures.write("product_images/p1.jpg", test::pictureBytes({8, 8}));
    const QString data = QString::fromLatin1(test::pictureBytes({6, 6}).toBase64());

    // Current: the same version and the file is here.
    store({.id = "p1", .name = "Tea", .imagePath = picture}, 100);
    m_shop.meta.setImageVersion("p1", 4);
    pull({{"id", "p1"}, {"updated_at_ms", 200}, {"image_version", 4}, {"image_b64", data.toStdString()}});
    EXPECT_TRUE(m_restored.isEmpty());
    EXPECT_EQ(stored("p1")->imagePath, picture);

    // A newer version with data: written and kept.
    pull({{"id", "p1"}, {"updated_at_ms", 300}, {"image_version", 5}, {"image_b64", data.toStdString()}});
    ASSERT_EQ(m_restored.size(), 1);
    EXPECT_EQ(stored("p1")->imagePath, m_restored.front());
    EXPECT_EQ(m_shop.meta.imageVersion("p1"), 5);

    // A newer version at an address: queued for download.
    pull({{"id", "p1"}, {"updated_at_ms", 400}, {"image_version", 6}, {"image_url", " /media/p1.jpg "}});
    EXPECT_EQ(m_pending, (std::vector<PendingProductImage>{{"p1", "/media/p1.jpg", 6}}));

    // No picture on the server while this device has one: the product goes up again.
    m_shop.meta.setImageVersion("p1", 0);
    pull({{"id", "p1"}, {"updated_at_ms", 500}});
    EXPECT_EQ(m_scheduled, 1);
    EXPECT_EQ(m_shop.queue.openRecords().size(), 1u);
}

}  // namespace
}  // namespace morvane
