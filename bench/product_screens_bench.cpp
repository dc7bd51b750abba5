// The catalogue's screens over a shop of 20,000 items: the Items screen built, shown, laid out and
// drawn (goal: under 300 ms); one search of it after its pause, filtered and drawn (goal: under
// 30 ms); the add form built and drawn (goal: under 150 ms); and the list copies of 2,000 photos
// made while the screen runs, reported as the longest the screen thread went without turning
// (counter "longest_stall_ms", goal: at most 16).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench_stock_shop.h"
#include "core/business/business_profile_settings.h"
#include "core/catalog/catalog_groups_store.h"
#include "core/catalog/category_helper.h"
#include "core/media/picture_folders.h"
#include "core/media/product_image_helper.h"
#include "core/utils/timer_source.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/delete_product_use_case.h"
#include "features/product/domain/usecases/get_products_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/pages/product_form_page.h"
#include "features/product/presentation/pages/product_list_page.h"
#include "features/restaurant/data/restaurant_mode_settings.h"

namespace {

using namespace morvane;

// Photos go to the first items of the shop, so kPhotos must not exceed kItems.
constexpr int kItems = 20'000;
constexpr int kPhotos = 2'000;

// Timers that fire when the benchmark says, so a search is measured without its pause.
class ManualTimers final : public TimerSource {
public:
    // Time stands still here: code that compares two readings sees no time pass, and only
    // fireAll() moves anything on.
    std::int64_t nowMs() const override { return 0; }
    // The delay is ignored. The returned handle keeps the callback alive while the list gets only
    // a weak reference, so destroying the handle is enough to cancel.
    std::unique_ptr<Pending> startOneShot(int, std::function<void()> fire) override {
        auto due = std::make_shared<std::function<void()>>(std::move(fire));
        m_due.push_back(due);
        return std::make_unique<Handle>(due);
    }
    // The list is swapped out first, so a callback may start new timers without disturbing this
    // walk; those wait for the next call. lock() fails for a cancelled timer, including one
    // cancelled by a callback earlier in the same walk, and it keeps the running callback alive
    // even if that drops its own handle.
    void fireAll() {
        std::vector<std::weak_ptr<std::function<void()>>> due;
        due.swap(m_due);
        for (const auto& weak : due)
            if (const auto fire = weak.lock(); fire && *fire) (*fire)();
    }

private:
    struct Handle final : Pending {
        explicit Handle(std::shared_ptr<std::function<void()>> due) : due(std::move(due)) {}
        std::shared_ptr<std::function<void()>> due;  // dropped: the timer is cancelled
    };
    // In the order the timers were started. Entries of cancelled timers stay here, expired, until
    // the next fireAll().
    std::vector<std::weak_ptr<std::function<void()>>> m_due;
};

// 20,000 stored items in the product list, as a large grocery keeps them.
class ItemsShop : public bench::BenchStockShop {
public:
    // Members declared further down, such as the picture folder and the bloc, are already built
    // when this body runs. The root must be set before the first photo() call, which asks
    // PictureFolders for its path.
    explicit ItemsShop(int photos = 0) {
        PictureFolders::setRoot(m_pictures.path());
        stowbox::Box<ProductModel>::Entries entries;
        static const char* const kNames[] = {"चाय पत्ती", "Basmati rice", "Toor dal", "Sunflower oil", "Jeera"};
        for (int i = 0; i < kItems; ++i) {
            // Padding keeps ids and barcodes of equal length: item 42 is "item-00042". Names take
            // turns through five words, so each word occurs in 4,000 items.
            Product product{.id = QStringLiteral("item-%1").arg(i, 5, 10, QLatin1Char('0')),
                            .name = QStringLiteral("%1 %2").arg(QString::fromUtf8(kNames[i % 5])).arg(i),
                            .barcode = QStringLiteral("89%1").arg(i, 11, 10, QLatin1Char('0')),
                            .sku = QStringLiteral("SKU-%1").arg(i),
                            .price = double(10 + i % 700),
                            .stock = static_cast<double>(i % 13)};
            product.category = QStringLiteral("Aisle %1").arg(i % 40);
            if (i < photos) product.imagePath = photo(i);
            entries.emplace_back(stowbox::Key(product.id.toStdString()),
                                 std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        }
        // The box is filled before the bloc is asked to load, so that the load has all the items
        // to read.
        boxes().products.putAll(entries);
        products.add(LoadProducts{true});
    }

    // The window becomes the page's parent, but callers delete the page themselves, before the
    // shop and the timers it was given go away. No layout sizes the page within the window, so it
    // is resized by hand.
    ProductListPage* openList(QWidget& window, TimerSource& timers) {
        auto* page = new ProductListPage({.products = products,
                                          .tracksStock = [] { return true; },
                                          .settings = boxes().settings,
                                          .timers = timers,
                                          .makeThumbs = &ProductImageHelper::ensureThumbsFor,
                                          .navigation = {}},
                                         &window);
        page->resize(window.size());
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    SystemClock clock;
    // These members are built in the order they are declared: the profile takes the mode settings
    // and the clock, and the categories take the profile. Keep that order when adding to them.
    RestaurantModeSettings restaurantMode{boxes().settings};
    BusinessProfileSettings profile{boxes().settings, restaurantMode, clock};
    CategoryHelper categories{boxes().settings, boxes().products, syncMeta(), profile};
    CatalogGroupsStore groups{boxes().settings, boxes().products, syncMeta(), clock};

private:
    // A photo without its list copy, as a restored backup brings them.
    QString photo(int i) {
        // The hue follows the item number, so neighbouring photos differ; colours repeat after
        // 360.
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i % 360, 160, 200));
        const QString path = PictureFolders::path(PictureFolder::productImages) + QStringLiteral("/%1.jpg").arg(i);
        // Saving does not create folders, so this comes first. It does no harm when the folder
        // already exists, as from the second photo on.
        QDir().mkpath(PictureFolders::path(PictureFolder::productImages));
        picture.save(path, "JPEG", 85);
        return path;
    }

