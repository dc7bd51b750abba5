// The kitchen and the floor of a restaurant that works in Hindi or Marathi: the kitchen screen
// opened from the dashboard, with a table's ticket on it, the display window's app reading the
// counter's snapshot over loopback as the customers' board, and the floor of a running and a free
// table show no English but names and codes.
// Driven through the whole program as a person drives it, against the stand-in server.
#include <gtest/gtest.h>

#include <QTest>

#include "core/i18n/app_language_settings.h"
#include "core/service_locator.h"
#include "core/sync/sync_service.h"
#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/presentation/pages/kds_expo_page.h"
#include "features/kitchen/presentation/pages/kds_external_app.h"
#include "tests/support/english_on_screen.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"
#include "tests/support/running_table_shop.h"

namespace morvane {
namespace {

using test::shownChild;
using test::waitInEventLoop;

class KitchenInALanguage : public ::testing::Test,
                           public test::ProgramRig,
                           public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    // The dashboard's tile of the given English title, found by the name it speaks in the language.
    QWidget* dashboardTile(const QString& englishTitle) {
        QWidget* tiles = shownChild<QWidget>(window, QStringLiteral("home_tiles"));
        if (!tiles) return nullptr;
        for (QWidget* tile : tiles->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (tile->accessibleName().startsWith(t(englishTitle) + u'.')) return tile;
        return nullptr;
    }

    // The names the fixture gives: the shop, the dish and the table.
    const QStringList kNames = {QStringLiteral("Ganesh Dhaba"), QStringLiteral("Masala tea")};

    void expectNoEnglish(const char* where, QWidget& root, const QStringList& alsoKept = {}) {
        const QStringList english = test::englishShown(root, kNames + alsoKept);
        EXPECT_TRUE(english.isEmpty())
            << "English on " << where << ":\n  " << english.join(QStringLiteral("\n  ")).toStdString();
    }

    // A restaurant in the language with T3 running two teas, whose ticket went to the kitchen.
    void startWithATicketInTheKitchen() {
        answerOwnerSignIn("Ganesh Dhaba", {{"type", "restaurant"}});
        startOnShop({test::masalaTea()}, test::restaurantWithARunningTable(GetParam()));
        signIn();
    }
};

TEST_P(KitchenInALanguage, TheKitchenScreenAndTheDisplayWindowShowNoEnglish) {
    ASSERT_NO_FATAL_FAILURE(startWithATicketInTheKitchen());
    // The dashboard's tile says Kitchen in the language of the screens.
    QWidget* kitchenTile = dashboardTile(QStringLiteral("Kitchen"));
    ASSERT_NE(kitchenTile, nullptr) << "no Kitchen tile on a restaurant's dashboard";
    test::clickInEventLoop(kitchenTile);
    auto* kitchen = shownChild<KdsExpoPage>(window, QStringLiteral("kdsExpoPage"));
    ASSERT_NE(kitchen, nullptr) << "the tile did not open the kitchen";
    ASSERT_TRUE(waitInEventLoop([&] { return shownChild<QWidget>(*kitchen, QStringLiteral("kdsBumpButton"), 0); }))
        << "T3's ticket is not on the kitchen screen";
    expectNoEnglish("the kitchen screen", window);

    // The display window's app, polling the program's loopback server as the second window does.
    const quint16 port = sl().get<KdsServer>().port();
    ASSERT_GT(port, 0);
    KdsExternalApp display(port, {.pollMs = 20, .stallMs = 2'000});
    display.resize(1280, 720);
    display.show();
    ASSERT_TRUE(waitInEventLoop([&] { return display.tickets().size() == 1; })) << "no ticket in the display window";
    EXPECT_EQ(AppLanguageSettings::current(), AppLang::fromCode(QLatin1String(GetParam())));
    expectNoEnglish("the display window's board for customers", display);

}

// The whole floor: its filter chips, the tables' captions, a running table's state and a free
// table's seats, and what the kitchen button and each table's options button speak; a table's
// sheet of actions; and a table's order, where the focus lands on its search.
TEST_P(KitchenInALanguage, TheFloorAndATablesOrderShowNoEnglish) {
    ASSERT_NO_FATAL_FAILURE(startWithATicketInTheKitchen());
    QWidget* tablesTile = dashboardTile(QStringLiteral("Tables"));
    ASSERT_NE(tablesTile, nullptr) << "no Tables tile on a restaurant's dashboard";
    test::clickInEventLoop(tablesTile);
    auto* floor = shownChild<QWidget>(window, QStringLiteral("tableFloorPage"));
    ASSERT_NE(floor, nullptr) << "the tile did not open the floor";
    ASSERT_TRUE(waitInEventLoop([&] { return shownChild<QWidget>(*floor, QStringLiteral("floorFilter_bill"), 0); }))
        << "the floor shows no filter chips";
    expectNoEnglish("the floor", *floor);
    auto* kitchen = shownChild<QWidget>(*floor, QStringLiteral("floorKitchen"));
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->accessibleName(), t(QStringLiteral("Kitchen")));

    // T4's sheet of actions, from its options button.
    QWidget* t4 = shownChild<QWidget>(*floor, QStringLiteral("floorTable_tbl_4"));
    ASSERT_NE(t4, nullptr) << "no T4 on the floor";
    QWidget* options = shownChild<QWidget>(*t4, QStringLiteral("floorTableMore"));
    ASSERT_NE(options, nullptr);
    test::clickInEventLoop(options);
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitInEventLoop([&] { return sheet = shownChild<QWidget>(window, QStringLiteral("tableDetail"), 0); }))
        << "T4's options opened no sheet";
    expectNoEnglish("T4's sheet", *sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(waitInEventLoop([&] { return !shownChild<QWidget>(window, QStringLiteral("tableDetail"), 0); }));

    // T3's order: its menu tabs, its lines' count, its Send KOT button and its search field's name.
    QWidget* t3 = shownChild<QWidget>(*floor, QStringLiteral("floorTable_tbl_3"));
    ASSERT_NE(t3, nullptr) << "no T3 on the floor";
    test::clickInEventLoop(t3);
    QWidget* order = nullptr;
    ASSERT_TRUE(waitInEventLoop([&] { return order = shownChild<QWidget>(window, QStringLiteral("fastTableOrderPage"), 0); }))
        << "T3 did not open its order";
    expectNoEnglish("T3's order", *order);
    auto* search = shownChild<QWidget>(*order, QStringLiteral("tableOrderSearch"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->accessibleName(), t(QStringLiteral("Search items"))) << "the order's search field speaks no name";

    // What the kitchen was sent for T3: its ticket, its printing and its tally against the order.
    QWidget* history = shownChild<QWidget>(*order, QStringLiteral("tableOrderKotHistory"));
    ASSERT_NE(history, nullptr) << "T3's order offers no KOT history";
    test::clickInEventLoop(history);
    ASSERT_TRUE(waitInEventLoop([&] { return shownChild<QWidget>(window, QStringLiteral("kotHistoryTicket"), 0); }))
        << "T3's KOT history shows no ticket";
    QWidget* historyPage = shownChild<QWidget>(window, QStringLiteral("kotHistoryPage"));
    ASSERT_NE(historyPage, nullptr);
    expectNoEnglish("T3's KOT history", *historyPage);
}

INSTANTIATE_TEST_SUITE_P(HindiAndMarathi, KitchenInALanguage, ::testing::Values("hi", "mr"));

}  // namespace
}  // namespace morvane
