// The kitchen page as the kitchen uses it: the leading button by role, the counts over the hub's
// tickets, a bump from a card and its recall through the real actions and status store, the
// 5-second rounds that stop with the page, the display window opened, switched and closed through
// the real display control; drawn under kitchen_screens/ at the desktop sizes and
// either side of 980 pixels.
#include "features/kitchen/presentation/pages/kds_expo_page.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

#include "core/widgets/app_toast.h"
#include "features/kitchen/data/kds_display.h"
#include "features/kitchen/data/kds_status_store.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/kitchen/presentation/bloc/kds_actions.h"
#include "features/kitchen/presentation/widgets/kds_expo_view.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/screen_png.h"
#include "tests/support/scripted_display_window.h"
#include "tests/support/temp_stowbox.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// The page's now callback, the fake clock and the tickets' creation times all start from this one
// instant, so a ticket's age does not depend on when the test runs.
const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);

// The floor is not touched by counter tickets; it only has to be there.
class QuietFloor final : public RestaurantOwner {
public:
    const RestaurantState& state() const override { return m_state; }
    void add(RestaurantEvent) override {}
    // Finishes at once with the unchanged default state, so a caller that awaits the floor is
    // never left waiting.
    QCoro::Task<RestaurantState> request(RestaurantEvent) override { co_return m_state; }

private:
    RestaurantState m_state;
};

// Builds a two-line counter ticket. Its id is the bill's key, so a test can look its status up by
// bill number. The hero is the last two characters of the bill, so "B-101" shows "01", and the
// default age of 2 puts its creation 120'000 ms before kNow.
KdsTicket counterTicket(const QString& bill, KdsColumn column, std::int64_t ageMinutes = 2) {
    return {.id = kdsBillKey(bill), .source = KdsSource::counter, .column = column, .hero = bill.right(2),
            .heroLabel = "TOKEN", .place = "Counter", .createdAtMs = kNow.toMSecsSinceEpoch() - ageMinutes * 60'000,
            .billId = bill, .lines = {{.id = "p1", .name = "Masala dosa", .qty = "2"}, {.id = "p2", .name = "Filter coffee", .qty = "1"}}};
}

// Wires the page to real actions, status store, hub and display control over a fake clock, fake
// timers and a scripted window. The order of the fields matters: each is built after the ones it
// is given, and the page, declared last, is destroyed before everything handed to it.
class KdsExpoPageTest : public ::testing::Test {
protected:
    KdsExpoPageTest() {
        test::needApplication();
        display.installHandler();
        // A toast lives in static state rather than in the page, so one left over from an earlier
        // test is cleared before this one starts.
        AppToast::dismiss();
    }

    // May be called more than once in a test. The new page is built before the assignment destroys
    // the old one, and both get the same hub, display and notifiers; the recorded calls and
    // counters are not reset here, so a test that reopens the page clears what it compares.
    KdsExpoPage& open(StaffRole role = StaffRole::cashier) {
        page = std::make_unique<KdsExpoPage>(KdsExpoPage::Services{
            .hub = hub,
            .actions = actions,
            .display = display,
            .role = [role] { return role; },
            .navigation = {.canPop = [] { return true; },
                           .pop = [this] { went.append("pop"); },
                           .push = [this](const QString& to, std::any, std::function<void()>) { went.append(to); }},
            .refresh = [this](QWidget*) -> QCoro::Task<> {
                // The refresh callback and the live pull keep separate counters, so a test can
                // tell a press of the refresh button from a timed round.
                ++refreshes;
                co_return;
            },
            .live = {.timers = timers,
                     .pull = [this]() -> QCoro::Task<> {
                         ++pulls;
                         co_return;
                     },
                     .reload = [this] { ++reloads; }},
            .orderCall = orderCall,
            .setOrderCall = [this](bool on) { orderCall.setValue(on); },
            .language = language,
            .setLanguage = [this](const QString& code) { language.setValue(code); },
            .now = [] { return kNow; }});
        // The pending events run before the page is handed back, so queued layout work is done by
        // the time a test clicks or measures its parts.
        page->resize(1440, 900);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }
    // Gives null when the current page has no such child, which the tests also use to show that a
    // button is absent. A pointer got from here is dead once the page is reset or opened again.
    template <class W>
    W* part(const QString& name) const { return page->findChild<W*>(name); }
    // Which display buttons show as selected, and whether the close button is there.
    QString displayButtons() const {
        // Joins what it finds in a fixed order, customer, kitchen, close, so an open kitchen
        // display reads "kitchen close" and a closed one gives an empty string.
        QStringList shown;
        if (part<QPushButton>("kdsCustomerScreen")->isChecked()) shown.append("customer");
        if (part<QPushButton>("kdsKitchenScreen")->isChecked()) shown.append("kitchen");
        // isVisible also needs every parent to be shown, so this answer is only useful while the
        // page itself is on screen.
        if (part<QToolButton>("kdsCloseDisplay")->isVisible()) shown.append("close");
        return shown.join(' ');
    }
    // No toast reads as an empty string, so a test can compare against "" for silence.
    static QString toast() { return AppToast::data().value() ? AppToast::data().value()->message : QString(); }
    QString count(KdsColumn column) const { return part<QLabel>("kdsCount_" + kdsColumnName(column))->text(); }
    void publish(const QList<KdsTicket>& tickets) { hub.set("kitchen", tickets, "Udupi Corner"); }