    QTemporaryDir m_pictures;
    // The two callbacks do nothing, so a saved product sets off no further work through them. The
    // use cases below refer to this store and must stay after it.
    ProductRepositoryImpl m_store{boxes().products, syncMeta(), [] {},
                                  [](const QString&, const QString&, const QString&, const ActivityDetails&) {}};
    GetProductsUseCase m_get{m_store};
    AddProductUseCase m_add{m_store};
    UpdateProductUseCase m_update{m_store};
    DeleteProductUseCase m_delete{m_store};

public:
    // Declared last because it takes the use cases above; being destroyed in reverse order, it
    // also goes before them and the store.
    ProductBloc products{{m_get, m_add, m_update, m_delete}, repository()};
};

// Made on the first call and then shared by the benchmarks, which put their pages into it as
// children. It is held by pointer and never deleted, so no widget destructor runs at exit after
// the application object has gone.
QWidget& desktopWindow() {
    static QWidget* window = [] {
        auto* made = new QWidget;
        made->resize(1440, 900);
        made->show();
        QCoreApplication::processEvents();
        return made;
    }();
    return *window;
}

void BM_ItemsScreenOpensOver20kItems(benchmark::State& state) {
    ItemsShop shop;
    ManualTimers timers;
    for (auto _ : state) {
        ProductListPage* page = shop.openList(desktopWindow(), timers);
        // repaint() draws at once instead of queueing a paint event, so the drawing falls inside
        // the timed part. Deleting the page is kept out of it by the pause.
        page->repaint();
        state.PauseTiming();
        delete page;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemsScreenOpensOver20kItems)->Unit(benchmark::kMillisecond);

void BM_ItemsSearchAnswersOver20kItems(benchmark::State& state) {
    ItemsShop shop;
    ManualTimers timers;
    std::unique_ptr<ProductListPage> page(shop.openList(desktopWindow(), timers));
    // Both are found by object name, so these strings must stay equal to the names the page sets.
    auto* search = page->findChild<QLineEdit*>("product_search");
    auto* cards = page->findChild<QListView*>("product_cards");
    // Taking turns through three queries makes each search differ from the last: two words, a SKU
    // typed in lower case while the stored ones are in capitals, and a Hindi word.
    const QString queries[] = {QStringLiteral("rice 12"), QStringLiteral("sku-19"), QStringLiteral("चाय")};
    int turn = 0;
    for (auto _ : state) {
        const QString query = queries[turn++ % 3];
        search->setText(query);
        // setText() does not send textEdited, which Qt reserves for typing, so it is sent by hand
        // to make the change count as the user's.
        emit search->textEdited(query);
        // Runs the search's pending timer now, in place of waiting out its pause.
        timers.fireAll();
        cards->viewport()->repaint();
    }
}
BENCHMARK(BM_ItemsSearchAnswersOver20kItems)->Unit(benchmark::kMillisecond);

void BM_AddFormOpensOver20kItems(benchmark::State& state) {
    ItemsShop shop;
    ManualTimers timers;
    for (auto _ : state) {
        // No item is given, so the form opens for a new one. As with the list, opening and drawing
        // are timed and the deletion is not.
        auto* form = new ProductFormPage(
            {.item = std::nullopt,
             .shop = {.type = BusinessType::grocery, .flags = shop.profile.flags(), .tracksStock = true},
             .products = shop.products,
             .categories = shop.categories,
             .groups = shop.groups,
             .lookupSettings = OpenFoodFactsSettings(shop.boxes().settings),
             .lookupApi = OpenFoodFactsApi(),
             .timers = timers,
             .clock = shop.clock,
             .makePicker = {}},
            &desktopWindow());
        form->resize(desktopWindow().size());
        form->show();
        QCoreApplication::processEvents();
        form->repaint();
        state.PauseTiming();
        delete form;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddFormOpensOver20kItems)->Unit(benchmark::kMillisecond);

void BM_ThumbnailBackfillOf2000PhotosKeepsTheScreenTurning(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Writing 2,000 JPEG files and opening the screen happen while the timing is paused.
        ItemsShop shop(kPhotos);
        ManualTimers timers;
        std::unique_ptr<ProductListPage> page(shop.openList(desktopWindow(), timers));
        // A change after the screen opened starts the back-fill.
        Product first = shop.products.state().products.front();
        // Changes a copy and sends it through the bloc, so the list learns of it as it would of a
        // user's edit.
        first.isFavourite = true;
        shop.products.add(UpdateProduct{first});
        // The list's own redraw after the change is not the back-fill's.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        // The back-fill's timer fires only here, after the redraw has been dealt with, so the
        // turns measured below begin with its work.
        timers.fireAll();
        QElapsedTimer turn;
        turn.start();
        qint64 longest = 0;
        while (!page->backfillDone()) {
            // The 5 ms limit is checked between events and cannot cut a long handler short. Such a
            // handler shows up as a long turn: turns of 4, 22 and 5 ms report 22.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // restart() returns the elapsed milliseconds and begins the next turn in one step, so
            // no time between turns is lost.
            longest = std::max(longest, turn.restart());
        }
        state.counters["longest_stall_ms"] = static_cast<double>(longest);
    }
}
// A single iteration, since each needs a new shop whose photos have no list copies yet. The goal
// applies to the counter, not to the time reported.
BENCHMARK(BM_ThumbnailBackfillOf2000PhotosKeepsTheScreenTurning)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
