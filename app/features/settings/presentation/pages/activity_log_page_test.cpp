// The activity log page over a shop database: what an empty log says, how the search and the chips
// narrow the trail (read again at each change, on a fixed clock and time zone), what a copy puts on
// the clipboard, and how the page looks.
#include "features/settings/presentation/pages/activity_log_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QToolButton>
#include <QtTest/QTest>

#include <nlohmann/json.hpp>

#include "core/activity/activity_log.h"
#include "core/data/stowbox_database.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "features/settings/presentation/widgets/activity_list_model.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/screen_png.h"
#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

// 15 Nov 2023, 14:30 in Asia/Kolkata, and the first millisecond of that day.
constexpr std::int64_t kNow = 1'700'038'800'000;
// 14:30 is 870 minutes or 52,200,000 ms into the day, which gives 1,699,986,600,000.
constexpr std::int64_t kMidnight = kNow - (14 * 60 + 30) * 60'000LL;

// The id is derived from the time, so entries of one trail need different times to have different
// ids.
ActivityEntry entry(std::int64_t atMs, const char* module, const char* action, const char* summary,
                    const char* before = "", const char* after = "") {
    return {.id = QString::number(atMs * 1000), .atMs = atMs, .userName = "Asha", .role = "owner", .module = module,
            .action = action, .summary = summary, .before = before, .after = after};
}

class ActivityLogPageTest : public test::FixedTimeZoneTest {
protected:
    // The toast is held statically by AppToast, not by the page, so it would otherwise still be
    // there for the next test.
    ~ActivityLogPageTest() override { AppToast::dismiss(); }

    // Stored in place of the trail as another part of the app would have left it, given newest
    // first: the oldest under the first key.
    static void storeTrail(const QList<ActivityEntry>& entries) {
        // Writes past ActivityLog straight into its box. Of four entries the first, the newest,
        // gets key 4 and the last gets key 1. An empty list just clears the box.
        stowbox::LazyBox<stowbox::Value> box = StowboxDatabase::activityLogBox();
        box.clear();
        for (qsizetype i = 0; i < entries.size(); ++i)
            box.put(std::uint32_t(entries.size() - i), stowbox::Value(entries[i].toJson().dump()));
    }
    // The page has to be really shown and its events handled, because the tests ask widgets
    // whether they are visible. Each pop of the navigation is counted in `pops`, so the fixture
    // must outlive the page.
    std::unique_ptr<ActivityLogPage> page() {
        auto shown = std::make_unique<ActivityLogPage>(
            ActivityLogPage::Services{.log = log, .clock = clock, .navigation = {.canPop = [] { return true; }, .pop = [this] { ++pops; }}});
        shown->resize(1440, 900);
        shown->show();
        QCoreApplication::processEvents();
        return shown;
    }
    // The text of the rows the model has read so far, which for a long trail is fewer than the
    // filter matches.
    static QStringList tiles(const ActivityLogPage& page) {
        QStringList shown;
        const ActivityListModel& model = page.shown();
        for (int row = 0; row < model.rowCount(); ++row) shown << model.index(row).data().toString();
        return shown;
    }
    // The assertion returns from this helper only: a missing chip fails the test, but the lines
    // after the call still run.
    static void tap(ActivityLogPage& page, const char* chip) {
        auto* found = page.findChild<AppSelectChip*>(QString::fromLatin1(chip));
        ASSERT_NE(found, nullptr) << chip;
        QTest::mouseClick(found, Qt::LeftButton);
    }
    // Gives an empty string while the list is up, since the stack hides the label then.
    static QString emptyText(const ActivityLogPage& page) {
        const auto* empty = page.findChild<QLabel*>("activity_log_empty");
        return empty && empty->isVisible() ? empty->text() : QString();
    }
    // Setting the text the field already holds emits no textChanged, so the page does not read the
    // log again.
    static void search(ActivityLogPage& page, const QString& text) {
        page.findChild<QLineEdit*>("activity_log_search")->setText(text);
    }

    // The order matters: the log opens its box from the database and refers to the clock, so both
    // are made before it and destroyed after it.
    test::TempShopDatabase database;
    test::FakeClock clock{kNow};
    ActivityLog log{StowboxDatabase::activityLogBox(), clock};
    test::AppThemeScope theme;
    int pops = 0;
};