    test::TempStowbox stowbox;
    test::FakeClock clock{kNow.toMSecsSinceEpoch()};
    // The page's live rounds and the actions share this source, so advance moves both and
    // pendingCount covers both.
    test::FakeTimerSource timers;
    KdsStatusStore statuses{stowbox.box("settings"), clock};
    QuietFloor floor;
    // The QR status callback is left empty, since the tickets built here all come from the
    // counter.
    KdsActions actions{{.floor = floor, .statuses = statuses, .timers = timers, .setQrStatus = {}, .actor = [] { return QString(); }}};
    KdsHub hub;
    test::ScriptedDisplayWindow window;
    KdsDisplay display{&window, [] { return 5123; }};
    // Passed to the page along with a setter that writes back to it. A press in the page and a
    // change made directly by the test therefore reach the same value.
    ValueNotifier<bool> orderCall{false};
    ValueNotifier<QString> language{QStringLiteral("en")};
    // Collects where the page tried to go: "pop" for going back, or the path that was pushed.
    QStringList went;
    int refreshes = 0;
    int pulls = 0;
    int reloads = 0;
    std::unique_ptr<KdsExpoPage> page;
};

TEST_F(KdsExpoPageTest, KitchenLoginGetsSettingsOthersGoBack) {
    struct Case { StaffRole role; const char* button; const char* goes; };
    for (const Case& c : {Case{StaffRole::kitchen, "kdsSettings", "/settings"}, Case{StaffRole::cashier, "kdsBack", "pop"},
                          Case{StaffRole::owner, "kdsBack", "pop"}}) {
        SCOPED_TRACE(c.button);
        // The record is shared by the three roles, so without this the second case would see the
        // first one's entry too.
        went.clear();
        open(c.role);
        // The other button must not exist at all; a hidden one would still be found and fail here.
        EXPECT_FALSE(part<QToolButton>(c.role == StaffRole::kitchen ? "kdsBack" : "kdsSettings"));
        QTest::mouseClick(part<QToolButton>(c.button), Qt::LeftButton);
        EXPECT_EQ(went, QStringList{c.goes});
    }
}

// The page opens on an empty hub and the tickets arrive afterwards, so the numbers can only be
// right if the page listens to the hub.
TEST_F(KdsExpoPageTest, CountsFollowTheHubWhateverTheServedSwitch) {
    open();
    EXPECT_EQ((QStringList{count(KdsColumn::fresh), count(KdsColumn::preparing), count(KdsColumn::ready)}),
              (QStringList{"0", "0", "0"}));
    // Two fresh, none preparing, one ready and one served: the counts must read 2, 0, 1, with
    // three cards drawn while the served one is hidden and four once it shows.
    publish({counterTicket("B-101", KdsColumn::fresh), counterTicket("B-102", KdsColumn::fresh),
             counterTicket("B-103", KdsColumn::ready), counterTicket("B-104", KdsColumn::served)});
    EXPECT_EQ((QStringList{count(KdsColumn::fresh), count(KdsColumn::preparing), count(KdsColumn::ready)}),
              (QStringList{"2", "0", "1"}));
    EXPECT_EQ(page->findChildren<QLabel*>("kdsHero").size(), 3) << "served tickets hide until asked for";

    // The pointer is used across both presses, so the switch has to outlive the redraw it causes.
    auto* served = part<QToolButton>("kdsServedSwitch");
    QTest::mouseClick(served, Qt::LeftButton);
    // The tooltip names what the next press would do, not the present state.
    EXPECT_EQ(served->toolTip(), QStringLiteral("Hide served"));
    EXPECT_EQ(page->findChildren<QLabel*>("kdsHero").size(), 4);
    EXPECT_EQ(count(KdsColumn::fresh), QStringLiteral("2")) << "the switch changes no count";
    QTest::mouseClick(served, Qt::LeftButton);
    EXPECT_EQ(served->toolTip(), QStringLiteral("Show served"));
}

