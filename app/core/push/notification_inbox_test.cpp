/*
 * Runs the inbox against a temporary box and a fake clock, checking both the list in memory and
 * what was stored. A restart is played by making a second inbox over the same box, and a closed
 * store by turning storeOpen off. Listener calls are counted, so the tests can tell a real change
 * from a call that altered nothing.
 */
#include "core/push/notification_inbox.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;
using stowbox::ValueList;
using stowbox::ValueMap;

// The box and clock belong to the fixture and outlive each inbox a test makes, which is what lets
// one inbox read what another saved. The inbox callbacks point into the fixture as well.
class NotificationInboxTest : public ::testing::Test {
protected:
    // A new inbox over the same store, as the next start of the program makes.
    std::unique_ptr<NotificationInbox> startInbox() {
        auto inbox = std::make_unique<NotificationInbox>(
            [this]() -> std::optional<stowbox::Box<Value>> {
                // Looked up at each load and save, so a test can open or close the store under a
                // living inbox.
                if (!storeOpen) return std::nullopt;
                return settings;
            },
            clock);
        // Counting starts afresh with each inbox; changes made through an earlier one are left
        // out.
        notifications = 0;
        inbox->changes().addListener([this] { ++notifications; });
        return inbox;
    }
    ValueList stored() {
        const std::optional<Value> value = settings.get(stowbox::Key(NotificationInbox::kKey));
        // A missing value and one that is no list both come back as an empty list, so a size of 0
        // does not tell them apart.
        return value && value->is<ValueList>() ? value->as<ValueList>() : ValueList{};
    }
    void store(Value value) { settings.put(stowbox::Key(NotificationInbox::kKey), std::move(value)); }

    test::TempStowbox db;
    stowbox::Box<Value> settings = db.box("settings");
    test::FakeClock clock{1'773'565'200'000};
    bool storeOpen = true;
    int notifications = 0;
};

// Covers trimming, the defaults for blank title and route, the order, and a full round trip
// through the store.
TEST_F(NotificationInboxTest, ANoticeIsKeptNewestFirstAndReadBackByTheNextStart) {
    auto inbox = startInbox();
    inbox->addPush(QStringLiteral(" Low stock "), QStringLiteral(" Tea is low "), QStringLiteral(" s1 "),
                   QStringLiteral("/products/low-stock"));
    // One second apart, so the older notice is expected at nowMs() - 1000 further down.
    clock.advance(1000);
    inbox->addPush({}, {}, QStringLiteral("s2"), QStringLiteral("  "));
    EXPECT_EQ(notifications, 2);
    ASSERT_EQ(inbox->items().size(), 2);
    EXPECT_EQ(inbox->items()[0].id, "s2");
    EXPECT_EQ(inbox->items()[0].title, "Morvane");
    EXPECT_EQ(inbox->items()[0].route, "/");
    EXPECT_EQ(inbox->items()[1], (AppNotice{.id = "s1", .title = "Low stock", .body = "Tea is low",
                                            .route = "/products/low-stock",
                                            .at = QDateTime::fromMSecsSinceEpoch(clock.nowMs() - 1000)}));
    EXPECT_EQ(inbox->unreadCount(), 2);

    auto next = startInbox();
    next->ensureLoaded();
    // Compares every field, the time included, so the stored text has to keep the milliseconds.
    EXPECT_EQ(next->items(), inbox->items());
}

