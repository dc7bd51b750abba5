// The home dashboard over real stored bills, products and shop: which figures and tiles a shop
// sees, the bell's count, the version line, and where its taps lead or are refused.
#include "features/home/presentation/pages/home_dashboard.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

#include "core/business/business_profile_settings.h"
#include "core/i18n/app_dictionaries.h"
#include "core/i18n/app_language_settings.h"
#include "core/push/notification_inbox.h"
#include "core/widgets/system_status_badge.h"
#include "features/home/presentation/pages/home_dashboard_cards.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/domain/usecases/get_shop_use_case.h"
#include "features/shop/domain/usecases/update_shop_use_case.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/desktop_animations_switch.h"
#include "tests/support/order_test_shop.h"
#include "tests/support/screen_png.h"
#include "tests/support/stock_screen_shop.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// Runs the dashboard over two test shops: "shop" supplies products, settings, navigation and
// toasts, while "orderShop" holds the bills and the shop's own record. A test prepares the state,
// calls open() and reads the page or taps its cards. The services hold references to members and
// lambdas that use this fixture, so a page must not outlive it; the tests keep theirs in local
// pointers.
class HomeDashboardTest : public ::testing::Test {
protected:
    HomeDashboardTest() {
        // Local noon in the middle of a month stays clear of the day's and the month's edges,
        // whatever the time zone of the machine.
        shop.stock.clock.setNowMs(QDateTime(QDate(2026, 3, 15), QTime(12, 0)).toMSecsSinceEpoch());
        // The order side has a clock of its own; without the same time the two shops could
        // disagree about which day is today.
        orderShop.stock().clock.setNowMs(shop.stock.clock.nowMs());
    }
    // Starts from the stored flags and writes the whole set back, so flags the change does not
    // touch keep their values.
    void setFlags(const std::function<void(BusinessFlags&)>& change) {
        BusinessFlags flags = profile.flags();
        change(flags);
        profile.setFlags(flags);
    }
    // Sends both load events on each call, so a page opened later in a test can show bills or a
    // shop name stored since the last one. Several pages may be open at once, all over the same
    // state. The default size gives the desktop layout; the tests use 800 by 1000 for the narrow
    // one.
    std::unique_ptr<HomeDashboard> open(QSize size = {1440, 900}) {
        orders.add(LoadOrders{});
        shopBloc.add(LoadShopEvent{});
        auto page = std::make_unique<HomeDashboard>(HomeDashboardServices{
            .businessProfile = profile,
            .shop = shopBloc,
            .orders = orders,
            .products = shop.products,
            .inbox = inbox,
            .clock = shop.stock.clock,
            .tracksStock = [this] { return tracks; },
            .can = [this](AppPermission permission) { return !denied.contains(permission); },
            .deniedMessage = [](AppPermission) { return QStringLiteral("Your role (Cashier) cannot access Reports."); },
            .lastSyncOk = [this] { return syncOk; },
            .lastSyncError = [this] { return syncError; },
            .customerCount = [] { return 7; },
            .appVersion = [this] { return version; },
            .counterPinSwitch = {},
            .pullPhase = nullptr,
            .stockTrust = nullptr,
            .tableSessions = tableSessions,
            .newQrOrders = &qrOrders,
            .billLookupsPreparing = &preparing,
            .recipeRecordsPreparing = &recipesPreparing,
            .stockRecordsPreparing = &stockPreparing,
            .syncStatusChip = badge,
            .downloadPrinterSetup = printerSetup,
            .navigation = shop.navigation(),
        });
        // Sized before it is shown, because the width decides between desktop tiles and narrow
        // cards.
        page->resize(size);
        page->show();
        settle();
        return page;
    }
    // Processing events does not by itself deliver deferred deletions here, as no event loop is
    // running, so they are sent explicitly. The first pass runs queued work such as a rebuild, the
    // second step deletes what that discarded, and the last pass handles whatever the deletions
    // caused.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Skips hidden widgets and gives null when nothing visible bears the name, which tests use to
    // prove that something is absent. Visibility is judged relative to the page, so a hidden
    // parent between the two counts as well. Asking for a base class such as TappableCard also
    // finds its subclasses.
    template <class Card>
    static Card* find(const QWidget& page, const QString& name) {
        for (Card* card : page.findChildren<Card*>(name))
            if (card->isVisibleTo(&page)) return card;
        return nullptr;
    }
    // Figure cards are told apart by their label as shown, so the text passed in must match both
    // the layout and the current language: "Sales" on the desktop is "Today's Sales" on the narrow
    // page.
    static OverviewCard* figure(const QWidget& page, const QString& label) {
        for (OverviewCard* card : page.findChildren<OverviewCard*>())
            if (card->isVisibleTo(&page) && card->data().label == label) return card;
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse; both shops come first because the
    // blocs, stores and settings below take references to their parts.
    test::StockScreenShop shop;
    test::OrderTestShop orderShop;
    OrderBloc orders{orderShop.repository(), orderShop.stock().clock};
    ShopRepositoryImpl shopStore{orderShop.shopBox(), orderShop.stock().syncMeta(), [] {}};
    GetShopUseCase getShop{shopStore};
    UpdateShopUseCase updateShop{shopStore};
    ShopBloc shopBloc{getShop, updateShop};
    RestaurantModeSettings restaurantMode{shop.stock.boxes().settings};
    BusinessProfileSettings profile{shop.stock.boxes().settings, restaurantMode, shop.stock.clock};
    NotificationInbox inbox{[this]() -> std::optional<stowbox::Box<stowbox::Value>> { return shop.stock.boxes().settings; },
                            shop.stock.clock};
    ValueNotifier<int> qrOrders{0};
    ValueNotifier<std::optional<int>> preparing{std::nullopt};
    ValueNotifier<std::optional<int>> recipesPreparing{std::nullopt};
    ValueNotifier<std::optional<int>> stockPreparing{std::nullopt};
    // This and the next four are read through lambdas at the time of the call, so a test may
    // change them after a page was opened. No notifier goes with them, so the tests open a new
    // page to see the effect.
    bool tracks = true;
    bool syncOk = true;
    QString syncError;
    std::optional<QString> version;
    std::set<AppPermission> denied;
    // This and the two functions below are copied into the services, so they must be set before
    // open(); a later change does not reach an existing page. Left empty, they stand for a part
    // the shop's version lacks.
    std::function<QList<TableSessionStatus>()> tableSessions;
    std::function<QCoro::Task<bool>()> printerSetup;
    std::function<QWidget*(QWidget*)> badge;
};

// The voided bill of 500 must count in neither the takings nor the number of bills: 120.4 alone
// remains, shown without its fraction. The narrow page shows the same sales with a space after the
// currency sign and adds the month, products and customers. Products stay at 0 although the bills
// name one, since none was stored in "shop".
TEST_F(HomeDashboardTest, TodaysFiguresOnTheDesktopTilesAndTheNarrowCards) {
    orderShop.sale("b1", "INV-1", {{.productId = "p1", .name = "Tea", .price = 120.4, .quantity = 1}});
    Bill voided = orderShop.sale("b2", "INV-2", {{.productId = "p1", .name = "Tea", .price = 500, .quantity = 1}});
    voided.isVoided = true;
    orderShop.store(voided);
    auto desk = open();
    EXPECT_EQ(desk->figures(), (QList<std::pair<QString, QString>>{{"Sales", "₹120"}, {"Bills", "1"}, {"Low stock", "0"}}));
    auto narrow = open({800, 1000});
    EXPECT_EQ(narrow->figures(), (QList<std::pair<QString, QString>>{{"Today's Sales", "₹ 120"},
                                                                     {"Total Bills", "1"},
                                                                     {"Month's Revenue", "₹ 120"},
                                                                     {"Total Products", "0"},
                                                                     {"Low stock", "0"},
                                                                     {"Customers", "7"}}));
}

TEST_F(HomeDashboardTest, ARetailShopSeesNoDiningTilesAndADiningShopItsOwn) {
    auto retail = open();
    EXPECT_EQ(retail->tileKeys(),
              (QStringList{"home_bill_history", "home_best_sellers", "home_qr_orders", "home_sound_box"}));
    setFlags([](BusinessFlags& flags) { flags.tables = true; });
    // Of the two sittings just the open one counts, so the figure expected below is 1; a billed
    // table no longer counts as open.
    tableSessions = [] { return QList<TableSessionStatus>{TableSessionStatus::open, TableSessionStatus::billed}; };
    // A tile whose right is missing is left out rather than shown and refused, so the bill history
    // moves up to second place.
    denied = {AppPermission::kitchenDisplay};
    auto dining = open();
    EXPECT_EQ(dining->tileKeys().mid(0, 2), (QStringList{"home_tables", "home_bill_history"}));
    EXPECT_EQ(dining->figures().back(), (std::pair<QString, QString>{"Open tables", "1"}));
    denied.clear();
    // Nothing but the denial has changed since the last page, so the kitchen tile's return shows
    // that the right alone had hidden it.
    EXPECT_EQ(open()->tileKeys().mid(0, 2), (QStringList{"home_tables", "home_kitchen"}));
}

// Tests and the view keys rely on object names, so these must not follow the language as the
// titles do.
TEST_F(HomeDashboardTest, TheTilesKeepTheirNamesInHindiWhileTheirTitlesAreHindi) {
    const test::TempShopDatabase languageBox;  // where the chosen language is kept
    AppLanguageSettings::setLanguage(AppLang::hi);
    auto hindi = open();
    QStringList names, titles;
    // Names and titles are copied out while Hindi is still set, because changing the language may
    // alter the open page.
    for (const HomeActionTile* tile : hindi->findChildren<HomeActionTile*>()) {
        names << tile->objectName();
        titles << tile->data().title;
    }
    // The language is shared by the whole process, so it goes back to English before the checks;
    // other tests find their cards by English labels.
    AppLanguageSettings::setLanguage(AppLang::en);
    EXPECT_EQ(names, (QStringList{"home_bill_history", "home_best_sellers", "home_qr_orders", "home_sound_box"}));
    EXPECT_EQ(hindi->tileKeys(), names);
    EXPECT_EQ(titles.first(), AppDictionaries::of(AppLang::hi).value(QStringLiteral("Bill History")));
    // Guards against a dictionary entry that merely repeats the English text, which the check
    // above would accept.
    EXPECT_NE(titles.first(), QStringLiteral("Bill History"));
}

TEST_F(HomeDashboardTest, ThePrinterTileNeedsADesktopTheRightAndADriverToDownload) {
    EXPECT_FALSE(open()->tileKeys().contains("home_printer_setup"));  // no driver download in this build
    int downloads = 0;
    // The coroutine reaches the counter through the lambda's capture, which lives in the function
    // object and not in the coroutine's frame. The page's copy of that object must therefore exist
    // until the download has ended.
    printerSetup = [&downloads]() -> QCoro::Task<bool> {
        ++downloads;
        // False means the download could not start, which the user has to learn from the toast
        // checked below.
        co_return false;
    };
    auto desk = open();
    ASSERT_TRUE(desk->tileKeys().contains("home_printer_setup"));
    find<HomeActionTile>(*desk, "home_printer_setup")->tap();
    // Lets the page's own coroutine run to its end, so the toast is there to be read.
    settle();
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(shop.lastToast()->message, "Could not start the printer setup. Try again from Printers.");
    // The download function is still set here, so the narrow width alone removes the tile; the
    // denied right then does the same on a desktop.
    EXPECT_FALSE(open({800, 1000})->tileKeys().contains("home_printer_setup"));
    denied = {AppPermission::printer};
    EXPECT_FALSE(open()->tileKeys().contains("home_printer_setup"));
}

TEST_F(HomeDashboardTest, TheBellAddsEveryKindOfAttentionAndOpensTheNotifications) {
    qrOrders.setValue(2);
    inbox.addPush(QStringLiteral("Order"), {}, QStringLiteral("qr-order-1"), {});
    inbox.addPush(QStringLiteral("Hello"), {}, QStringLiteral("push-1"), {});
    shop.storeProduct(test::StockTestShop::productOf("low", 1));
    syncOk = false;
    syncError = QStringLiteral("Timed out");
    auto page = open();
    // Two new QR orders, one low product and one failed sync make 4, so the two pushes together
    // may add just 1. Counting both would give 6.
    EXPECT_EQ(page->bellCount(), 5);
    auto* bell = find<DashboardBell>(*page, "dashboard_notifications");
    EXPECT_EQ(bell->count(), 5);
    // A real click goes through the card's press and release handling, which a direct call of
    // tap() would bypass.
    QTest::mouseClick(bell, Qt::LeftButton);
    EXPECT_EQ(shop.visited, QStringList{"push /notifications"});
    // The low product is still stored, but without stock tracking it no longer calls for
    // attention, so 5 drops to 4.
    tracks = false;
    EXPECT_EQ(open()->bellCount(), 4);
}

TEST_F(HomeDashboardTest, TheQrTileCountsNewOrdersAndOpensTheirPage) {
    // The subtitle gives the exact number while the badge stops at one digit: 12 reads "12 new"
    // beside "9+". At 0 the badge text is empty, and the tile then draws none.
    const struct {
        int count;
        QString subtitle;
        QString badge;
    } cases[] = {{0, "Orders from the menu QR", ""}, {3, "3 new", "3"}, {12, "12 new", "9+"}};
    for (const auto& c : cases) {
        qrOrders.setValue(c.count);
        auto page = open();
        const auto* tile = find<HomeActionTile>(*page, "home_qr_orders");
        EXPECT_EQ(tile->data().subtitle, c.subtitle);
        EXPECT_EQ(tile->data().badge, c.badge);
    }
    // The pages of the loop were destroyed at the end of each round, so the tap needs a new one.
    auto page = open();
    find<HomeActionTile>(*page, "home_qr_orders")->tap();
    EXPECT_EQ(shop.visited, QStringList{"push /settings/qr-orders"});
}

TEST_F(HomeDashboardTest, ALineSaysHowFarTheBillLookUpsHaveComeWhileTheyAreMade) {
    auto page = open();
    EXPECT_EQ(find<QLabel>(*page, "dashboard_bill_lookups"), nullptr);
    // Both ends matter: 0 is progress and not the absence of it, and 100 still shows, because only
    // an empty value takes the line away.
    for (const int percent : {0, 41, 100}) {
        preparing.setValue(percent);
        settle();
        // Looked up again after each change, since a rebuild may have replaced the label and left
        // an earlier pointer dangling.
        const QLabel* line = find<QLabel>(*page, "dashboard_bill_lookups");
        ASSERT_NE(line, nullptr) << percent;
        EXPECT_EQ(line->text(), QStringLiteral("Preparing bill look-ups… %1%").arg(percent));
    }
    // A page opened meanwhile, as a return to the Home tab opens one, says it at once.
    const auto later = open();
    const QLabel* opened = find<QLabel>(*later, "dashboard_bill_lookups");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->text(), "Preparing bill look-ups… 100%");
    preparing.setValue(std::nullopt);
    settle();
    EXPECT_EQ(find<QLabel>(*page, "dashboard_bill_lookups"), nullptr);
    // Taking the line away must leave the rest of the page standing.
    EXPECT_NE(find<QWidget>(*page, "home_new_bill"), nullptr);
}

