// The notifications page driven as a cashier uses it: the live alerts from the product list and
// the last sync, the stored notices by day, and what a tap, a swipe and the clear actions do.
#include "features/home/presentation/pages/notifications_page.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/push/notification_inbox.h"
#include "features/home/presentation/widgets/notice_list_parts.h"
#include "features/home/presentation/widgets/notice_tile.h"
#include "features/home/presentation/widgets/push_option_card.h"
#include "tests/support/screen_png.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/stock_screen_shop.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// With a reorder level of 5, a stock of 0 or 2 counts as low and 40 does not.
Product stocked(const QString& id, double stock) {
    Product product = test::StockTestShop::productOf(id, stock);
    product.reorderLevel = 5;
    return product;
}

// Runs a real page and inbox against fields the tests can set. The service functions read those
// fields when called, so a change to syncError or confirmAnswer also reaches a page that is
// already open. The page is held by the test body and so is destroyed before the fixture's inbox
// and shop, which it refers to.
class NotificationsPageTest : public ::testing::Test {
protected:
    // Ages and day groups depend on the time, so the clock is fixed at 09:00 on 15 March 2026.
    NotificationsPageTest() { shop.stock.clock.setNowMs(QDateTime(QDate(2026, 3, 15), QTime(9, 0)).toMSecsSinceEpoch()); }

    // The page comes back shown and settled, so its widgets can be looked up and clicked at once.
    std::unique_ptr<NotificationsPage> open() {
        auto page = std::make_unique<NotificationsPage>(NotificationsPageServices{
            .inbox = inbox,
            .products = shop.products,
            .clock = shop.stock.clock,
            .tracksStock = [this] { return tracks; },
            .lastSyncOk = [this] { return syncOk; },
            .lastSyncError = [this] { return syncError; },
            .pushNotificationsEnabled = [] { return false; },
            .clearTray = [this]() -> QCoro::Task<> {
                // Counts the calls, so a test can tell that a refused clear never got as far as
                // the tray.
                ++trayClears;
                co_return;
            },
            .clearQrTray = {},
            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                // Records the question and answers without suspending, so a click on Clear runs
                // through the answer before it returns.
                asked.append(request.title);
                co_return confirmAnswer;
            },
            .navigation = shop.navigation(),
        });
        page->resize(1280, 800);
        page->show();
        settle();
        return page;
    }
    static void settle() {
        QCoreApplication::processEvents();
        // With no event loop running, processEvents leaves deleteLater deletions waiting. Sending
        // them here removes the dropped rows for real.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A notice gets its time from the inbox's clock, so the clock is moved to the wanted moment
    // and then back to 09:00. Call it oldest first to keep the inbox in order of arrival.
    void addAt(const QString& id, const QDateTime& at, const QString& route = QStringLiteral("/orders")) {
        shop.stock.clock.setNowMs(at.toMSecsSinceEpoch());
        inbox.addPush(QStringLiteral("Title ") + id, QStringLiteral("Body"), id, route);
        shop.stock.clock.setNowMs(QDateTime(QDate(2026, 3, 15), QTime(9, 0)).toMSecsSinceEpoch());
    }
    // Rows dropped by a rebuild stay children of the page until they are deleted, but they are
    // hidden, so the visibility check leaves them out. Tiles come in the order they were created,
    // which is their order on screen.
    static QList<NoticeTile*> tiles(const QWidget& page) {
        QList<NoticeTile*> shown;
        for (NoticeTile* tile : page.findChildren<NoticeTile*>())
            if (tile->isVisibleTo(&page)) shown.append(tile);
        return shown;
    }
    static QStringList sections(const QWidget& page) {
        QStringList texts;
        for (NoticeSectionLabel* label : page.findChildren<NoticeSectionLabel*>())
            if (label->isVisibleTo(&page)) texts.append(label->text());
        return texts;
    }
    static bool showsEmptyState(const QWidget& page) {
        const auto* empty = page.findChild<NoticesEmptyState*>();
        return empty && empty->isVisibleTo(&page);
    }

    // Order matters here: members are initialised from top to bottom, and inbox needs the clock in
    // shop and the box in settings.
    test::StockScreenShop shop;
    test::TempStowbox db;
    stowbox::Box<stowbox::Value> settings = db.box("settings");
    NotificationInbox inbox{[this]() -> std::optional<stowbox::Box<stowbox::Value>> { return settings; },
                            shop.stock.clock};
    // By default stock is tracked and the last sync went well, so a test changes only what it is
    // about.
    bool tracks = true;
    bool syncOk = true;
    QString syncError;
    bool confirmAnswer = true;
    QStringList asked;
    int trayClears = 0;
};

