// The product list over the real product store and stock writer: the states each event gives,
// opening and counted stock going through the ledger, and refusals that put the list back.
#include "features/product/presentation/bloc/product_bloc.h"

#include <gtest/gtest.h>

#include "features/product/data/product_repository_impl.h"
#include "tests/support/refusing_inventory.h"
#include "tests/support/stock_test_shop.h"

namespace morvane {
namespace {

// Price, purchase price and MRP differ, so a movement that mixed them up would fail the
// comparison.
Product tea(double stock = 0) {
    Product p{.id = "tea",
              .name = "Tea",
              .barcode = "8901",
              .price = 120,
              .purchasePrice = 90,
              .mrp = 130,
              .stock = stock};
    p.supplierName = "Tata";
    return p;
}

class ProductBlocTest : public ::testing::Test {
protected:
    ProductBlocTest() {
        // A copy is kept at each signal, so the tests see the states in between and not just the
        // last one.
        QObject::connect(&m_bloc, &ProductBloc::stateChanged, [this] { m_states.push_back(m_bloc.state()); });
    }

    std::vector<ProductStatus> statuses() const {
        std::vector<ProductStatus> seen;
        for (const ProductState& state : m_states) seen.push_back(state.status);
        return seen;
    }
    std::vector<std::optional<QString>> messages() const {
        std::vector<std::optional<QString>> seen;
        for (const ProductState& state : m_states) seen.push_back(state.message);
        return seen;
    }
    // Stored before the list is loaded, as earlier sessions left it.
    void stored(const Product& product) {
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(m_repository.addProduct(product).has_value());
        m_bloc.add(LoadProducts{true});
        // Dropping the states of the set-up load lets a test compare against its own events alone.
        m_states.clear();
    }

