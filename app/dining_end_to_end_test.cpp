// A waiter's table, driven through the whole program as a person drives it, on a restaurant shop
// whose kitchen printer stands on a serial port (a pair of pseudo-terminals): T3 is opened for
// two guests from the dashboard's "Tables" tile, two teas are typed as "2*101" with a size
// picked, the ticket goes to the kitchen, and the table is billed in cash. The bill is then saved
// with T3's session, the session billed and T3 free again on the floor the bill leads back to.
#include "main.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/data/stowbox_database.h"
#include "core/printer/platform/serial_port_names.h"
#include "core/sync/sync_service.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/primary_button.h"
#include "features/home/domain/home_dashboard_rules.h"
#include "features/order/data/bill_model.h"
#include "features/product/domain/product_modifier_group.h"
#include "core/sync/setting_reads.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/domain/table_json.h"
#include "stowbox/binary/value.h"
#include "tests/support/program_rig.h"
#include "tests/support/pty_pair.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;
using test::shownChild;

class DiningEndToEnd : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000))
            << "a sync still runs";
    }

    static Product tea() {
        Product item;
        item.id = QStringLiteral("p-tea");
        item.name = QStringLiteral("Masala tea");
        item.shortCode = QStringLiteral("101");
        item.price = 30;
        item.stock = 100;
        item.category = QStringLiteral("Drinks");
        item.modifiersJson = encodeModifiersJson({{.label = "Size",
                                                   .options = {{.name = "Cutting", .price = 30}, {.name = "Full", .price = 50}},
                                                   .required = true}});
        return item;
    }

    // The floor as the program stored it.
    static Json stored(const char* key) {
        const std::optional<stowbox::Value> value = StowboxDatabase::settingsBox().get(key);
        const Json list = Json::parse(settingText(value ? &*value : nullptr).toStdString(), nullptr, false);
        return list.is_array() ? list : Json::array();
    }
    static DiningTable t3() {
        for (const Json& table : stored(RestaurantStore::kTablesKey))
            if (table.value("id", std::string()) == "tbl_3") return diningTableFromJson(table);
        return {};
    }
    static std::optional<TableSession> session(const QString& id) {
        for (const Json& s : stored(RestaurantStore::kSessionsKey))
            if (QString::fromStdString(s.value("id", std::string())) == id) return tableSessionFromJson(s);
        return std::nullopt;
    }

    test::PtyPair kitchen;
};