TEST_F(NotificationsPageTest, LiveAlertsFollowStockTrackingAndTheLastSync) {
    // Three of the four are low: 0, 0 and 2 against a level of 5. The fourth, at 40, is not.
    for (const Product& product : {stocked("a", 0), stocked("b", 0), stocked("c", 2), stocked("d", 40)})
        shop.storeProduct(product);
    struct Case {
        const char* name;
        bool tracks, syncOk;
        QString error;
        QStringList titles;
    };
    // A sync alert needs both a failure and a text, so the fourth case expects no tile. The last
    // case also fixes the order, low stock before sync.
    const Case cases[] = {
        {"tracked, synced", true, true, "", {"Low stock"}},
        {"not tracked", false, true, "", {}},
        {"failed sync with a text", false, false, "Server said no", {"Sync needs attention"}},
        {"failed sync without a text", false, false, "", {}},
        {"both", true, false, "Timed out", {"Low stock", "Sync needs attention"}},
    };
    // Each case opens a new page. The inbox stays empty throughout, so the alerts alone decide
    // between the list and the empty state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracks = c.tracks;
        syncOk = c.syncOk;
        syncError = c.error;
        auto page = open();
        QStringList titles;
        for (NoticeTile* tile : tiles(*page)) titles.append(tile->data().title);
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(sections(*page), c.titles.isEmpty() ? QStringList{} : QStringList{"Needs attention"});
        EXPECT_EQ(showsEmptyState(*page), c.titles.isEmpty());
        EXPECT_NE(page->findChild<PushOptionCard*>(), nullptr);
        if (c.tracks) {
            EXPECT_EQ(tiles(*page)[0]->data().body, "3 items need restocking");
        }
        if (!c.error.isEmpty()) {
            // The sync alert is added after the low stock one, so it is the last tile whether or
            // not stock is tracked.
            EXPECT_EQ(tiles(*page).back()->data().body, c.error);
        }
    }
}

TEST_F(NotificationsPageTest, TappingAnAlertOpensItsScreen) {
    shop.storeProduct(stocked("a", 0));
    auto page = open();
    QTest::mouseClick(tiles(*page)[0], Qt::LeftButton);
    EXPECT_EQ(shop.visited, QStringList{"push /products/low-stock"});
}

TEST_F(NotificationsPageTest, NoticesGroupByDayWithTheirAgeAndTheUnreadOnesStandOut) {
    addAt("old", QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
    addAt("yesterday", QDateTime(QDate(2026, 3, 14), QTime(23, 0)));
    // Half a minute ahead of the fixed clock: a time in the future must read as "Just now" under
    // Today, not as a negative age.
    addAt("future", QDateTime(QDate(2026, 3, 15), QTime(9, 0, 30)));
    inbox.markRead(QStringLiteral("old"));
    auto page = open();
    EXPECT_EQ(sections(*page), (QStringList{"Today", "Yesterday", "Earlier"}));
    const QList<NoticeTile*> shown = tiles(*page);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0]->data().timeText, "Just now");
    // From 23:00 to 09:00 is 10 hours, yet the notice sits under Yesterday: sections go by
    // calendar day, not by hours passed.
    EXPECT_EQ(shown[1]->data().timeText, "10h ago");
    // From noon on 1 March to 09:00 on 15 March is 13 days and 21 hours, and only whole days
    // count.
    EXPECT_EQ(shown[2]->data().timeText, "13d ago");
    EXPECT_TRUE(shown[1]->showsNewPill());
    EXPECT_FALSE(shown[2]->showsNewPill());
}

