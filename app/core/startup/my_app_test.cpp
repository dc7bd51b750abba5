/*
 * Runs the root view on a temporary shop database with a fake sync exchange and fake timers, and
 * checks when sync notices lead to a reload and how background tasks follow the view's life. Time
 * moves only when a test advances the fake timers, so the delay can be checked to the millisecond.
 * Reloads are counted as state changes of the shop bloc, which a test starts watching once the
 * view exists.
 */
#include "core/startup/my_app.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtTest/QTest>

#include "config/routes/app_router.h"
#include "core/app_services.h"
#include "core/service_locator.h"
#include "core/startup/background_task.h"
#include "core/startup/root_state_holders.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/fake_sync_exchange.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// The log is shared by reference, so the order between several tasks can be read from one list.
class RecordingTask final : public BackgroundTask {
public:
    RecordingTask(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}
    void start() override { m_log << "start " + m_name; }
    void stop() override { m_log << "stop " + m_name; }

private:
    QString m_name;
    QStringList& m_log;
};

// The view keeps references to the router, holders, timers and sync service below, so each test
// holds it in a local that goes before the fixture does.
class MyAppTest : public ::testing::Test {
protected:
    MyAppTest() {
        initServiceLocator(m_locator, m_services);
        RouteTable routes;
        routes.topLevel = {{"/splash", [](const RouteState&) { return new QWidget; }, {}}};
        m_router = std::make_unique<AppRouter>(std::move(routes), nullptr, nullptr, "/splash");
    }

    std::unique_ptr<MyApp> makeApp(std::vector<BackgroundTask*> tasks = {}) {
        return std::make_unique<MyApp>(MyApp::Setup{*m_router, m_holders, m_timers, std::move(tasks), m_services.sync});
    }

    // How many times the shop was read again after its first load.
    int shopReloads() {
        // The view posts its reload through a zero-length Qt timer, which the fake timers do not
        // drive; without this the count would lag behind.
        QCoreApplication::processEvents();
        return m_shopChanges;
    }

    test::TempShopDatabase m_database;
    test::FakeSyncExchange m_exchange;
    AppServices m_services{nullptr, &m_exchange};
    ServiceLocator m_locator;
    RootStateHolders m_holders{m_locator};
    test::FakeTimerSource m_timers;
    std::unique_ptr<AppRouter> m_router;
    int m_shopChanges = 0;

    void watchShop() {
        QObject::connect(&m_holders.shopBloc(), &ShopBloc::stateChanged, [this] { ++m_shopChanges; });
    }
    void changeShopName(const char* name) {
        ASSERT_TRUE(m_locator.get<ShopRepository>().updateShop(Shop{.name = name}).has_value());
    }
};

TEST_F(MyAppTest, TenSyncNoticesIn300MsGiveOneQuietReload400MsAfterTheLast) {
    const auto app = makeApp();
    watchShop();
    changeShopName("Kirana");
    for (int notice = 0; notice < 10; ++notice) {
        app->onSynced();
        m_timers.advance(30);
    }
    // The notices fall at 0, 30 and so on up to 270 ms, and the loop ends at 300. The last one
    // makes the reload due at 670, so this stops at 669 and the next millisecond fires it.
    m_timers.advance(399 - 30);
    EXPECT_EQ(shopReloads(), 0);
    m_timers.advance(1);
    EXPECT_EQ(shopReloads(), 1);
    EXPECT_EQ(std::get<ShopLoaded>(m_holders.shopBloc().state()).shop.name, "Kirana");
    m_timers.advance(5000);
    EXPECT_EQ(shopReloads(), 1);
}

TEST_F(MyAppTest, NoticesDuringARunWaitForTheNoticeAtItsEnd) {
    test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
    const auto app = makeApp();
    watchShop();
    // The held pull keeps the run going until release(), so the view sees running() as true in
    // between.
    m_exchange.answerPull({.hold = true});
    test::StartedTask<SyncResult> run(m_services.sync.syncNow({.force = true}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_exchange.holding(); }));
    // A notice during the run starts no timer, so even 1000 ms brings no reload.
    app->onSynced();
    m_timers.advance(1000);
    changeShopName("Kirana");
    EXPECT_EQ(shopReloads(), 0);

    // The service's own notice at the end of the run is the one that reloads.
    m_exchange.release();
    EXPECT_TRUE(run.result().ok);
    m_timers.advance(MyApp::kSyncReloadDelayMs);
    EXPECT_EQ(shopReloads(), 1);
}

TEST_F(MyAppTest, BackgroundTasksStartInOrderAndStopInReverseWithTheView) {
    QStringList log;
    // Declared outside the block so that both tasks are still there when the view's destructor
    // stops them.
    RecordingTask watcher("watcher", log), sync("sync", log);
    {
        const auto app = makeApp({&watcher, &sync});
        EXPECT_EQ(log, QStringList({"start watcher", "start sync"}));
        // Leaves a reload pending when the view goes; the count of zero at the end shows that the
        // destructor dropped it.
        app->onSynced();
    }
    EXPECT_EQ(log, QStringList({"start watcher", "start sync", "stop sync", "stop watcher"}));
    EXPECT_EQ(m_timers.pendingCount(), 0);
}

}  // namespace
}  // namespace morvane