    // Members are built in the order they are declared: the repository draws on the shop, the use
    // cases on the repository, and the bloc on all of them, so this order must stay.
    test::StockTestShop m_shop;
    ProductRepositoryImpl m_repository{
        m_shop.boxes().products, m_shop.syncMeta(), [] {},
        [](const QString&, const QString&, const QString&, const ActivityDetails&) {}};
    GetProductsUseCase m_get{m_repository};
    AddProductUseCase m_addUseCase{m_repository};
    UpdateProductUseCase m_update{m_repository};
    DeleteProductUseCase m_delete{m_repository};
    test::RefusingInventory m_inventory{m_shop.repository()};
    // The bloc posts through m_inventory instead of the shop's own repository, so a test can read
    // what was asked and make the ledger refuse.
    ProductBloc m_bloc{{m_get, m_addUseCase, m_update, m_delete}, m_inventory};
    std::vector<ProductState> m_states;
};

using enum ProductStatus;

TEST_F(ProductBlocTest, ANewProductsStockEntersAsAnOpeningMovementWithItsBatch) {
    const QDateTime expiry = m_shop.inDays(90);
    m_bloc.add(AddProduct{.product = tea(12), .batchNo = "B-7", .expiry = expiry});

    // The first two states come from the add itself, the last two from the reload it sends
    // afterwards.
    EXPECT_EQ(statuses(), (std::vector{loading, success, loading, loaded}));
    EXPECT_EQ(m_states[1].message, "Product added successfully");
    EXPECT_EQ(m_states[2].message, std::nullopt);  // a message is shown once
    ASSERT_EQ(m_inventory.asked.size(), 1);
    const CreateStockMovementParams& opening = m_inventory.asked[0];
    // The whole request is compared, so the cost must come from the purchase price, 90, and the
    // selling price from the price, 120. The manufacture date was not given and stays unset on
    // both sides.
    EXPECT_EQ(opening, (CreateStockMovementParams{.productId = "tea",
                                                  .type = StockMovementType::opening,
                                                  .quantity = 12,
                                                  .unitCost = 90,
                                                  .supplier = "Tata",
                                                  .note = "Opening stock on item create",
                                                  .batchNo = "B-7",
                                                  .expiry = expiry,
                                                  .sellingPrice = 120,
                                                  .mrp = 130}));
    const QList<StockMovement> movements = m_shop.movements();
    ASSERT_EQ(movements.size(), 1);
    // A previous stock of 0 shows that the product was saved without its 12 before the movement
    // was posted.
    EXPECT_EQ(movements[0].previousStock, 0);
    EXPECT_EQ(movements[0].newStock, 12);
    EXPECT_EQ(m_shop.product("tea").stock, 12);
    ASSERT_EQ(m_bloc.state().products.size(), 1u);
    EXPECT_EQ(m_bloc.state().products[0].stock, 12);
    ASSERT_EQ(m_shop.lots("tea").size(), 1);
    EXPECT_EQ(m_shop.lots("tea")[0].batchNo, "B-7");
}

// The opening stock's lot took the item's price and MRP of the day as its own, and the counter
// charged them after the item's price was edited. The form gives a batch no figures of its own.
TEST_F(ProductBlocTest, AnOpeningStocksLotHoldsNoPriceOfItsOwnWithOrWithoutABatch) {
    const struct {
        const char* name;
        QString batchNo;
        const char* source;
    } kCases[] = {{"unbatched", QString(), "OPEN"}, {"batch B-7", QStringLiteral("B-7"), "IN"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Product item = tea(5);
        // Both rows run against the same shop, so each item needs its own id and barcode; a
        // repeated barcode would be refused.
        item.id = QStringLiteral("tea-") + c.source;
        item.barcode = item.id;
        m_bloc.add(AddProduct{.product = item, .batchNo = c.batchNo});

        ASSERT_EQ(m_shop.lots(item.id).size(), 1);
        const StockLot lot = m_shop.lots(item.id)[0];
        EXPECT_EQ(lot.source, c.source);
        EXPECT_EQ(lot.qty, 5);
        // The movement carries the item's 120 and 130, yet the lot must hold 0 for both, which the
        // two accessors below report as no price of its own.
        EXPECT_EQ(lot.sellingPrice, 0);
        EXPECT_EQ(lot.mrp, 0);
        EXPECT_EQ(lot.ownSellingPrice(), std::nullopt);
        EXPECT_EQ(lot.ownMrp(), std::nullopt);
    }
}

TEST_F(ProductBlocTest, NoStockPostsNothingAndASilentAddNeitherSpeaksNorReloads) {
    m_bloc.add(AddProduct{.product = tea(0)});
    // A negative stock is not an opening stock: no movement is asked for, and the -2 is written
    // with the product.
    Product spice = tea(-2);
    spice.id = "spice";
    spice.barcode = "8902";
    m_bloc.add(AddProduct{.product = spice, .silent = true});

    EXPECT_TRUE(m_inventory.asked.isEmpty());
    EXPECT_EQ(m_shop.product("spice").stock, -2);
    // The first add gives four states, reload included; the silent one stops after loading and
    // success.
    EXPECT_EQ(statuses(), (std::vector{loading, success, loading, loaded, loading, success}));
    EXPECT_EQ(m_states.back().message, std::nullopt);
    // Spice is in the store by now, but the list still holds tea alone because nothing has
    // reloaded it.
    EXPECT_EQ(m_bloc.state().products.size(), 1u);  // the silent add's sender reloads
}

TEST_F(ProductBlocTest, AnOpeningStockTheLedgerRefusesIsReportedAndTheProductStaysAtZero) {
    m_inventory.refusal = "Box has already been closed.";
    m_bloc.add(AddProduct{.product = tea(12)});

    // The product was saved before the ledger refused, so the error is followed by a reload that
    // brings it into the list.
    EXPECT_EQ(statuses(), (std::vector{loading, error, loading, loaded}));
    EXPECT_EQ(m_states[1].message, "Box has already been closed.");
    EXPECT_EQ(m_shop.product("tea").stock, 0);
    EXPECT_EQ(m_bloc.state().products, std::vector<Product>{m_shop.product("tea")});
}

TEST_F(ProductBlocTest, ARefusedAddChangesNothing) {
    stored(tea());
    // Same barcode as the stored tea under another id, so the store refuses it. The stock of 5
    // would ask for a movement if the add went on past the refusal.
    Product clash = tea(5);
    clash.id = "other";
    m_bloc.add(AddProduct{.product = clash});

    // A refused add returns early, so no reload follows the error.
    EXPECT_EQ(statuses(), (std::vector{loading, error}));
    EXPECT_EQ(m_states[1].message, "A product with this barcode already exists.");
    EXPECT_TRUE(m_inventory.asked.isEmpty());
}

TEST_F(ProductBlocTest, AStockFigureTypedIntoTheFormIsSetThroughTheLedger) {
    stored(tea(10));
    struct Step {
        const char* name;
        double stock;
        bool adjusted;
        double stored;
    };
    // The steps build on one another, each starting from the stock the last one left. From 10 to 7
    // is posted to the ledger; from 7 to 7.00000005 is a difference within the tolerance, so the
    // figure is stored with the product and no movement is asked for.
    const Step steps[] = {
        {"the name only", 10, false, 10},
        {"10 to 7", 7, true, 7},
        {"by less than a ten-millionth", 7.00000005, false, 7.00000005},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        m_inventory.asked.clear();
        m_states.clear();
        // Taken from the list the bloc holds, since the typed stock is compared with that entry.
        Product changed = m_bloc.state().products.at(0);
        changed.name = QStringLiteral("Tea %1").arg(step.stock);
        changed.stock = step.stock;
        m_bloc.add(UpdateProduct{changed});

        EXPECT_EQ(statuses(), std::vector{loaded});  // shown at once; the same list once stored
        EXPECT_EQ(m_bloc.state().products, std::vector<Product>{changed});
        EXPECT_EQ(m_shop.product("tea").stock, step.stored);
        EXPECT_EQ(m_shop.product("tea").name, changed.name);
        ASSERT_EQ(m_inventory.asked.size(), step.adjusted ? 1 : 0);
        if (step.adjusted) {
            // The target goes in newStock; the quantity is left at its default here, which has to
            // equal the 0 the bloc sends.
            EXPECT_EQ(m_inventory.asked[0], (CreateStockMovementParams{.productId = "tea",
                                                                       .type = StockMovementType::adjustment,
                                                                       .newStock = 7,
                                                                       .note = "Stock set on item"}));
        }
    }
}

TEST_F(ProductBlocTest, ARefusedUpdateOrAdjustmentShowsWhyAndReloadsWhatTheStoreHolds) {
    stored(tea(10));
    Product other = tea();
    other.id = "other";
    other.barcode = "8902";
    ASSERT_TRUE(m_repository.addProduct(other).has_value());
    // The second product was stored past the bloc, so the list must be read again before it can be
    // edited.
    m_bloc.add(LoadProducts{true});

    // Listed in key order: "other", then "tea".
    Product clash = m_bloc.state().products.at(0);
    // This code belongs to tea, so the store turns the update down.
    clash.barcode = "8901";
    m_states.clear();
    m_bloc.add(UpdateProduct{clash});
    // The edit is shown first, then refused, and the reload gives the last two states.
    EXPECT_EQ(statuses(), (std::vector{loaded, error, loading, loaded}));
    EXPECT_EQ(m_states[1].message, "A product with this barcode already exists.");
    EXPECT_EQ(m_states[1].products.at(0).barcode, "8901");  // the edit stays on screen with the error
    // The reload puts back the barcode the store kept.
    EXPECT_EQ(m_bloc.state().products.at(0).barcode, "8902");

    // From here the product save succeeds and just the adjustment is refused.
    m_inventory.refusal = "Enter a valid stock value";
    Product counted = m_bloc.state().products.at(1);
    counted.stock = 3;
    m_states.clear();
    m_bloc.add(UpdateProduct{counted});
    EXPECT_EQ(statuses(), (std::vector{loaded, error, loading, loaded}));
    EXPECT_EQ(m_states[1].message, "Enter a valid stock value");
    // The save carried the old stock of 10, so after the refusal both the list and the store still
    // show 10, not the counted 3.
    EXPECT_EQ(m_bloc.state().products.at(1).stock, 10);
    EXPECT_EQ(m_shop.product("tea").stock, 10);
}

TEST_F(ProductBlocTest, ADeletedProductGoesAtOnceAndComesBackWhenTheStoreRefuses) {
    stored(tea());
    m_bloc.add(DeleteProduct{"tea"});
    EXPECT_EQ(statuses(), (std::vector{loaded, success}));
    EXPECT_TRUE(m_states[0].products.empty());
    EXPECT_EQ(m_states[1].message, "Product deleted successfully");

    // The first half removed tea, so it is stored again; this also clears the collected states.
    stored(tea());
    // A closed box makes the store refuse the removal.
    m_shop.boxes().products.close();
    m_bloc.add(DeleteProduct{"tea"});
    EXPECT_EQ(statuses(), (std::vector{loaded, error}));
    EXPECT_TRUE(m_states[0].products.empty());
    EXPECT_EQ(m_states[1].message, "Box has already been closed.");
    // The list taken before the removal is back, without a reload.
    EXPECT_EQ(m_bloc.state().products.size(), 1u);

    m_states.clear();
    // The box is still closed, so this load fails as well.
    m_bloc.add(LoadProducts{false});
    EXPECT_EQ(statuses(), (std::vector{loading, error}));
    EXPECT_EQ(m_bloc.state().products.size(), 1u);  // a failed load keeps the list
}

}  // namespace
}  // namespace morvane