// Here the tickets are published before the page opens, so it must also pick up what the hub
// already holds. Recall has to put back the status the store had before the bump, not move the
// ticket one column back by itself.
TEST_F(KdsExpoPageTest, ABumpFromTheCardCanBeRecalledOnce) {
    publish({counterTicket("B-101", KdsColumn::fresh)});
    open();
    auto* recall = part<QToolButton>("kdsRecall");
    EXPECT_FALSE(recall->isEnabled()) << "nothing bumped yet";
    // With a single ticket published there is only one bump button, so finding it by name is
    // unambiguous.
    QTest::mouseClick(part<QPushButton>("kdsBumpButton"), Qt::LeftButton);
    EXPECT_EQ(statuses.statusOf(kdsBillKey("B-101")), QStringLiteral("preparing"));
    EXPECT_TRUE(recall->isEnabled());

    QTest::mouseClick(recall, Qt::LeftButton);
    // Lets events posted by the recall run before the store and the button are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(statuses.statusOf(kdsBillKey("B-101")), QString()) << "back to where it was";
    EXPECT_FALSE(recall->isEnabled()) << "one recall per bump";
}

// Time moves only through the fake source, so the test can stand one millisecond on either side of
// a round without waiting.
TEST_F(KdsExpoPageTest, RoundsRunWhileShownAndStopWithThePage) {
    open();
    // Zero milliseconds fires only what is already due, which shows that the first round does not
    // wait for a full interval.
    timers.advance(0);
    EXPECT_EQ(pulls, 1) << "one round right after the page shows";
    EXPECT_EQ(reloads, 1);
    // One millisecond short of the interval must bring nothing, and the next one brings the second
    // pull, which fixes the interval exactly.
    timers.advance(KitchenLiveRefresh::kEveryMs - 1);
    EXPECT_EQ(pulls, 1);
    timers.advance(1);
    EXPECT_EQ(pulls, 2);

    page->hide();
    // A whole interval passes while the page exists but is hidden; the count stays at 2.
    timers.advance(KitchenLiveRefresh::kEveryMs);
    EXPECT_EQ(pulls, 2) << "a round while the page is away does nothing";
    // Destroying the page must leave no timer behind. As the actions use the same source, zero
    // also means that they have none pending.
    page.reset();
    EXPECT_EQ(timers.pendingCount(), 0) << "the beat stops with the page";

    // A new page is needed because the last one was destroyed. The button goes through the refresh
    // callback, and its count is still 0 here because timed rounds use pull.
    open();
    QTest::mouseClick(part<QToolButton>("kdsRefresh"), Qt::LeftButton);
    EXPECT_EQ(refreshes, 1);
}