// All three can be made after one update: the line says each that is under way, and goes with the last.
TEST_F(HomeDashboardTest, TheLineSaysTheRecipeAndStockRecordsBesideTheBillLookUps) {
    auto page = open();
    // The cases run in order on one open page, so each also tests the change from the one before:
    // in the third, two records end together and only the bills remain. The parts keep the order
    // bills, recipes, stock, whichever of them are present.
    const struct Case { std::optional<int> bills, recipes, stock; const char* line; } cases[] = {
        {30, 10, std::nullopt, "Preparing bill look-ups… 30% · Preparing recipe records… 10%"},
        {45, 100, 41, "Preparing bill look-ups… 45% · Preparing recipe records… 100% · Preparing stock records… 41%"},
        {60, std::nullopt, std::nullopt, "Preparing bill look-ups… 60%"},
        {std::nullopt, 5, std::nullopt, "Preparing recipe records… 5%"},
        {std::nullopt, std::nullopt, 0, "Preparing stock records… 0%"},
        {std::nullopt, std::nullopt, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "none");
        preparing.setValue(c.bills);
        recipesPreparing.setValue(c.recipes);
        stockPreparing.setValue(c.stock);
        // Settled once after all three values are set, so the line is judged for the whole case
        // and not for a mixture with the previous one.
        settle();
        const QLabel* line = find<QLabel>(*page, "dashboard_bill_lookups");
        if (!c.line) {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QString::fromUtf8(c.line));
    }
}