TEST_F(DiningEndToEnd, ATableIsOpenedOrderedSentToTheKitchenAndBilledInCash) {
    const Json owner = {{"id", 12}, {"username", "owner"}, {"shop_name", "Ganesh Dhaba"}, {"is_active", true}};
    server.on("POST", "/api/login",
              test::ScriptedReply::json(200, {{"ok", true},
                                              {"token", "tok-e2e"},
                                              {"user", owner},
                                              {"shop", {{"name", "Ganesh Dhaba"}}},
                                              {"business_profile", {{"type", "restaurant"}}}}));
    const Json printers = Json::array({{{"id", "k"}, {"name", "Kitchen"}, {"mac", "COM1"}, {"role", "kot"},
                                        {"link", "btcom"}, {"paper", "mm58"}}});
    const Json ports = {{"COM1", kitchen.portEnd().toStdString()}};
    startOnShop({tea()}, {{"restaurant_mode_enabled", stowbox::Value(true)},
                          {"business_type_v1", stowbox::Value("restaurant")},
                          {"printer_profiles_v1", stowbox::Value(printers.dump())},
                          {"serial_port_names_v1", stowbox::Value(ports.dump())}});
    signIn();
    QWidget& root = window;

    QWidget* tablesTile = shownChild<QWidget>(root, homeTileKey(QStringLiteral("Tables")));
    ASSERT_NE(tablesTile, nullptr) << "no Tables tile on a restaurant's dashboard";
    QTest::mouseClick(tablesTile, Qt::LeftButton);
    QWidget* table = shownChild<QWidget>(root, QStringLiteral("floorTable_tbl_3"));
    ASSERT_NE(table, nullptr) << "no T3 on the floor";
    QTest::mouseClick(table, Qt::LeftButton);
    QLabel* guests = shownChild<QLabel>(root, QStringLiteral("startGuestsValue"));
    ASSERT_NE(guests, nullptr) << "no seating sheet";
    EXPECT_EQ(guests->text(), QStringLiteral("2"));
    shownChild<PrimaryButton>(root, QStringLiteral("startOpen"))->button()->click();

    QLineEdit* search = shownChild<QLineEdit>(root, QStringLiteral("tableOrderSearch"));
    ASSERT_NE(search, nullptr) << "no table order";
    ASSERT_TRUE(QTest::qWaitFor([] { return t3().activeSessionId.has_value(); }, 10'000)) << "T3 was not opened";
    const QString sessionId = *t3().activeSessionId;
    ASSERT_TRUE(session(sessionId));
    EXPECT_EQ(session(sessionId)->guestCount, 2);
    search->setFocus();
    QTest::keyClicks(search, QStringLiteral("2*101"));
    QTest::keyClick(search, Qt::Key_Return);
    AppSelectChip* full = shownChild<AppSelectChip>(root, QStringLiteral("modifierChip_0_Full"));
    ASSERT_NE(full, nullptr) << "no modifier sheet";
    QTest::mouseClick(full, Qt::LeftButton);
    PrimaryButton* add = shownChild<PrimaryButton>(root, QStringLiteral("modifierSheetAdd"));
    ASSERT_NE(add, nullptr);
    add->button()->click();

    // The kitchen's ticket, once the table holds the two teas.
    QPushButton* kot = shownChild<QPushButton>(root, QStringLiteral("tableOrderKot"));
    ASSERT_NE(kot, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kot->isEnabled(); }, 10'000)) << "the order never reached the table";
    EXPECT_EQ(kot->text(), QStringLiteral("Send KOT (2)"));
    QTest::mouseClick(kot, Qt::LeftButton);
    const QByteArray slip = kitchen.read(40);
    EXPECT_TRUE(slip.contains("Masala tea")) << slip.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(sessionId)->kots.size() == 1; }, 10'000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return session(sessionId)->kots.front().printStatus == KotPrintStatus::printed; }, 10'000));

    // The bill, paid in cash: 2 × 50.
    shownChild<QPushButton>(root, QStringLiteral("tableOrderBill"))->click();
    PrimaryButton* save = shownChild<PrimaryButton>(root, QStringLiteral("checkoutSave"));
    ASSERT_NE(save, nullptr) << "no checkout";
    // Saved once the cash received is filled in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->label().contains(QStringLiteral("\u20b9100")); }, 10'000))
        << save->label().toStdString();
    // The pointer leaves where T3 was tapped: the checkout's customer tile stands there now, and
    // the test's pointer, still over it, would open it.
    QTest::mouseMove(&window, QPoint(5, 5));
    save->button()->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return StowboxDatabase::billBox().length() == 1; }, 20'000)) << "no bill saved";
    const Bill bill = StowboxDatabase::billBox().values().front()->toEntity();
    EXPECT_EQ(bill.sessionId, sessionId);
    EXPECT_EQ(bill.tableId, QStringLiteral("tbl_3"));
    EXPECT_DOUBLE_EQ(bill.total, 100);
    EXPECT_DOUBLE_EQ(bill.cashAmount, 100);

    ASSERT_TRUE(QTest::qWaitFor([&] { return session(sessionId)->status == TableSessionStatus::billed; }, 10'000));
    EXPECT_EQ(session(sessionId)->billId, bill.id);
    EXPECT_EQ(t3().status, TableStatus::available);
    EXPECT_FALSE(t3().activeSessionId.has_value());

    // Back from the bill to the floor, where T3 is free again.
    QWidget* back = shownChild<QWidget>(root, QStringLiteral("billPreviewBack"));
    ASSERT_NE(back, nullptr) << "no bill preview after the save";
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("floorTable_tbl_3")), nullptr) << "not back on the floor";
    // A free tile shows its seats where a running one shows its time.
    const auto showsSeats = [&root] {
        for (QWidget* tile : root.findChildren<QWidget*>(QStringLiteral("floorTable_tbl_3"))) {
            const auto* line = tile->isVisible() ? tile->findChild<QLabel*>(QStringLiteral("floorTileLine")) : nullptr;
            if (line && line->text() == QStringLiteral("2 seats")) return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(showsSeats, 10'000));

    // The kitchen's recipes from the side navigation, and a preparation batch from there.
    QWidget* nav = shownChild<QWidget>(root, QStringLiteral("webPosNav"));
    ASSERT_NE(nav, nullptr) << "no side navigation";
    auto* recipes = shownChild<QAbstractButton>(*nav, QStringLiteral("more_recipes"));
    ASSERT_NE(recipes, nullptr) << "no Recipes in the side navigation";
    recipes->click();
    ASSERT_NE(shownChild<QWidget>(root, QStringLiteral("recipeHomePage")), nullptr) << "no recipe home";
    auto* batch = shownChild<AppSelectChip>(root, QStringLiteral("recipe_nav_batch"));
    ASSERT_NE(batch, nullptr) << "no Preparation batch on the recipe home";
    batch->click();
    EXPECT_NE(shownChild<QWidget>(root, QStringLiteral("recipeBatchPage")), nullptr) << "no batch screen";
}

}  // namespace
}  // namespace morvane
