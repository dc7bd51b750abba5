// The sale engine as the counter drives it:
// - adding a product to a cart of 100 lines, with stock tracked and overselling blocked, so the
//   add reads the product's live stock and counts what the cart already holds;
// - the totals of a 200-line cart of which 50 lines carry a buy-2-get-1 scheme and a modifier
//   note, against the same cart without them, as every change of the sale recomputes them;
// - the durable commit of a 20-line bill: the checkout's whole save (number, journal, bill,
//   stock, every box it wrote flushed) on the machine's disk, beside what one flush costs there.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QList>
#include <QUuid>

#include <cstdlib>
#include <memory>

#include "bench/bench_stock_shop.h"
#include "features/billing/data/takeaway_table_bridge.h"
#include "features/billing/domain/bill_totals.h"
#include "features/billing/domain/sale_printer.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/order/data/bill_line_item_model_adapter.h"
#include "features/order/data/bill_model_adapter.h"
#include "features/order/data/order_repository_impl.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/domain/usecases/get_product_by_barcode_use_case.h"
#include "features/shop/data/shop_model_adapter.h"

namespace {

using namespace morvane;

constexpr int kProducts = 300;

QString productId(int i) {
    return QStringLiteral("product-%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The machine's disk: MORVANE_BENCH_DISK_DIR, else the temporary folder.
QString diskFolder() {
    if (const char* chosen = std::getenv("MORVANE_BENCH_DISK_DIR")) return QString::fromLocal8Bit(chosen);
    return QDir::tempPath();
}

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
class BenchSaleShop : public bench::BenchStockShop {
public:
    explicit BenchSaleShop(const QString& base = bench::benchFolder()) : BenchStockShop(base) {
        bench::application();
        engine().registerAdapter<BillLineItemModel>(std::make_shared<BillLineItemModelAdapter>());
        engine().registerAdapter<BillModel>(std::make_shared<BillModelAdapter>());
        engine().registerAdapter<ShopModel>(std::make_shared<ShopModelAdapter>());
        m_bills.emplace(engine().openBox<BillModel>("bills", bench::billCipher()));
        m_orders = std::make_unique<OrderRepositoryImpl>(
            OrderBoxes{*m_bills, m_stock.settings, m_stock.products, engine().openBox<ShopModel>("shop")},
            OrderRepositoryImpl::Services{.syncMeta = syncMeta(),
                                          .clock = clock(),
                                          .activityLog = activityLog(),
                                          .inventory = repository(),
                                          .scheduleOrderSync = [] {},
                                          .tracksStock = [] { return true; },
                                          .allowOversell = [] { return false; },
                                          .salePricing = [] { return SalePricing{}; },
                                          .deviceId = [] { return QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001"); },
                                          .sessionToken = [] { return QString(); }});
        m_bloc = std::make_unique<BillingBloc>(BillingBloc::Services{
            .barcodeLookup = m_barcodes,
            .inventory = repository(),
            .orders = *m_orders,
            .journal = m_orders->checkoutJournal(),
            .printer = m_printer,
            .tables = m_tables,
            .recipes = m_recipes,
            .lots = m_lots,
            .clock = clock(),
            .storedProduct = [this](const QString& id) -> std::optional<Product> {
                const std::shared_ptr<ProductModel> model = m_stock.products.get(recordKey(id));
                if (!model) return std::nullopt;
                return model->toEntity();
            },
            .storedShop = [] { return std::optional<Shop>(); },
            .tracksStock = [] { return true; },
            .allowOversell = [] { return false; },
            .switches = [] { return SaleSwitches{.pricing = {.gstOnBills = true, .roundOff = true},
                                                 .tax = {.gstOnBills = true}}; },
            .creditLimitError = [](const QString&, double, const QString&) { return std::optional<QString>(); },
            .billingRefusal = [](bool) { return std::optional<QString>(); },
            .flushSaleBoxes =
                [this] {
                    m_bills->flush();
                    m_stock.movements.flush();
                    m_stock.products.flush();
                    m_stock.lots.flush();
                    m_stock.syncQueue.flush();
                    m_stock.settings.flush();
                },
            .newBillId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }});
        stockProducts();
    }

    BillingBloc& bloc() { return *m_bloc; }
    const Product& product(int i) const { return m_products[i]; }

private:
    void stockProducts() {
        stowbox::Box<ProductModel>::Entries entries;
        for (int i = 0; i < kProducts; ++i) {
            Product product;
            product.id = productId(i);
            product.name = QStringLiteral("Item %1").arg(i);
            product.price = 20.0 + i % 90;
            product.purchasePrice = 15;
            product.gstRate = i % 2 == 0 ? 5.0 : 18.0;
            product.stock = 1e9;
            m_products.append(product);
            entries.emplace_back(recordKey(product.id), std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        }
        m_stock.products.putAll(std::move(entries));
    }

    StockBoxes m_stock = boxes();
    std::optional<stowbox::Box<BillModel>> m_bills;
    std::unique_ptr<OrderRepositoryImpl> m_orders;
    ProductRepositoryImpl m_productStore{m_stock.products, syncMeta(), [] {},
                                         [](const QString&, const QString&, const QString&, const ActivityDetails&) {}};
    GetProductByBarcodeUseCase m_barcodes{m_productStore};
    StockLotStore m_lots{m_stock.lots, clock()};
    bench::NoRecipes m_recipes;
    NoPrinter m_printer;
    TakeawayTableBridge m_tables;
    QList<Product> m_products;
    std::unique_ptr<BillingBloc> m_bloc;
};

void fillCart(BillingBloc& bloc, const BenchSaleShop& shop, int lines) {
    for (int i = 0; i < lines; ++i) bloc.add(AddProductToCartEvent{.product = shop.product(i), .quantity = 1});
}

void BM_AddProductTo100LineCart(benchmark::State& state) {
    BenchSaleShop shop;
    BillingBloc& bloc = shop.bloc();
    fillCart(bloc, shop, 100);
    const Product added = shop.product(200);
    for (auto _ : state) {
        bloc.add(AddProductToCartEvent{.product = added, .quantity = 1});
        state.PauseTiming();
        if (bloc.state().cartItems.size() != 101) state.SkipWithError("the product was not added");
        bloc.add(RemoveProductFromCartEvent{added.id});
        state.ResumeTiming();
    }
    state.SetLabel("a new line beside 100, stock read and counted");
}
BENCHMARK(BM_AddProductTo100LineCart)->Unit(benchmark::kMicrosecond);

QList<CartItem> cartOf(int lines, int schemeLines) {
    QList<CartItem> cart;
    for (int i = 0; i < lines; ++i) {
        Product product{.id = QStringLiteral("p%1").arg(i), .name = QStringLiteral("Item %1").arg(i),
                        .price = 20.0 + i % 90, .gstRate = i % 2 == 0 ? 5.0 : 18.0};
        const bool scheme = schemeLines > 0 && i % (lines / schemeLines) == 0;
        if (scheme) product.attributesJson = QStringLiteral(R"({"scheme_buy":"2","scheme_free":"1","size":"M"})");
        cart << CartItem::fromProduct(product, scheme ? QStringLiteral("Extra cheese, Large") : QString(), 3);
    }
    return cart;
}

// The cart stays as it is between recomputations, as most of a counter's cart does from one
// change to the next.
void BM_SaleTotals200Lines(benchmark::State& state) {
    const QList<CartItem> cart = cartOf(200, static_cast<int>(state.range(0)));
    const BillCharges charges{.discountType = morvane::DiscountType::percent, .discountValue = 5};
    const BillPricing pricing{.gstOnBills = true, .roundOff = true};
    for (auto _ : state) benchmark::DoNotOptimize(BillTotals::compute(cart, charges, pricing));
    state.SetLabel(state.range(0) > 0 ? "50 lines with schemes and modifiers" : "plain lines");
}
BENCHMARK(BM_SaleTotals200Lines)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_DurableCommitOf20LineBill(benchmark::State& state) {
    BenchSaleShop shop(diskFolder());
    BillingBloc& bloc = shop.bloc();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bloc.add(ClearCartEvent{});
        for (int i = 0; i < 20; ++i)
            bloc.add(AddProductToCartEvent{.product = shop.product((round * 20 + i) % kProducts), .quantity = 1});
        ++round;
        state.ResumeTiming();
        bloc.add(CompleteBillEvent{});
        // No server number is asked for, so the save runs to its end inside the call.
        if (!bloc.state().billCompleted || bloc.isSaving()) state.SkipWithError("the bill was not saved");
    }
    state.SetLabel("20 lines, bills enciphered, six boxes flushed, on " + diskFolder().toStdString());
}
BENCHMARK(BM_DurableCommitOf20LineBill)->Unit(benchmark::kMillisecond);

// What the commit's flushes stand on: one small settings value written and made durable.
void BM_FlushOfOneBox(benchmark::State& state) {
    bench::BenchStockShop shop(diskFolder());
    stowbox::Box<stowbox::Value> settings = shop.engine().openBox<stowbox::Value>("settings");
    std::int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settings.put(stowbox::Key(std::string("bench_flush")), stowbox::Value(++n));
        state.ResumeTiming();
        settings.flush();
    }
    state.SetLabel("one fdatasync after one small write, on " + diskFolder().toStdString());
}
BENCHMARK(BM_FlushOfOneBox)->Unit(benchmark::kMillisecond);

}  // namespace