TEST_F(HomeDashboardTest, FigureCardsCheckTheRightAndTheModuleBeforeOpening) {
    denied = {AppPermission::reports};
    setFlags([](BusinessFlags& flags) { flags.customers = false; });
    auto page = open({800, 1000});
    // The card stays tappable without the right; the tap ends in a refusal that names the role,
    // and no route is pushed.
    figure(*page, "Today's Sales")->tap();
    EXPECT_TRUE(shop.visited.isEmpty());
    EXPECT_EQ(shop.lastToast()->title, "Access denied");
    EXPECT_EQ(shop.lastToast()->message, "Your role (Cashier) cannot access Reports.");
    // With the customers module off this tap must do nothing. It comes before the bills tap, so
    // the single route expected below proves it pushed none. The bills open even though reports
    // are denied.
    figure(*page, "Customers")->tap();
    figure(*page, "Total Bills")->tap();
    EXPECT_EQ(shop.visited, QStringList{"push /orders?range=today"});
}

TEST_F(HomeDashboardTest, WithoutTrackedStockTheLowStockTileHasNoTap) {
    tracks = false;
    // With tracking on this product would count as low, so the 0 below comes from the switch and
    // not from an empty shop.
    shop.storeProduct(test::StockTestShop::productOf("low", 0));
    auto page = open();
    OverviewCard* low = figure(*page, "Low stock");
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->data().value, "0");
    EXPECT_FALSE(low->canTap());
    tracks = true;
    // The same product on a new page: the card can now be tapped and leads to the low stock list.
    auto tracked = open();
    ASSERT_TRUE(figure(*tracked, "Low stock")->canTap());
    figure(*tracked, "Low stock")->tap();
    EXPECT_EQ(shop.visited, QStringList{"push /products/low-stock"});
}

