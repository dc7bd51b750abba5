// The desktop terminal opened over a catalogue of 100,000 products, as the counter page opens it
// on a wide window: built, shown, laid out and drawn once (goal: under 500 ms). The index of the
// catalogue is the page's and is built before. The grid makes tiles for the rows in view only.
#include <benchmark/benchmark.h>

#include "bench/bench_sale_shop.h"
#include "core/billing/pos_shortcut_keys.h"
#include "core/window/desktop_fullscreen.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/delete_product_use_case.h"
#include "features/product/domain/usecases/get_products_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/domain/menu_catalog_index.h"

namespace {

using namespace morvane;

constexpr int kCatalogue = 100'000;

// Built from the index alone, so every run opens the same catalogue.
QList<Product> catalogue() {
    static const char* const kNames[] = {"चाय पत्ती", "Basmati rice", "Toor dal", "Sunflower oil", "Jeera",
                                         "Haldi powder", "Parle-G", "Amul butter", "Bath soap", "Atta"};
    static const char* const kCategories[] = {"Grocery", "Snacks", "Dairy", "Personal care", "Spices",
                                              "Beverages", "Staples", "Household"};
    QList<Product> products;
    products.reserve(kCatalogue);
    for (int i = 0; i < kCatalogue; ++i) {
        Product product;
        product.id = QStringLiteral("item-%1").arg(i);
        product.name = QStringLiteral("%1 %2").arg(QString::fromUtf8(kNames[i % 10])).arg(i);
        // The name turns with the last digit and the category with the tens, so each name falls in
        // every category: items 0, 10 and 20 share a name and are Grocery, Snacks and Dairy.
        product.category = QString::fromUtf8(kCategories[(i / 10) % 8]);
        product.price = 5 + i % 700;
        // Stock runs from 0 to 12, so every thirteenth product has none; hideOutOfStock answers
        // false below.
        product.stock = i % 13;
        product.isFavourite = i % 97 == 0;
        products.append(product);
    }
    return products;
}

// What the rounds share is made once, ahead of the loop; a round then builds a search field and a
// terminal, draws them and deletes them.
void BM_DesktopTerminalOpensOver100kProducts(benchmark::State& state) {
    bench::BenchSaleShop shop;
    const MenuCatalogIndex index(catalogue(), true);
    GetProductsUseCase get{shop.productStore()};
    AddProductUseCase add{shop.productStore()};
    UpdateProductUseCase update{shop.productStore()};
    DeleteProductUseCase remove{shop.productStore()};
    ProductBloc products{{get, add, update, remove}, shop.repository()};
    PosShortcutKeys keys{shop.boxes().settings};
    DesktopFullscreen fullscreen{shop.boxes().settings, nullptr};
    // Handed to each terminal by address, as is catalogChanges, so both live outside the loop.
    ValueNotifier<QString> query;
    ValueNotifier<int> catalogChanges{0};
    QWidget window;
    window.resize(1440, 900);
    // Shown before the timing: a child becomes visible only under a visible parent, and the
    // window's own first showing stays out of the figure.
    window.show();
    QCoreApplication::processEvents();

    for (auto _ : state) {
        auto* search = new CounterSearchField(&window);
        auto* terminal = new DesktopPosTerminal(
            {.searchField = search,
             .query = &query,
             .catalogIndex = &index,
             .catalogChanges = &catalogChanges,
             .onAddProduct = {},
             .onSearchSubmitted = {},
             .onHold = {},
             .onResumeHeld = {},
             .onClear = {},
             .onQuickPrint = {},
             .onEditQty = {},
             .onEditNote = {},
             .onCustomItem = {},
             .onAlteration = {}},
            {
                .billing = shop.bloc(),
                .products = products,
                .keys = keys,
                .recipes = shop.recipes(),
                .fullscreen = fullscreen,
                .hasHeldCarts = [] { return false; },
                .tracksStock = [] { return true; },
                .allowOversell = [] { return false; },
                .hideOutOfStock = [] { return false; },
                .navigation = {},
            },
            &window);
        // No layout is set on the window, so the terminal is given the 1440 by 900 size by hand.
        terminal->resize(window.size());
        terminal->show();
        QCoreApplication::processEvents();
        // Rendering into a pixmap makes the whole widget paint within the timed part.
        benchmark::DoNotOptimize(terminal->grab());

        state.PauseTiming();
        delete terminal;
        delete search;
        // Objects given to deleteLater() may wait for an event loop, and none runs here; sent now,
        // they go during the pause and do not pile up over the rounds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["products"] = kCatalogue;
}
// A fixed count keeps the library from calling the function again with larger counts, which would
// build the index anew each time.
BENCHMARK(BM_DesktopTerminalOpensOver100kProducts)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
