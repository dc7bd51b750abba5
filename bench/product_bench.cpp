// The catalogue at the counter and in its files: a scanner look-up among 100,000 stored products
// (goal: under 5 µs on a hit), importing a 10,000-row CSV file against a catalogue of 5,000
// (goal: under 2 s), and exporting 100,000 products (goal: under 2 s).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "features/product/data/product_csv.h"
#include "features/product/data/product_model_adapter.h"
#include "features/product/data/product_repository_impl.h"
#include "stowbox/stowbox_impl.h"

namespace {

using morvane::Product;
using morvane::ProductCsv;

// A catalogue of a large shop: every item with a barcode and a SKU, every tenth with two extra
// barcodes and attributes.
Product productNo(int i) {
    Product p{.id = QStringLiteral("%1-4000-8000-product").arg(i, 12, 10, QLatin1Char('0')),
              .name = QStringLiteral("Item %1").arg(i),
              .barcode = QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0')),
              .sku = QStringLiteral("SKU-%1").arg(i),
              .price = 10 + i % 500 + 0.5 * (i % 2),
              .purchasePrice = 8.0 + i % 400,
              .stock = static_cast<double>(i % 90),
              .hsnCode = QStringLiteral("1701"),
              .gstRate = (i % 4) * 6.0};
    if (i % 10 == 0) {
        p.extraBarcodesJson =
            Product::encodeExtraBarcodes({QStringLiteral("X%1").arg(i), QStringLiteral("Y%1").arg(i)});
        p.attributesJson = QStringLiteral(R"({"size":"M","color":"Blue","fabric":"cotton"})");
    }
    return p;
}

std::vector<Product> catalogueOf(int count) {
    std::vector<Product> products;
    products.reserve(count);
    for (int i = 0; i < count; ++i) products.push_back(productNo(i));
    return products;
}

// One engine with 100,000 stored products and the repository over it, made once for the run.
struct StoredCatalogue {
    static constexpr int kProducts = 100'000;

    StoredCatalogue() {
        engine.init(folder.path().toStdString());
        engine.registerAdapter<morvane::ProductModel>(std::make_shared<morvane::ProductModelAdapter>());
        auto products = engine.openBox<morvane::ProductModel>("products");
        stowbox::Box<morvane::ProductModel>::Entries entries;
        entries.reserve(kProducts);
        for (int i = 0; i < kProducts; ++i) {
            const Product p = productNo(i);
            entries.emplace_back(p.id.toStdString(), std::make_shared<morvane::ProductModel>(
                                                         morvane::ProductModel::fromEntity(p)));
        }
        products.putAll(std::move(entries));
        queue = std::make_unique<morvane::SyncQueue>(engine.openBox<stowbox::Value>("sync_queue"), clock);
        meta = std::make_unique<morvane::SyncMeta>(
            engine.openBox<stowbox::Value>("settings"), engine.openLazyBox<stowbox::Value>("bill_stamps"),
            engine.openLazyBox<stowbox::Value>("stock_stamps"), *queue, clock);
        repository = std::make_unique<morvane::ProductRepositoryImpl>(
            products, *meta, [] {},
            [](const QString&, const QString&, const QString&, const morvane::ActivityDetails&) {});
    }

    QTemporaryDir folder;
    stowbox::StowboxImpl engine;
    morvane::SystemClock clock;
    std::unique_ptr<morvane::SyncQueue> queue;
    std::unique_ptr<morvane::SyncMeta> meta;
    std::unique_ptr<morvane::ProductRepositoryImpl> repository;
};

void BM_ScanHitAmong100kProducts(benchmark::State& state) {
    static StoredCatalogue stored;
    // The first look-up builds the index; the counter's scans come after it.
    benchmark::DoNotOptimize(stored.repository->getProductByBarcode(productNo(0).barcode));
    std::vector<QString> codes;
    for (int i = 0; i < 1024; ++i) {
        const int n = (i * 7919) % StoredCatalogue::kProducts;
        codes.push_back(i % 3 == 0 ? productNo(n).sku.toLower()
                                   : QStringLiteral(" %1 ").arg(productNo(n).barcode));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        auto found = stored.repository->getProductByBarcode(codes[next++ % codes.size()]);
        if (!found) state.SkipWithError("a stored code was not found");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ScanHitAmong100kProducts)->Unit(benchmark::kMicrosecond);

void BM_Import10kRowsInto5kCatalogue(benchmark::State& state) {
    const std::vector<Product> existing = catalogueOf(5'000);
    // Half the rows update stored items by barcode, half add new ones.
    QString csv = QStringLiteral("Item Name,Barcode,SKU,Selling Price,MRP,Qty,GST %,Size\n");
    for (int i = 2'500; i < 12'500; ++i) {
        const Product p = productNo(i);
        csv += QStringLiteral("%1,%2,%3,\"₹%4\",%5,%6,%7,L\n")
                   .arg(p.name, p.barcode, p.sku)
                   .arg(p.price + 1)
                   .arg(p.price + 20)
                   .arg(p.stock)
                   .arg(p.gstRate);
    }
    for (auto _ : state) {
        const morvane::ProductCsvImport result = ProductCsv::importText(csv, existing);
        if (result.changes.size() != 10'000u) state.SkipWithError("not every row was imported");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_Import10kRowsInto5kCatalogue)->Unit(benchmark::kMillisecond);

void BM_Export100kProducts(benchmark::State& state) {
    const std::vector<Product> products = catalogueOf(100'000);
    for (auto _ : state) benchmark::DoNotOptimize(ProductCsv::exportText(products));
}
BENCHMARK(BM_Export100kProducts)->Unit(benchmark::kMillisecond);

}  // namespace