// Four pushes leave three notices: the second "same" is dropped whole, its title and body with it,
// and the two rings get the ids ms and ms-1.
TEST_F(NotificationInboxTest, AnIdAlreadyHeldChangesNothingAndEmptyIdsOfOneMillisecondAreBothKept) {
    auto inbox = startInbox();
    inbox->addPush(QStringLiteral("First"), {}, QStringLiteral("same"), {});
    inbox->addPush(QStringLiteral("Second"), QStringLiteral("other body"), QStringLiteral("same"), {});
    // Two staff rings of one poll: neither has an id, both come in the same millisecond.
    inbox->addPush(QStringLiteral("Ring A"), {}, {}, QStringLiteral("/tables"));
    // An id of blanks is trimmed to nothing and handled like a missing one.
    inbox->addPush(QStringLiteral("Ring B"), {}, QStringLiteral("  "), QStringLiteral("/tables"));
    const QString ms = QString::number(clock.nowMs());
    ASSERT_EQ(inbox->items().size(), 3);
    EXPECT_EQ(inbox->items()[0].title, "Ring B");
    EXPECT_EQ(inbox->items()[0].id, ms + "-1");
    EXPECT_EQ(inbox->items()[1].title, "Ring A");
    EXPECT_EQ(inbox->items()[1].id, ms);
    EXPECT_EQ(inbox->items()[2].title, "First");
    EXPECT_EQ(notifications, 3);
    // Each can be read and removed by itself.
    inbox->markRead(ms);
    // Three unread less the one marked; Ring B and First remain.
    EXPECT_EQ(inbox->unreadCount(), 2);
    inbox->remove(ms + "-1");
    EXPECT_EQ(inbox->items().size(), 2);
}

// The sample uses values that differ from the defaults, type "qr" among them, so a field lost in
// the copy would show.
TEST(AppNoticeTest, CopyWithKeepsEverythingButMarksRead) {
    const AppNotice notice{.id = "n", .title = "T", .body = "B", .route = "/orders",
                           .at = QDateTime::fromMSecsSinceEpoch(5), .read = false, .type = "qr"};
    AppNotice expected = notice;
    expected.read = true;
    EXPECT_EQ(notice.copyWith(), expected);
}

// Ids n1 to n41 are pushed in turn. The last push drops n1, so n41 is in front and n2 at the back,
// and the stored list is cut the same way.
TEST_F(NotificationInboxTest, TheFortyFirstNoticePushesTheOldestOut) {
    auto inbox = startInbox();
    for (int n = 1; n <= 41; ++n) inbox->addPush(QStringLiteral("N%1").arg(n), {}, QStringLiteral("n%1").arg(n), {});
    ASSERT_EQ(inbox->items().size(), 40);
    EXPECT_EQ(inbox->items().front().id, "n41");
    EXPECT_EQ(inbox->items().back().id, "n2");
    EXPECT_EQ(stored().size(), 40u);
}

TEST_F(NotificationInboxTest, ChangesSaveAndNotifyOnlyWhenTheyChangeSomething) {
    auto inbox = startInbox();
    inbox->addPush(QStringLiteral("Order"), {}, QStringLiteral("qr-order-7"), {});
    // Its id says nothing of QR orders, so clearQrOrders() can find it by the route alone.
    inbox->addPush(QStringLiteral("Ring"), {}, QStringLiteral("ring"), QStringLiteral("/settings/qr-orders"));
    inbox->addPush(QStringLiteral("Stock"), {}, QStringLiteral("stock"), QStringLiteral("/products/low-stock"));
    struct Step {
        const char* name;
        std::function<void()> act;
        int notifies;
        int unread;
        int left;
    };
    // The numbers are the notifications of that step, then the unread and the remaining notices
    // after it. From 3 unread, marking one leaves 2, marking all leaves 0, and clearing the QR
    // orders takes "qr-order-7" and "ring", leaving "stock".
    const Step steps[] = {
        {"mark one read", [&] { inbox->markRead(QStringLiteral("stock")); }, 1, 2, 3},
        {"mark it read again", [&] { inbox->markRead(QStringLiteral("stock")); }, 0, 2, 3},
        {"mark an unknown id", [&] { inbox->markRead(QStringLiteral("nope")); }, 0, 2, 3},
        {"mark all read", [&] { inbox->markAllRead(); }, 1, 0, 3},
        {"mark all read again", [&] { inbox->markAllRead(); }, 0, 0, 3},
        {"remove an unknown id", [&] { inbox->remove(QStringLiteral("nope")); }, 0, 0, 3},
        {"clear QR orders by id and route", [&] { inbox->clearQrOrders(); }, 1, 0, 1},
        {"clear QR orders again", [&] { inbox->clearQrOrders(); }, 0, 0, 1},
        {"remove the last", [&] { inbox->remove(QStringLiteral("stock")); }, 1, 0, 0},
        {"clear an empty inbox", [&] { inbox->clearAll(); }, 0, 0, 0},
    };
    // The steps share one inbox and build on each other, so their order matters; only the
    // notification count is reset between them.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        notifications = 0;
        step.act();
        EXPECT_EQ(notifications, step.notifies);
        EXPECT_EQ(inbox->unreadCount(), step.unread);
        EXPECT_EQ(inbox->items().size(), step.left);
        // The store has to match the list after the steps that change nothing as well.
        EXPECT_EQ(stored().size(), static_cast<std::size_t>(step.left));
    }
}

