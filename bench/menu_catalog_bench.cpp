// The counter's item search as the cashier types, over a catalogue of 100,000 products: each
// keystroke searches the whole index for a grid of 240 tiles. A short prefix matches many items
// (most work in the sort), a word inside the name few (most work in the walk), and two words
// take the every-word rule. Also the index built afresh, as a pulled catalogue rebuilds it.
#include <benchmark/benchmark.h>

#include <QList>

#include "features/product/domain/product.h"
#include "features/restaurant/domain/menu_catalog_index.h"

namespace {

using namespace morvane;

constexpr int kProducts = 100'000;

QList<Product> catalogue() {
    static const char* const kWords[] = {"masala", "paneer", "dosa", "chai", "biscuit", "atta", "dal", "soap",
                                         "shampoo", "rice", "oil", "ghee", "namkeen", "juice", "jeera", "haldi"};
    QList<Product> products;
    products.reserve(kProducts);
    for (int i = 0; i < kProducts; ++i) {
        Product product;
        product.id = QStringLiteral("p-%1").arg(i);
        product.name = QStringLiteral("%1 %2 %3g").arg(QLatin1String(kWords[i % 16]), QLatin1String(kWords[(i / 16) % 16]))
                           .arg(50 + i % 950);
        product.shortCode = QString::number(i);
        product.barcode = QStringLiteral("890%1").arg(i, 10, 10, QLatin1Char('0'));
        product.sku = QStringLiteral("SKU-%1").arg(i);
        product.brand = QLatin1String(kWords[(i / 256) % 16]);
        product.category = QLatin1String(kWords[(i / 7) % 16]);
        product.price = 10 + i % 500;
        product.stock = i % 9;
        products.append(product);
    }
    return products;
}

const MenuCatalogIndex& index() {
    static const MenuCatalogIndex built(catalogue(), true);
    return built;
}

void searchFor(benchmark::State& state, const QString& query) {
    const MenuCatalogIndex& catalogIndex = index();
    for (auto _ : state) benchmark::DoNotOptimize(catalogIndex.search(query, 240));
}

void BM_SearchShortPrefix(benchmark::State& state) {
    searchFor(state, QStringLiteral("ma"));
}
BENCHMARK(BM_SearchShortPrefix)->Unit(benchmark::kMillisecond);

void BM_SearchWordInsideName(benchmark::State& state) {
    searchFor(state, QStringLiteral("jeera 99"));
}
BENCHMARK(BM_SearchWordInsideName)->Unit(benchmark::kMillisecond);

void BM_SearchNothingMatches(benchmark::State& state) {
    searchFor(state, QStringLiteral("zzz"));
}
BENCHMARK(BM_SearchNothingMatches)->Unit(benchmark::kMillisecond);

void BM_RebuildIndex(benchmark::State& state) {
    const QList<Product> products = catalogue();
    for (auto _ : state) benchmark::DoNotOptimize(MenuCatalogIndex(products, true));
}
BENCHMARK(BM_RebuildIndex)->Unit(benchmark::kMillisecond);

}  // namespace