// Each case sets the monitors, presses one button and compares the rectangle asked of the window,
// the button states, the mode and the toast.
TEST_F(KdsExpoPageTest, DisplayButtonsOpenTheWindowWhereTheMonitorsAllow) {
    const QString oneScreen =
        "One screen found. Drag that window onto a TV, or connect a second monitor and press again.";
    // With two monitors the window takes the whole second one, 3840 by 2160 from x 1920, and fills
    // it. With one screen it keeps 48 pixels on each side: 1920 - 96 = 1824 and 1080 - 96 = 984.
    // On the 150 by 900 screen the height still gives 900 - 96 = 804, but the width asked for is
    // the full 150, not 54, and the open is refused.
    const struct Case {
        const char* what;
        QVariantList monitors;
        const char* button;
        QRect rect;
        bool fill;
        bool kitchen;
        const char* shown;  // selected buttons and close, after the press
        QString toast;
    } cases[] = {
        {"kitchen columns on the TV", {test::displayMonitor(0, 0, 1920, 1080, true), test::displayMonitor(1920, 0, 3840, 2160, false)},
         "kdsKitchenScreen", {1920, 0, 3840, 2160}, true, true, "kitchen close", {}},
        {"customer board, one screen", {test::displayMonitor(0, 0, 1920, 1080, true)}, "kdsCustomerScreen",
         {48, 48, 1824, 984}, false, false, "customer close", oneScreen},
        {"a screen too small for a window", {test::displayMonitor(0, 0, 150, 900, true)}, "kdsKitchenScreen",
         {48, 48, 150, 804}, false, true, "", "Could not open the external display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.monitors = c.monitors;
        window.asked.clear();
        // The display outlives the page, so a window opened by the previous case is closed before
        // the next page is built.
        display.closeKds();
        // Starting from "customer" makes the refused case tell something: it presses the kitchen
        // button, so a mode that was not put back would read "kitchen".
        display.mode.setValue("customer");
        AppToast::dismiss();
        open();
        // The mode is already "customer" here, yet no button may be selected: selection needs an
        // open display as well as a mode.
        EXPECT_EQ(displayButtons(), "");
        QTest::mouseClick(part<QPushButton>(c.button), Qt::LeftButton);
        ASSERT_EQ(window.asked.size(), 1);
        const QVariantMap& asked = window.asked.first();
        EXPECT_EQ(QRect(asked["left"].toInt(), asked["top"].toInt(), asked["width"].toInt(), asked["height"].toInt()), c.rect);
        EXPECT_EQ(asked["fill"].toBool(), c.fill);
        EXPECT_EQ(asked["kitchen"].toBool(), c.kitchen);
        EXPECT_EQ(displayButtons(), c.shown);
        // An empty shown string marks the refused case, for which the mode must be the "customer"
        // set above; otherwise it must be the mode of the button pressed.
        EXPECT_EQ(display.mode.value(), *c.shown ? (c.kitchen ? "kitchen" : "customer") : "customer")
            << "a refused open puts the old mode back";
        EXPECT_EQ(toast(), c.toast);
    }
}

// Runs one display through its whole life in order, each step starting from the state the last one
// left: open, switch, press again, close from the page, reopen, close from the window.
TEST_F(KdsExpoPageTest, TheOpenDisplaySwitchesModeAndClosesFromThePageOrItsOwnWindow) {
    window.monitors = {test::displayMonitor(0, 0, 1920, 1080, true), test::displayMonitor(1920, 0, 3840, 2160, false)};
    open();
    QTest::mouseClick(part<QPushButton>("kdsCustomerScreen"), Qt::LeftButton);
    EXPECT_EQ(displayButtons(), "customer close");
    QTest::mouseClick(part<QPushButton>("kdsKitchenScreen"), Qt::LeftButton);
    EXPECT_EQ(displayButtons(), "kitchen close") << "the same window moves to kitchen columns";
    // Switching mode sends the window a second request, and no close comes in between, as the
    // count of 1 further down shows.
    EXPECT_EQ(window.asked.size(), 2);
    // A checkable button left to itself turns off when pressed again, so the page has to set it
    // back from the display's state.
    QTest::mouseClick(part<QPushButton>("kdsKitchenScreen"), Qt::LeftButton);
    EXPECT_EQ(displayButtons(), "kitchen close") << "pressing the shown mode again keeps it selected";

    QTest::mouseClick(part<QToolButton>("kdsCloseDisplay"), Qt::LeftButton);
    EXPECT_EQ(window.closes, 1);
    EXPECT_EQ(displayButtons(), "");
    EXPECT_EQ(display.mode.value(), QStringLiteral("kitchen")) << "closing keeps the mode for the next open";

    QTest::mouseClick(part<QPushButton>("kdsCustomerScreen"), Qt::LeftButton);
    EXPECT_EQ(displayButtons(), "customer close");
    window.tell("kdsClosed");  // the user closed the window itself
    EXPECT_EQ(displayButtons(), "");
    // A repeated message about a window already gone must change nothing.
    window.tell("kdsClosed");
    EXPECT_EQ(displayButtons(), "");
    EXPECT_EQ(window.closes, 1) << "a window that closed itself is not asked to close";
}

// Both buttons are looked up once and checked after every change, so they must be updated in
// place. The values are changed from both sides, by a press and directly through the notifier.
TEST_F(KdsExpoPageTest, OrderCallAndLanguageFollowTheSettingsWhereverTheyChange) {
    open();
    auto* call = part<QToolButton>("kdsOrderCall");
    auto* voice = part<QToolButton>("kdsLanguage");
    EXPECT_EQ(call->toolTip(), QStringLiteral("Order call off"));
    QTest::mouseClick(call, Qt::LeftButton);
    EXPECT_TRUE(orderCall.value());
    EXPECT_EQ(call->toolTip(), QStringLiteral("Order call on"));
    orderCall.setValue(false);  // switched off on the settings screen
    EXPECT_EQ(call->toolTip(), QStringLiteral("Order call off"));

    // The steps depend on their order: the language starts as "en", so the first press goes to
    // Hindi and the second comes back. Text and tooltip name the language now in use.
    struct Step { const char* text; const char* tip; const char* code; };
    for (const Step& s : {Step{"हिन्दी", "Announcement in Hindi", "hi"}, Step{"EN", "Announcement in English", "en"}}) {
        QTest::mouseClick(voice, Qt::LeftButton);
        EXPECT_EQ(language.value(), QString::fromLatin1(s.code));
        // The Hindi label lies outside Latin-1, so it is read as UTF-8, while the codes and tips
        // are plain ASCII.
        EXPECT_EQ(voice->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(voice->toolTip(), QString::fromLatin1(s.tip));
    }
}

TEST_F(KdsExpoPageTest, DrawnAtTheDesktopSizesAndEitherSideOfTheNarrowEdge) {
    QList<KdsTicket> tickets;
    for (int i = 0; i < 7; ++i) {
        // The remainder deals the tickets out in turn: 0, 3 and 6 are fresh, 1 and 4 preparing, 2
        // and 5 ready.
        const KdsColumn column = std::array{KdsColumn::fresh, KdsColumn::preparing, KdsColumn::ready}[i % 3];
        // The number is padded to two digits, so i = 4 gives bill "B-104", hero "04" and an age of
        // 16 minutes; the ages run from 0 to 24 minutes.
        KdsTicket ticket = counterTicket(QStringLiteral("B-1%1").arg(i, 2, 10, QLatin1Char('0')), column, 4 * i);
        if (i == 1) ticket.note = "Less spicy, Jain";
        // One line is ready while the other is not, so a partly finished ticket is in the picture
        // too.
        if (i == 4) ticket.lines[0].status = "ready";
        tickets.append(ticket);
    }
    publish(tickets);
    window.monitors = {test::displayMonitor(0, 0, 1920, 1080, true), test::displayMonitor(1920, 0, 3840, 2160, false)};
    open();
    QTest::mouseClick(part<QPushButton>("kdsKitchenScreen"), Qt::LeftButton);  // drawn selected, with close
    // 980 and 979 stand on the two sides of the edge: 980 is still the wide layout, and one pixel
    // less is the narrow one.
    const struct { int width; int height; const char* name; bool narrow; } sizes[] = {
        {1440, 900, "kitchen_1440", false}, {1280, 800, "kitchen_1280", false},
        {980, 800, "kitchen_980", false}, {979, 800, "kitchen_979", true}, {640, 800, "kitchen_640", true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        // Nothing else in the loop resizes the page, so the checks below rely on this call leaving
        // it at the given size.
        test::saveScreenPng(*page, "kitchen_screens", size.name, QSize(size.width, size.height));
        EXPECT_EQ(page->columns().isNarrow(), size.narrow);
        // However narrow the bar, its controls end in view: the display buttons come first.
        const QWidget* close = part<QToolButton>("kdsCloseDisplay");
        // The button's corner is translated into the page's coordinates, since its own position is
        // relative to its parent. The check then needs the whole button inside the page, not just
        // its corner.
        const QRect inPage(close->mapTo(page.get(), QPoint()), close->size());
        EXPECT_TRUE(page->rect().contains(inPage)) << inPage.x() << "+" << inPage.width();
    }
}

}  // namespace
}  // namespace morvane
