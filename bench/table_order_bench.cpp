// The table-order screen opened on a table of 30 lines, as the floor opens it: the bridge fills the
// sale with the session's lines through its real pauses, then the screen is built, shown and drawn
// at 1440x900 beside its side pane of 30 rows (goal: under 200 ms, pauses included).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include "bench/bench_restaurant_floor.h"
#include "bench/bench_sale_shop.h"
#include "core/utils/timer_source.h"
#include "features/billing/presentation/add_flow/product_modifier_overlay.h"
#include "features/product/domain/usecases/add_product_use_case.h"
#include "features/product/domain/usecases/delete_product_use_case.h"
#include "features/product/domain/usecases/get_products_use_case.h"
#include "features/product/domain/usecases/update_product_use_case.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/data/restaurant_security.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/restaurant/presentation/order/fast_table_order_page.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/domain/usecases/get_shop_use_case.h"
#include "features/shop/domain/usecases/update_shop_use_case.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/fake_run_ticker.h"
#include "tests/support/scripted_kot_printing.h"

namespace {

using namespace morvane;

constexpr int kLines = 30;

// Runs the event loop until the task ends.
void runToEnd(QCoro::Task<> task) {
    // The driver lambda captures nothing: the task moves into its own coroutine parameter, which
    // lives as long as the coroutine does. The flag is a reference to this local, which stays
    // valid because the function does not return before it is set.
    bool done = false;
    auto driver = [](QCoro::Task<> inner, bool& flag) -> QCoro::Task<> {
        co_await std::move(inner);
        flag = true;
    }(std::move(task), done);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct TableOrderShop {
    // The order matters: the floor is loaded, a session is started on a table, its lines are
    // stored, and then the bridge is attached to both blocs. open() later reads the finished
    // session by its id.
    TableOrderShop() {
        floor.bloc.add(LoadRestaurantFloor{});
        const QString table = floor.bloc.state().tables[bench::kRunning].id;
        floor.bloc.add(StartTableSession{table, 4, QStringLiteral("Ravi")});
        TableSession s = *floor.bloc.state().sessionById(*floor.bloc.state().lastOpenedSessionId);
        for (int l = 0; l < kLines; ++l) {
            const Product& product = shop.product(l);
            s.lines.append({.lineId = QStringLiteral("line-%1").arg(l), .productId = product.id, .name = product.name,
                            .price = product.price, .quantity = 1.0 + l % 3, .kotSentQty = l % 2 == 0 ? 1.0 : 0.0});
        }
        floor.bloc.add(UpdateTableSession{s});
        sessionId = s.id;
        bridge.attach(shop.bloc(), floor.bloc);
    }
    // A destructor body runs before the members are destroyed, so the bridge is disposed of while
    // the blocs it was attached to still exist.
    ~TableOrderShop() { bridge.dispose(); }

    std::unique_ptr<FastTableOrderPage> open() {
        // The sale must hold the session's lines before the page is built on it, so this blocks
        // until the bridge has finished. Its pauses are part of the measured time.
        runToEnd(bridge.openSession(*floor.bloc.state().sessionById(sessionId)));
        auto page = std::make_unique<FastTableOrderPage>(FastTableOrderPage::Services{
            .billing = shop.bloc(),
            .restaurant = floor.bloc,
            .products = products,
            .shop = shopBloc,
            .bridge = bridge,
            .kot = kot,
            .managerPin = pin,
            .ticker = ticker,
            .modifierSheet = modifiers,
            .recent = RecentOrdersStore(shop.boxes().settings),
            .tracksStock = [] { return true; },
            .recipes = shop.recipes(),
            .mayBill = [] { return true; },
            .itemClick = [] {},
            .navigation = {}});
        page->resize(1440, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    // Members are built in the order written and destroyed in reverse. The shop and floor stand
    // first because the stores, use cases and blocs below take their parts from them; moving a
    // member above what it uses would hand it something not yet built.
    bench::BenchSaleShop shop;
    bench::Floor floor;
    GetProductsUseCase get{shop.productStore()};
    AddProductUseCase add{shop.productStore()};
    UpdateProductUseCase update{shop.productStore()};
    DeleteProductUseCase remove{shop.productStore()};
    ProductBloc products{{get, add, update, remove}, shop.repository()};
    ShopRepositoryImpl shopStore{shop.engine().openBox<ShopModel>("shop"), shop.syncMeta(), [] {}};
    GetShopUseCase getShop{shopStore};
    UpdateShopUseCase updateShop{shopStore};
    ShopBloc shopBloc{getShop, updateShop};
    TableOrderBridge bridge{{.timers = QtTimerSource::instance(),
                             .storedProduct = [this](const QString& id) -> std::optional<Product> {
                                 // A linear search through the shop's products; an id found
                                 // nowhere gives nullopt.
                                 for (int i = 0; i < bench::kSaleShopProducts; ++i)
                                     if (shop.product(i).id == id) return shop.product(i);
                                 return std::nullopt;
                             },
                             .tokensEnabled = [] { return false; },
                             .allocateToken = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }}};
    test::ScriptedKotPrinting printing;
    // The printing double is declared above because it is passed in here. Flushing goes through
    // this, so the bridge is reached when the callback runs.
    KotOperations kot{{.timers = QtTimerSource::instance(),
                       .printing = printing,
                       .flushPendingSave = [this] { return bridge.flushPendingSave(); }}};
    RestaurantSecurity security{shop.boxes().settings, shop.clock(), 1};
    ManagerPinGate pin{security, [] { return StaffRole::manager; }};
    OverlayModifierSheet modifiers;
    test::FakeRunTicker ticker;
    QString sessionId;
};

void BM_ThirtyLineTableOrderOpens(benchmark::State& state) {
    TableOrderShop table;
    for (auto _ : state) {
        auto page = table.open();
        // grab() renders the whole page into a pixmap, so a full drawing is part of the time even
        // if the events handled in open() painted less.
        benchmark::DoNotOptimize(page->grab());
        state.PauseTiming();
        // The check runs with the clock stopped. A count other than 30 marks the run as an error,
        // so the time of a partly filled sale is not reported as a result.
        if (table.shop.bloc().state().cartItems.size() != kLines) state.SkipWithError("the table's lines did not reach the sale");
        // The page goes first, then the bridge lets go of the active session, so the next pass
        // opens the same table afresh.
        page.reset();
        table.bridge.clearActive();
        // With a null receiver this delivers the pending deferred deletes of this thread's
        // objects. Objects released through deleteLater therefore go now, not during a later timed
        // pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ThirtyLineTableOrderOpens)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