TEST_F(NotificationsPageTest, ATapMarksTheNoticeReadAndOpensItsRoute) {
    // The query part must reach the navigation unchanged.
    addAt("n1", QDateTime(QDate(2026, 3, 15), QTime(8, 0)), QStringLiteral("/orders?range=today"));
    auto page = open();
    QTest::mouseClick(tiles(*page)[0], Qt::LeftButton);
    settle();
    EXPECT_TRUE(inbox.items()[0].read);
    EXPECT_EQ(shop.visited, QStringList{"push /orders?range=today"});
    // The tile is looked up again because the tap rebuilt the list and the clicked one has been
    // deleted.
    EXPECT_FALSE(tiles(*page)[0]->showsNewPill());
}

TEST_F(NotificationsPageTest, ASwipeFromTheEndRemovesTheNoticeAndAShortOneSlidesBack) {
    addAt("n1", QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
    auto page = open();
    NoticeTile* tile = tiles(*page)[0];
    // Starts near the right edge, which leaves the tile's width free for a drag to the left.
    const QPoint start(tile->width() - 20, tile->height() / 2);
    auto drag = [&](int distance) {
        QTest::mousePress(tile, Qt::LeftButton, {}, start);
        // The move event is built by hand to report the left button as held down, with no button
        // as its cause, as during a real drag.
        QMouseEvent move(QEvent::MouseMove, start - QPoint(distance, 0), tile->mapToGlobal(start - QPoint(distance, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tile, &move);
        QTest::mouseRelease(tile, Qt::LeftButton, {}, start - QPoint(distance, 0));
        settle();
    };
    drag(40);
    EXPECT_EQ(inbox.items().size(), 1);
    EXPECT_TRUE(shop.visited.isEmpty());  // a drag is no tap
    // The short drag changed nothing in the inbox, so the same tile is still there to drag. This
    // drag deletes it, so the pointer must not be used afterwards.
    drag(tile->width() / 2);
    EXPECT_TRUE(inbox.items().isEmpty());
    EXPECT_TRUE(showsEmptyState(*page));
}

TEST_F(NotificationsPageTest, TheMenuOffersOnlyWhatTheInboxAllows) {
    auto page = open();
    EXPECT_FALSE(page->clearButton()->isVisibleTo(page.get()));
    // Lists the enabled entries by their data strings, which do not depend on the language.
    const auto enabled = [&] {
        QStringList on;
        for (QAction* action : page->settingsMenu()->actions())
            if (action->isEnabled()) on.append(action->data().toString());
        return on;
    };
    EXPECT_EQ(enabled(), QStringList{});
    addAt("n1", QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
    settle();
    // One unread ordinary notice allows marking and clearing, but there is no QR order to clear.
    EXPECT_EQ(enabled(), (QStringList{"read", "clear"}));
    EXPECT_TRUE(page->clearButton()->isVisibleTo(page.get()));
    inbox.markAllRead();
    // Counts as a QR order, unlike n1, though both lead to /orders. Everything is then marked
    // read, so "read" drops out while "clear_qr" comes in.
    addAt("qr-order-5", QDateTime(QDate(2026, 3, 15), QTime(8, 30)));
    inbox.markAllRead();
    EXPECT_EQ(enabled(), (QStringList{"clear_qr", "clear"}));
    // Index 1 is Clear QR orders, after Mark all as read. The fixture gives no QR tray function,
    // so this also covers clearing without one.
    page->settingsMenu()->actions()[1]->trigger();
    settle();
    EXPECT_EQ(inbox.items().size(), 1);
    EXPECT_TRUE(asked.isEmpty());  // clearing QR orders asks nothing
}

TEST_F(NotificationsPageTest, ClearAllAsksFirstAndLeavesTheLiveAlerts) {
    shop.storeProduct(stocked("a", 0));
    addAt("n1", QDateTime(QDate(2026, 3, 15), QTime(8, 0)));
    auto page = open();
    // The refusal comes first: the question is asked, but the notice has to stay.
    confirmAnswer = false;
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{"Clear all notifications?"});
    EXPECT_EQ(inbox.items().size(), 1);
    confirmAnswer = true;
    QTest::mouseClick(page->clearButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(inbox.items().isEmpty());
    // One call for two clicks: the refused one did not clear the tray.
    EXPECT_EQ(trayClears, 1);
    // The product is still at 0, so its alert is built again after the inbox is emptied.
    ASSERT_EQ(tiles(*page).size(), 1);
    EXPECT_EQ(tiles(*page)[0]->data().title, "Low stock");
}

TEST_F(NotificationsPageTest, ThePushSwitchOnlySaysWherePushWorks) {
    auto page = open();
    auto* card = page->findChild<PushOptionCard*>();
    // The fixture reports push as off, so the click must leave the switch off and only explain
    // why.
    QTest::mouseClick(card, Qt::LeftButton);
    ASSERT_TRUE(shop.lastToast().has_value());
    EXPECT_EQ(shop.lastToast()->message, "Push notifications work on the Android app.");
    EXPECT_FALSE(card->isOn());
    EXPECT_FALSE(card->toggle()->isChecked());
}

// Saves pictures for a person to look at and has no expectations of its own. The data is chosen to
// show both alerts, all day sections, long texts and two scripts.
TEST_F(NotificationsPageTest, ScreensAtBothDesktopSizes) {
    test::AppThemeScope theme;
    Product tea = stocked("tea", 0);
    tea.name = QStringLiteral("चाय पत्ती 250 g");
    shop.storeProduct(tea);
    shop.storeProduct(stocked("sugar", 2));
    syncOk = false;
    syncError = QStringLiteral("Could not reach the server. Check the internet connection.");
    // Oldest first, as notices arrive.
    const auto arrive = [this](const QString& id, const QDateTime& at, const QString& title, const QString& body,
                               const QString& route) {
        // Unlike addAt, this leaves the clock at the notice's time, so it is set to 09:00 once
        // after the last one.
        shop.stock.clock.setNowMs(at.toMSecsSinceEpoch());
        inbox.addPush(title, body, id, route);
    };
    arrive("push-3", QDateTime(QDate(2026, 2, 20), QTime(10, 0)), "Backup saved", "Your shop data was backed up.", "/");
    arrive("push-2", QDateTime(QDate(2026, 3, 11), QTime(10, 0)), "Price list updated",
           "12 item prices were changed from the back office, including चाय पत्ती 250 g.", "/products");
    arrive("stock-1", QDateTime(QDate(2026, 3, 14), QTime(23, 0)), "Out of stock", "Amul butter 100 g is out of stock",
           "/products/low-stock");
    arrive("qr-order-12", QDateTime(QDate(2026, 3, 15), QTime(8, 40)), "New QR order", "Table 4 · 3 items · ₹540",
           "/settings/qr-orders");
    shop.stock.clock.setNowMs(QDateTime(QDate(2026, 3, 15), QTime(9, 0)).toMSecsSinceEpoch());
    // Only the oldest is read, so the pictures show tiles both with and without the new mark.
    inbox.markRead(QStringLiteral("push-3"));
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        auto page = open();
        test::saveScreenPng(*page, QStringLiteral("home_screens"), QString::fromLatin1(label) + "_notifications", size);
    }
    // The low products are still stored, so tracking is turned off as well. With no notices and no
    // sync error either, the page shows its empty state.
    inbox.clearAll();
    syncOk = true;
    tracks = false;
    auto empty = open();
    test::saveScreenPng(*empty, QStringLiteral("home_screens"), QStringLiteral("1440x900_notifications_empty"));
}

}  // namespace
}  // namespace morvane
