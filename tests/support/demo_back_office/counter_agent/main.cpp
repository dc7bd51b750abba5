// A counter of the program for the test of two counters: the app's services over a database in
// the given folder, signed in with the given session, on timers that the test moves, driven by
// JSON lines (see CounterAgent).
// Usage: demo_counter_agent FOLDER SERVER_URL TOKEN USER_JSON
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <nlohmann/json.hpp>

#include "core/app_services.h"
#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/media/picture_folders.h"
#include "core/network/trust_question_dialog.h"
#include "core/service_locator.h"
#include "features/customer/domain/customer_repository.h"
#include "features/expense/domain/expense_repository.h"
#include "features/inventory/data/inventory_repository_impl.h"
#include "features/purchase/domain/supplier_repository.h"
#include "features/order/domain/order_repository.h"
#include "features/product/domain/product_repository.h"
#include "features/restaurant/presentation/bloc/kot_printing.h"
#include "features/shop/domain/shop_repository.h"
#include "stowbox/stowbox_impl.h"
#include "tests/support/demo_back_office/counter_agent/counter_agent.h"
#include "tests/support/demo_back_office/counter_agent/counter_clock.h"
#include "tests/support/demo_back_office/counter_agent/file_secure_store.h"
#include "tests/support/fake_recipe_sales.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/scripted_kot_printing.h"

using namespace morvane;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fputs("usage: demo_counter_agent FOLDER SERVER_URL TOKEN USER_JSON\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray server = argv[2];
    qputenv("MORVANE_SERVER_URL", server);
    try {
        demo::FileSecureStore secrets(folder + QStringLiteral("/secrets.json"));
        stowbox::StowboxImpl engine;
        StowboxDatabase::init({engine, folder, secrets, {}});
        PictureFolders::setRoot(folder);
        test::FakeTimerSource timers;
        const demo::CounterClock clock(timers);
        AppServices services(nullptr, nullptr, {.clock = &clock, .timers = &timers});
        services.restaurantMode.hydrate();
        services.businessProfile.hydrate();
        AuthSession::instance().configure(secrets, {});
        AuthSession::instance().load();
        if (!AuthSession::instance().isLoggedIn()) {
            const std::optional<AuthUser> user = AuthUser::fromJson(nlohmann::ordered_json::parse(argv[4]));
            if (!user) throw std::runtime_error("the user is not readable");
            AuthSession::instance().save(QString::fromLatin1(argv[3]), *user);
        }

        ServiceLocator& locator = sl();
        initServiceLocator(locator, services);
        test::FakeRecipeSales recipes;  // this counter sells nothing from recipes
        locator.registerLazySingleton<InventoryRepository, InventoryRepositoryImpl>([&] {
            return std::make_unique<InventoryRepositoryImpl>(
                StockBoxes::ofDatabase(), InventoryRepositoryImpl::Services{.syncMeta = services.syncMeta,
                                                                            .clock = services.clock,
                                                                            .activityLog = services.activityLog,
                                                                            .tracksStock = [] { return true; },
                                                                            .addNotice = [](const InboxNotice&) {},
                                                                            .scheduleSync = [&services] {
                                                                                services.sync.scheduleSync();
                                                                            },
                                                                            .recipes = recipes,
                                                                            .recipePoster = recipes});
        });
        // Its kitchen tickets print nowhere: the agent reads them back as they were sent.
        locator.registerLazySingleton<KotPrinting>([] { return std::make_unique<test::ScriptedKotPrinting>(); });
        // A counter killed in the middle of a stock change settles it first, as the program does.
        dynamic_cast<InventoryRepositoryImpl&>(locator.get<InventoryRepository>()).prepareAtStart();

        demo::CounterAgent agent(services,
                                 {.products = locator.get<ProductRepository>(),
                                  .inventory = locator.get<InventoryRepository>(),
                                  .orders = locator.get<OrderRepository>(),
                                  .shop = locator.get<ShopRepository>(),
                                  .customers = locator.get<CustomerRepository>(),
                                  .expenses = locator.get<ExpenseRepository>(),
                                  .suppliers = locator.get<SupplierRepository>()},
                                 timers, server);
        // The server's certificate is trusted as the program trusts it, the person at the counter
        // answering through the agent.
        ServerTrust::configure(counterServerTrust(
            [&agent](ServerTrust::Question question) { return agent.answerTrustQuestion(std::move(question)); }));
        agent.listen();
        std::fputs("{\"ready\":true}\n", stdout);
        std::fflush(stdout);
        const int code = app.exec();
        // Ended by its test: the process goes without taking its services down one by one.
        std::fflush(stdout);
        std::_Exit(code);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo_counter_agent: %s\n", error.what());
        return 1;
    }
}