TEST_F(ActivityLogPageTest, AnEmptyLogInvitesAndAFilterWithNothingToShowSaysSo) {
    auto shown = page();
    EXPECT_EQ(emptyText(*shown), "Bills, stock changes, refunds, and settings you change from now on show up here.");
    EXPECT_FALSE(shown->findChild<QListView*>("activity_log_list")->isVisible());
    // Spaces alone already count as a filter: the wording changes from the invitation to the
    // no-match message.
    search(*shown, "  ");
    EXPECT_EQ(emptyText(*shown), "No activity matches these filters.");
    // Emptied again, so that the next message can come only from the date chip.
    search(*shown, "");
    tap(*shown, "activity_date_today");
    EXPECT_EQ(emptyText(*shown), "No activity matches these filters.");
}

TEST_F(ActivityLogPageTest, TheSearchAndTheChipsNarrowWhatWasRecordedMeanwhile) {
    auto shown = page();
    // Recorded while the page is open: shown at the next change of the search.
    storeTrail({entry(kNow - 60'000, "orders", "kot_sent", "KOT 4 · Table 2"),
                entry(kNow - 120'000, "settings", "changed", "Round off on", "off", "on"),
                entry(kMidnight, "bills", "created", "Bill INV-12 · ₹450.00"),
                entry(kMidnight - 1, "bills", "voided", "Bill INV-11 · ₹120.00")});
    // The spaces around the word must not count, and both bills match whatever their day, as no
    // date is chosen yet.
    search(*shown, "  Bill ");
    EXPECT_EQ(tiles(*shown), (QStringList{"Bills · 15 Nov, 12:00 AM\nBill INV-12 · ₹450.00\nAsha · Created",
                                          "Bills · 14 Nov, 11:59 PM\nBill INV-11 · ₹120.00\nAsha · Cancelled"}));
    // The search stays in force beside the chip. Of the two bills only INV-12, stamped exactly at
    // midnight, is left.
    tap(*shown, "activity_date_today");
    EXPECT_EQ(tiles(*shown).size(), 1) << "00:00:00.000 is today, a millisecond before it is not";
    tap(*shown, "activity_date_today");  // the chip shown stays chosen
    EXPECT_TRUE(shown->findChild<AppSelectChip*>("activity_date_today")->isSelected());
    EXPECT_FALSE(shown->findChild<AppSelectChip*>("activity_date_all")->isSelected());

    // The today chip still applies here and through the rest of the test; all the remaining
    // matches fall on 15 Nov.
    search(*shown, "on");  // in a setting's after
    EXPECT_EQ(tiles(*shown), QStringList{"Settings · 15 Nov, 02:28 PM\nRound off on\nAsha · Setting changed\noff → on"});
    search(*shown, "");
    tap(*shown, "activity_module_orders");
    // The expected tile carries the stored module key as it is, and the action kot_sent with its
    // underscore turned into a space, unlike the worded Bills and Created above.
    EXPECT_EQ(tiles(*shown), QStringList{"orders · 15 Nov, 02:29 PM\nKOT 4 · Table 2\nAsha · kot sent"});
    // Choosing stock replaces orders rather than adding to it, and the trail holds no stock entry.
    tap(*shown, "activity_module_stock");
    EXPECT_EQ(emptyText(*shown), "No activity matches these filters.");
}

TEST_F(ActivityLogPageTest, CopyPutsTheShownLinesOnTheClipboard) {
    // The setting has no earlier value, which the copied line must show as a dash before the
    // arrow.
    storeTrail({entry(kNow - 60'000, "settings", "changed", "Stock tracking on", "", "on"),
                entry(kNow - 120'000, "bills", "created", "Bill INV-12 · ₹450.00")});
    auto shown = page();
    auto* copy = shown->findChild<QToolButton*>("activity_log_copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->toolTip(), "Copy");
    // Leaves one of the two entries, so the bill must be missing from the copied text.
    tap(*shown, "activity_module_settings");
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "15 Nov 2023, 02:29 PM · Asha · Stock tracking on (— → on)");
    EXPECT_EQ(AppToast::data().value()->message, "Copied 1 entries");

    // A marker text, to prove that a copy with nothing to show leaves the clipboard alone.
    QApplication::clipboard()->setText("kept");
    tap(*shown, "activity_module_stock");
    copy->click();
    EXPECT_EQ(AppToast::data().value()->message, "Nothing to copy");
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(ActivityLogPageTest, ALongTrailIsReadOnAsTheListScrollsAndCopiedWhole) {
    QList<ActivityEntry> trail;
    // One entry a minute going back from kNow, each summary being its own row number. Odd numbers
    // are stock and even ones bills, so each module has 65 of the 130.
    for (int i = 0; i < 130; ++i)
        trail << entry(kNow - i * 60'000LL, i % 2 ? "stock" : "bills", "created", QByteArray::number(i).constData());
    storeTrail(trail);
    auto shown = page();
    const ActivityListModel& model = shown->shown();
    // The trail must stay longer than a page, and so must its stock half or at least equal it,
    // because the narrowed list below is also expected to hold a full page.
    ASSERT_EQ(model.rowCount(), ActivityListModel::kPageSize) << "the first page read more than a page";
    EXPECT_EQ(model.entries().first().summary, "0");

    auto* list = shown->findChild<QListView*>("activity_log_list");
    // Handling events after each scroll lets the view ask the model for more rows. The limit of
    // ten ends the loop if the list stops reading, and the assertion after it then fails.
    for (int scrolls = 0; scrolls < 10 && model.rowCount() < trail.size(); ++scrolls) {
        list->scrollToBottom();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(model.rowCount(), trail.size());
    EXPECT_EQ(model.entries().last().summary, "129");
    // Row and summary agree only if no entry is lost, repeated or moved where one page joins the
    // next.
    for (int row = 0; row < model.rowCount(); ++row) ASSERT_EQ(model.entries()[row].summary, QString::number(row));

    // Narrowed before the list was scrolled: the copy takes every line the filter shows.
    tap(*shown, "activity_module_stock");
    // A changed filter starts the model over with a single page, although the whole trail had been
    // read before.
    EXPECT_EQ(model.rowCount(), ActivityListModel::kPageSize);
    shown->findChild<QToolButton*>("activity_log_copy")->click();
    EXPECT_EQ(AppToast::data().value()->message, "Copied 65 entries");
    // 65 lines have 64 line breaks between them, so no break follows the last line.
    EXPECT_EQ(QApplication::clipboard()->text().count(u'\n'), 64);
}

TEST_F(ActivityLogPageTest, TheTrailAsDrawn) {
    QList<ActivityEntry> trail;
    const char* summaries[] = {"Bill INV-31 · ₹1,240.00 · Cash", "Round off on", "KOT 7 · Table 4 · 3 items",
                               "Tata Salt 1 kg · stock in 24", "Collected ₹500.00 from Ravi Kumar",
                               "Bill INV-30 · ₹86.00 · UPI"};
    const char* modules[] = {"bills", "settings", "orders", "stock", "customers", "bills"};
    const char* actions[] = {"created", "changed", "kot_sent", "updated", "collected", "refunded"};
    // Half-hour steps: the thirtieth entry lies 29 × 30 = 870 minutes back, exactly at kMidnight,
    // so the whole trail falls on one day. The six samples repeat five times.
    for (int i = 0; i < 30; ++i) {
        const int k = i % 6;
        // Covers the three shapes of a change: the setting has both values, the collection only a
        // value after, and the others neither.
        trail << entry(kNow - i * 1'800'000LL, modules[k], actions[k], summaries[k], k == 1 ? "off" : "",
                       k == 1 ? "on" : k == 4 ? "₹300.00 due" : "");
    }
    storeTrail(trail);
    auto shown = page();
    test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QStringLiteral("1440x900_activity_log"));
    test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QStringLiteral("1280x800_activity_log"), {1280, 800});
    storeTrail({});
    // The open page does not notice the emptied box until its filter changes. The field is already
    // empty, so it takes another text first to make clearing it count as a change.
    search(*shown, "x");
    search(*shown, "");
    test::saveScreenPng(*shown, QStringLiteral("settings_screens"), QStringLiteral("1440x900_activity_log_empty"));
    shown->findChild<QToolButton*>("backButton")->click();
    // The page's back button goes through the navigation, whose canPop answers true here, and must
    // pop exactly once.
    EXPECT_EQ(pops, 1);
}

}  // namespace
}  // namespace morvane