// Of three stored elements the plain text is skipped. The first map falls back to defaults, its
// "true" being a text and no flag, and the second has its number 7 read as the id "7".
TEST_F(NotificationInboxTest, StoredMapsAreReadLeniently) {
    store(Value(ValueList{
        Value(ValueMap{{Value("id"), Value("a")}, {Value("read"), Value("true")}, {Value("at"), Value("not a date")}}),
        Value("not a map"),
        Value(ValueMap{{Value("id"), Value(7)}, {Value("read"), Value(true)}, {Value("type"), Value("qr")},
                       {Value("at"), Value("2026-03-14T23:00:00.000")}}),
    }));
    clock.setNowMs(1'773'565'200'000);
    auto inbox = startInbox();
    inbox->ensureLoaded();
    ASSERT_EQ(inbox->items().size(), 2);
    // The unreadable time becomes the clock's time at loading.
    EXPECT_EQ(inbox->items()[0], (AppNotice{.id = "a", .route = "/", .at = QDateTime::fromMSecsSinceEpoch(clock.nowMs()),
                                            .read = false, .type = "push"}));
    EXPECT_EQ(inbox->items()[1].id, "7");
    EXPECT_TRUE(inbox->items()[1].read);
    EXPECT_EQ(inbox->items()[1].type, "qr");
    // A stored time without a zone is read as local time, so this holds in whatever time zone the
    // test runs.
    EXPECT_EQ(inbox->items()[1].at, QDateTime(QDate(2026, 3, 14), QTime(23, 0)));
    // Loading is not a change and tells no listener.
    EXPECT_EQ(notifications, 0);
}

TEST_F(NotificationInboxTest, AStoredValueThatIsNoListLeavesTheInboxEmptyAndWorking) {
    store(Value("garbage"));
    auto inbox = startInbox();
    inbox->ensureLoaded();
    EXPECT_TRUE(inbox->items().isEmpty());
    inbox->addPush(QStringLiteral("T"), {}, QStringLiteral("t"), {});
    // The first change replaces the stored garbage with a proper list of one.
    EXPECT_EQ(stored().size(), 1u);
}

// Saving the memory list over the store before it was ever read would lose what was kept there.
TEST_F(NotificationInboxTest, NoticesOfAClosedStoreJoinTheStoredOnesOnceItOpens) {
    // This inbox lives for the one statement; what stays behind is the notice it saved.
    startInbox()->addPush(QStringLiteral("Kept"), {}, QStringLiteral("kept"), {});
    storeOpen = false;
    auto inbox = startInbox();
    inbox->addPush(QStringLiteral("Early"), {}, QStringLiteral("early"), {});
    EXPECT_FALSE(inbox->isLoaded());
    EXPECT_EQ(inbox->items().size(), 1);
    storeOpen = true;
    // Any changing call would do: it loads first, now that the store is open, puts "kept" behind
    // "early", and then saves both.
    inbox->markRead(QStringLiteral("early"));
    ASSERT_EQ(inbox->items().size(), 2);
    EXPECT_EQ(inbox->items()[0].id, "early");
    EXPECT_EQ(inbox->items()[1].id, "kept");
    EXPECT_EQ(stored().size(), 2u);
}

TEST(NotificationInboxRule, QrOrderNoticesAreKnownByIdOrRoute) {
    EXPECT_TRUE(NotificationInbox::isQrOrder({.id = "qr-order-12"}));
    EXPECT_TRUE(NotificationInbox::isQrOrder({.id = "x", .route = "/settings/qr-orders"}));
    // "order-qr" has the letters in the wrong order, and "/orders" lacks the "qr-" part.
    EXPECT_FALSE(NotificationInbox::isQrOrder({.id = "order-qr", .route = "/orders"}));
}

}  // namespace
}  // namespace morvane