TEST_F(HomeDashboardTest, TheHeaderAndTheVersionLine) {
    auto page = open();
    EXPECT_EQ(page->shopTitle(), "Your Shop");
    EXPECT_EQ(page->versionText(), "");
    // A lone dash counts as no version, just like a missing one, so no line shows for it.
    version = QStringLiteral("—");
    EXPECT_EQ(open()->versionText(), "");
    version = QStringLiteral("1.4.2");
    // Written straight to the store and not through the bloc, so the new title also shows that
    // open() loads the shop again.
    ASSERT_TRUE(shopStore.updateShop({.name = QStringLiteral("शर्मा किराना स्टोर")}).has_value());
    auto named = open();
    EXPECT_EQ(named->versionText(), "Morvane · v1.4.2");
    EXPECT_EQ(named->shopTitle(), "शर्मा किराना स्टोर");
    find<TappableCard>(*named, "home_new_bill")->tap();
    EXPECT_EQ(shop.visited, QStringList{"push /billing"});
}

// Saves pictures and compares nothing. The data fills the places that are otherwise empty:
// takings, a low product, counts on the bell and the QR tile, a version and a shop name in
// Devanagari.
TEST_F(HomeDashboardTest, ScreensAtBothDesktopSizesAndNarrow) {
    test::AppThemeScope theme;
    ASSERT_TRUE(shopStore.updateShop({.name = QStringLiteral("शर्मा किराना स्टोर")}).has_value());
    orderShop.sale("b1", "INV-1", {{.productId = "p1", .name = "Tea", .price = 1250, .quantity = 2}});
    orderShop.sale("b2", "INV-2", {{.productId = "p2", .name = "Rice", .price = 830, .quantity = 1}});
    shop.storeProduct(test::StockTestShop::productOf("low", 1));
    qrOrders.setValue(3);
    inbox.addPush(QStringLiteral("Hello"), {}, QStringLiteral("push-1"), {});
    version = QStringLiteral("1.4.2");
    // Never run here, as nothing taps it; its presence is what makes the printer tile appear on
    // the desktop sizes.
    printerSetup = []() -> QCoro::Task<bool> { co_return true; };
    const std::pair<QSize, const char*> sizes[] = {
        {{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}, {{800, 1000}, "800x1000"}};
    for (const auto& [size, label] : sizes) {
        auto page = open(size);
        test::saveScreenPng(*page, QStringLiteral("home_screens"), QString::fromLatin1(label) + "_dashboard", size);
    }
}

// Saves eight pictures, four states at two sizes, under names such as
// "1440x900_dashboard_badge_synced". Offline and failed carry the same sync state and differ only
// in the online flag.
TEST_F(HomeDashboardTest, TheHeaderBadgeInEachStateAtBothDesktopSizes) {
    const struct {
        const char* name;
        bool online;
        SyncState state;
    } states[] = {{"synced", true, SyncState::synced},
                  {"syncing", true, SyncState::syncing},
                  {"failed", true, SyncState::failed},
                  {"offline", false, SyncState::failed}};
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    // The syncing ring drawn where it stands, as on a desktop that asks programs to keep still.
    const test::DesktopAnimationsSwitch stillDesktop(true);
    for (const auto& s : states) {
        // Set before open(), which copies it. It refers to the current entry of the table, and
        // each page made with it is gone before the next round. The new badge belongs to the
        // parent it is given.
        badge = [&s](QWidget* parent) -> QWidget* {
            auto* shown = new SystemStatusBadge(parent);
            shown->setStatus(s.online, s.state);
            return shown;
        };
        for (const auto& [size, label] : sizes) {
            auto page = open(size);
            ASSERT_NE(page->findChild<SystemStatusBadge*>(), nullptr);
            EXPECT_TRUE(page->findChild<SystemStatusBadge*>()->isVisible());
            test::saveScreenPng(*page, QStringLiteral("home_screens"),
                                QString::fromLatin1(label) + "_dashboard_badge_" + s.name, size);
        }
    }
}

}  // namespace
}  // namespace morvane
