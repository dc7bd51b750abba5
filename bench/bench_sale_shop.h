// The sale engine over the real stock writer and bill store, for the benchmarks of the sale and
// of the counter's screens.
#pragma once

#include <QDir>
#include <QList>
#include <QUuid>

#include <cstdlib>
#include <memory>

#include "bench/bench_stock_shop.h"
#include "features/billing/data/sale_boxes.h"
#include "features/billing/domain/sale_printer.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/order/data/order_repository_impl.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/domain/usecases/get_product_by_barcode_use_case.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/shop/data/shop_model_adapter.h"

namespace morvane::bench {

// This is also the length of m_products once the shop is built. product(i) and the `dishes` of
// sellFromRecipes index that list without a check, so i must stay below 300 and dishes must not
// exceed it.
constexpr int kSaleShopProducts = 300;

// The number is padded to four digits, so 7 gives product-0007 and the ids sort in number order up
// to 9999.
inline QString saleShopProductId(int i) {
    return QStringLiteral("product-%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The machine's disk: MORVANE_BENCH_DISK_DIR, else the temporary folder.
inline QString diskFolder() {
    // Only an unset variable falls through to the temporary folder; one set to an empty string is
    // taken as chosen and gives an empty path.
    if (const char* chosen = std::getenv("MORVANE_BENCH_DISK_DIR")) return QString::fromLocal8Bit(chosen);
    return QDir::tempPath();
}

// Answers every question about a printer with no and finishes each coroutine without suspending,
// so a measured sale holds no printing or waiting for a device.
class NoPrinter final : public SalePrinter {
public:
    QCoro::Task<> ensureUsbPrinter() override { co_return; }
    bool sendsToCounterPrinter() const override { return false; }
    bool hasSavedPrinter() const override { return false; }
    QCoro::Task<SalePrintResult> printReceipt(Bill, Shop, QString) override { co_return SalePrintResult{}; }
    bool printsTokenSlipSeparately() const override { return false; }
    QCoro::Task<> printTokenSlip(Bill, Shop) override { co_return; }
};

// The engine over the real stock writer and bill store, bills enciphered as the app keeps them,
// stock tracked and overselling blocked.
class BenchSaleShop : public BenchStockShop {
public:
    // The order matters here: the member initialisers below have already run, the adapters are
    // registered before the boxes holding their models are opened, m_orders needs the bill box,
    // and the bloc needs m_orders and its journal.
    explicit BenchSaleShop(const QString& base = benchFolder()) : BenchStockShop(base) {
        engine().registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
        engine().registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
        engine().registerAdapter<ShopModel>(std::make_shared<ShopModelAdapter>());
        m_bills.emplace(BillBox::open(engine(), billCipher()));
        // Works on the same m_stock boxes that stockProducts fills and the bloc looks products up
        // in, so a sale and the reads around it meet the same stock.
        m_orders = std::make_unique<OrderRepositoryImpl>(
            OrderBoxes{*m_bills, m_stock.settings, m_stock.products, engine().openBox<ShopModel>("shop"),
                       m_stock.syncQueue},
            OrderRepositoryImpl::Services{
                .syncMeta = syncMeta(),
                .clock = clock(),
                .activityLog = activityLog(),
                .inventory = repository(),
                .scheduleOrderSync = [] {},
                .tracksStock = [] { return true; },
                .allowOversell = [] { return false; },
                .salePricing = [] { return SalePricing{}; },
                .deviceId = [] { return QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001"); },
                .sessionToken = [] { return QString(); }});
        // The stock switches repeat those given to m_orders, and the two must agree: the bloc's
        // and the repository's answers on tracking and overselling belong to one sale. Several
        // services capture `this`, so the shop must stay at its address while the bloc lives.
        m_bloc = std::make_unique<BillingBloc>(BillingBloc::Services{
            .barcodeLookup = m_barcodes,
            .inventory = repository(),
            .orders = *m_orders,
            .journal = m_orders->checkoutJournal(),
            .printer = m_printer,
            .tables = m_tables,
            .recipes = recipes(),
            .lots = m_lots,
            .clock = clock(),
            .storedProduct = [this](const QString& id) -> std::optional<Product> {
                // Reads the box at each call rather than m_products, whose figures stay as first
                // written; an id without a record gives nullopt.
                const std::shared_ptr<ProductModel> model = m_stock.products.get(recordKey(id));
                if (!model) return std::nullopt;
                return model->toEntity();
            },
            .storedShop = [] { return std::optional<Shop>(); },
            .tracksStock = [] { return true; },
            .allowOversell = [] { return false; },
            .switches =
                [] {
                    return SaleSwitches{.pricing = {.gstOnBills = true, .roundOff = true},
                                        .tax = {.gstOnBills = true}};
                },
            .creditLimitError = [](const QString&, double,
                                   const QString&) { return std::optional<QString>(); },
            .billingRefusal = [](bool) { return std::optional<QString>(); },
            .flushSaleBoxes = [this] { saleBoxes().flush(); },
            .saleKeepsWriteOrder = [this] { return saleBoxes().keepWriteOrderUntilFlushed(); },
            .newBillId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
            .untilSaleReadsStand = {}});
        // The products can go in after the bloc is built because storedProduct looks them up only
        // when it is called.
        stockProducts();
    }

    // The first `dishes` products become dishes sold from a recipe of `linesPerRecipe` of
    // `ingredients` ingredients, as a restaurant's menu is: each sale of one posts its ingredients.
    void sellFromRecipes(int dishes, int ingredients, int linesPerRecipe) {
        // Ingredients are written in one batch before the recipes that name them. Their ids are
        // padded to two digits here and in the recipe lines below, and the two formats must stay
        // alike or a line would name an ingredient that has no product.
        stowbox::Box<ProductModel>::Entries entries;
        for (int i = 0; i < ingredients; ++i) {
            Product ingredient;
            ingredient.id = QStringLiteral("ingredient-%1").arg(i, 2, 10, QLatin1Char('0'));
            ingredient.name = QStringLiteral("Ingredient %1").arg(i);
            ingredient.purchasePrice = 0.2;
            // Recipe lines take 20 g or a little more each, so this stock keeps a long run clear
            // of the block on overselling.
            ingredient.stock = 1e12;
            ingredient.unit = QStringLiteral("g");
            entries.emplace_back(recordKey(ingredient.id),
                                 std::make_shared<ProductModel>(ProductModel::fromEntity(ingredient)));
        }
        m_stock.products.putAll(std::move(entries));
        for (int dish = 0; dish < dishes; ++dish) {
            RecipeVersion version{.id = QStringLiteral("recipe-%1-v1").arg(dish),
                                  .status = RecipeStatus::active};
            for (int line = 0; line < linesPerRecipe; ++line)
                version.ingredients.append(
                    {.ingredientId = QStringLiteral("ingredient-%1")
                                         .arg((dish * 7 + line * 11) % ingredients, 2, 10, QLatin1Char('0')),
                     .quantity = 20.0 + line,
                     .unit = QStringLiteral("g")});
            // menuItemId ties the recipe to a product stockProducts has already written, which is
            // how an ordinary item turns into a dish. Both the recipe and its single version are
            // marked active.
            recipeStore().save({.id = QStringLiteral("recipe-%1").arg(dish),
                                .name = m_products[dish].name,
                                .menuItemId = m_products[dish].id,
                                .status = RecipeStatus::active,
                                .versions = {version}},
                               RecipeAuditAction::recipeCreated);
        }
    }

    BillingBloc& bloc() { return *m_bloc; }
    ProductRepositoryImpl& productStore() { return m_productStore; }
    const Product& product(int i) const { return m_products[i]; }

private:
    // Each product is kept twice: the entity in m_products, for product(i), and its model in the
    // box, written in one batch. Sales change only the box, so product(i) keeps returning the
    // starting figures.
    void stockProducts() {
        stowbox::Box<ProductModel>::Entries entries;
        for (int i = 0; i < kSaleShopProducts; ++i) {
            Product product;
            product.id = saleShopProductId(i);
            product.name = QStringLiteral("Item %1").arg(i);
            // Prices run from 20 to 109 and then repeat, so item 95 costs 25; each stays above the
            // purchase price of 15. The tax rate alternates, giving bills of mixed items two rates
            // to work out.
            product.price = 20.0 + i % 90;
            product.purchasePrice = 15;
            product.gstRate = i % 2 == 0 ? 5.0 : 18.0;
            // Large because overselling is blocked: a product that ran out would turn the later
            // sales of a run into refusals.
            product.stock = 1e9;
            m_products.append(product);
            entries.emplace_back(recordKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        }
        m_stock.products.putAll(std::move(entries));
    }

    // Gathers the boxes a sale writes, anew at each call, for the bloc's flush and write-order
    // services. It dereferences m_bills, so it may be called only after the constructor has opened
    // that box.
    SaleBoxes saleBoxes() {
        return {.bills = *m_bills,
                .billStamps = syncMeta().billStampsBox(),
                .stock = m_stock,
                .recipes = {engine().lazyBox<stowbox::Value>("recipe_docs"),
                            engine().lazyBox<stowbox::Value>(RecipeDocIndex::kBoxName)},
                .activityLog = activityLog().box()};
    }

    // Members are initialised in the order they are declared: m_productStore and m_lots take boxes
    // from m_stock, and m_barcodes takes m_productStore, so m_stock must stay first.
    StockBoxes m_stock = boxes();
    // Optional because the box can be opened only in the constructor's body, after the bill
    // adapters are registered.
    std::optional<BillBox> m_bills;
    std::unique_ptr<OrderRepositoryImpl> m_orders;
    ProductRepositoryImpl m_productStore{m_stock.products, syncMeta(), [] {},
                                         [](const QString&, const QString&, const QString&, const ActivityDetails&) {}};
    GetProductByBarcodeUseCase m_barcodes{m_productStore};
    StockLotStore m_lots{m_stock.lots, clock()};
    NoPrinter m_printer;
    // No table is open and tokens are off: every sale is a counter sale without a token.
    TableOrderBridge m_tables{{.timers = QtTimerSource::instance(),
                               .storedProduct = [](const QString&) { return std::optional<Product>(); },
                               .tokensEnabled = [] { return false; },
                               .allocateToken = []() -> QCoro::Task<std::optional<QString>> {
                                   co_return std::nullopt;
                               }}};
    QList<Product> m_products;
    // Declared last so that it is destroyed first, while the stores, printer and tables it was
    // given still exist.
    std::unique_ptr<BillingBloc> m_bloc;
};

}  // namespace morvane::bench
