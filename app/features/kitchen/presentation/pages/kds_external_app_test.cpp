// The display window's app against a scripted counter: what it applies and keeps, its banner,
// how it notices a counter that stops answering and comes back, and the switch of mode.
#include "features/kitchen/presentation/pages/kds_external_app.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/i18n/app_language_settings.h"
#include "features/kitchen/presentation/widgets/kds_customer_board.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

using test::FakeBackOffice;
using test::ScriptedReply;

// Builds the snapshot a counter would send, with tickets numbered from 1. The error and lang
// members are left out when null, so a missing member can be tested. Tickets carry the current
// time, so two calls with the same arguments can give different bytes; keep the result to serve
// the same board again.
QByteArray board(const char* mode, const char* shop, int count, const char* error = nullptr, const char* lang = nullptr) {
    nlohmann::ordered_json tickets = nlohmann::ordered_json::array();
    for (int i = 1; i <= count; ++i) {
        KdsTicket ticket{.id = QStringLiteral("bill:b%1").arg(i), .source = KdsSource::counter,
                         .hero = QString::number(i), .heroLabel = "TOKEN", .place = "Counter",
                         .createdAtMs = QDateTime::currentMSecsSinceEpoch()};
        ticket.lines.append({.id = "p1", .name = "Masala Dosa", .qty = "2"});
        tickets.push_back(ticket.toJson());
    }
    nlohmann::ordered_json snapshot{{"shop", shop}, {"mode", mode}, {"tickets", tickets}};
    if (error) snapshot["error"] = error;
    if (lang) snapshot["lang"] = lang;
    return QByteArray::fromStdString(snapshot.dump());
}

// Runs the real app against a scripted HTTP counter. The app is declared after the counter and so
// destroyed before it.
class KdsExternalAppTest : public ::testing::Test {
protected:
    // The window follows the counter's language, which is the process's: English again after.
    void TearDown() override { AppLanguageSettings::listenable().setValue(AppLang::en); }
    // Takes effect with a later poll, so a test waits for a sign of the new board before checking
    // anything.
    void serve(const QByteArray& body) { counter.on("GET", "/kds", ScriptedReply{200, body}); }
    qsizetype polls() const {
        qsizetype count = 0;
        for (const auto& request : counter.requests()) count += request.path == "/kds";
        return count;
    }
    QString text(const char* name) const { return app->findChild<QLabel*>(name)->text(); }
    // Asks for the banner's own hidden flag, so the answer does not depend on whether the window
    // is on screen.
    bool bannerShown() const { return !app->findChild<QWidget*>("kdsBanner")->isHidden(); }
    void start() {
        // Polls every 20 ms and gives up after 300 ms, so an outage shows quickly while some
        // fifteen ticks still fall within one stalled request.
        app = std::make_unique<KdsExternalApp>(counter.port(), KdsExternalTiming{.pollMs = 20, .stallMs = 300});
        app->resize(1280, 800);
        app->show();
    }

    FakeBackOffice counter;
    std::unique_ptr<KdsExternalApp> app;
};

TEST_F(KdsExternalAppTest, AppliesAChangedBoardKeepsItAndShowsARefusalUntilClosed) {
    // Kept in a variable because the same bytes are compared with lastBody twice. The blanks
    // around the name check that it is shown trimmed.
    const QByteArray first = board("kitchen", "  Annapurna ", 2);
    serve(first);
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->lastBody() == first; }, 5'000));
    EXPECT_EQ(app->tickets().size(), 2);
    EXPECT_EQ(text("kdsShop"), "Annapurna");
    EXPECT_EQ(text("kdsConnection"), "Live");

    // A refusal is a normal 200 answer whose board carries an error. It has one ticket instead of
    // two, so the count shows whose tickets are on screen.
    counter.on("POST", "/kds/recall", ScriptedReply{200, board("kitchen", "Annapurna", 1, "Nothing to recall")});
    QTest::mouseClick(app->findChild<QPushButton*>("kdsRecall"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bannerShown(); }, 5'000));
    EXPECT_EQ(text("kdsBannerText"), "Nothing to recall");
    EXPECT_EQ(app->tickets().size(), 1);  // the answer's tickets
    EXPECT_EQ(counter.lastRequestTo("/kds/recall")->body, "{}");
    EXPECT_EQ(counter.lastRequestTo("/kds/recall")->header("Content-Type"), "application/json; charset=utf-8");
    test::saveShownScreenPng(*app, "kds_external", "kitchen_banner");
    // The next poll brings the last plain board again: it is not applied, so the banner stays.
    const qsizetype seen = polls();
    // A new poll goes out only after the last one has ended. Three more requests therefore mean
    // that at least two have been handled since the banner appeared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return polls() > seen + 2; }, 5'000));
    EXPECT_TRUE(bannerShown());
    // The refusal's board was shown but not remembered, which is why the repeated plain board
    // counted as unchanged.
    EXPECT_EQ(app->lastBody(), first);
    QTest::mouseClick(app->findChild<QPushButton*>("kdsBannerClose"), Qt::LeftButton);
    EXPECT_FALSE(bannerShown());

    QTest::mouseClick(app->findChild<QPushButton*>("kdsServedToggle"), Qt::LeftButton);
    EXPECT_EQ(app->findChild<QPushButton*>("kdsServedToggle")->text(), "Hide served");
    EXPECT_TRUE(app->findChild<QPushButton*>("kdsServedToggle")->isChecked()) << "drawn as a switch that is on";
    // The switch works inside the window alone; nullopt says that no such request reached the
    // counter.
    EXPECT_EQ(counter.lastRequestTo("/kds/served"), std::nullopt);
}

TEST_F(KdsExternalAppTest, TheWindowShowsTheLanguageTheCountersSnapshotNames) {
    // Its own process starts in English; the counter works in Hindi.
    serve(board("kitchen", "Annapurna", 1, nullptr, "hi"));
    start();
    // The language, the pages and the connected flag change within one call of apply, so once this
    // holds the texts can be checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->connected(); }, 5'000));
    EXPECT_EQ(AppLanguageSettings::current(), AppLang(AppLang::hi));
    EXPECT_EQ(text("kdsConnection"), QStringLiteral("लाइव"));
    EXPECT_EQ(app->findChild<QPushButton*>("kdsRecall")->text(), QStringLiteral("वापस लाएँ"));
    EXPECT_EQ(app->findChild<QPushButton*>("kdsBumpButton")->text(), QStringLiteral("शुरू करें"));
    // One of the bar's labels, so no page made in English is left behind.
    EXPECT_EQ(app->findChildren<QLabel*>("kdsConnection").size(), 1);

    // The counter turned to English; a counter that names no language leaves the window as it is.
    serve(board("kitchen", "Annapurna", 2, nullptr, "en"));
    // The boards here differ in their number of tickets, which serves as the sign that the new one
    // has been applied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->tickets().size() == 2; }, 5'000));
    EXPECT_EQ(app->findChild<QPushButton*>("kdsRecall")->text(), QStringLiteral("Recall"));
    serve(board("kitchen", "Annapurna", 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->tickets().size() == 3; }, 5'000));
    EXPECT_EQ(AppLanguageSettings::current(), AppLang(AppLang::en));
}

// Goes through connected, hung and answering again, and checks that the board survives the outage.
TEST_F(KdsExternalAppTest, ACounterThatHangsIsPolledOnceAndShownReconnectingUntilItAnswers) {
    serve(board("kitchen", "", 3));
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->connected(); }, 5'000));
    EXPECT_EQ(text("kdsShop"), "KITCHEN");

    // The request is taken but gets no reply, so only the stall time can end it.
    counter.on("GET", "/kds", ScriptedReply{.held = true});
    const qsizetype before = polls();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("kdsConnection") == "Reconnecting"; }, 5'000));
    // 300 ms of polls every 20 ms, yet only the one that hung and perhaps the next one went out.
    EXPECT_LE(polls(), before + 2);
    // Losing the counter changes the connection mark, not the tickets.
    EXPECT_EQ(app->tickets().size(), 3);

    // The counter comes back in the other mode, so one snapshot must both restore the connection
    // and switch the page.
    serve(board("customer", "Annapurna", 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->connected(); }, 5'000));
    EXPECT_EQ(app->mode(), "customer");
    EXPECT_EQ(app->findChild<QStackedWidget*>()->currentWidget(), app->findChild<KdsCustomerBoard*>());
    test::saveShownScreenPng(*app, "kds_external", "customer_board");
}

// The shop is null and mode and tickets are missing. The board is still applied, with the customer
// mode and an empty list as defaults, and counts as connected.
TEST_F(KdsExternalAppTest, ABoardWithoutItsMembersShowsNoTicketsOnTheCustomerBoard) {
    serve(R"({"shop":null})");
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->connected(); }, 5'000));
    EXPECT_EQ(app->mode(), "customer");
    EXPECT_TRUE(app->tickets().isEmpty());
}

TEST_F(KdsExternalAppTest, AnActionTheCounterDoesNotAnswerWaitsForTheCounter) {
    serve(board("kitchen", "Annapurna", 1));
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app->connected(); }, 5'000));
    // The counter does answer, but with text that is not JSON. apply throws, and the banner is the
    // same as for no answer at all.
    counter.on("POST", "/kds/recall", ScriptedReply{200, "not a board"});
    QTest::mouseClick(app->findChild<QPushButton*>("kdsRecall"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bannerShown(); }, 5'000));
    EXPECT_EQ(text("kdsBannerText"), "Waiting for the counter");
}

// Covers a port that is missing, not a number, or placed after other arguments. The second part
// builds the window with port 0.
TEST(KdsExternalAppStart, ReadsItsPortAndWithoutOneSendsNothing) {
    const struct {
        QStringList arguments;
        int port;
    } cases[] = {
        {{"kds", "5123"}, 5123}, {{"kds"}, 0}, {{"kds", "tv"}, 0}, {{"--profile", "a", "kds", "40000"}, 40000}, {{}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(KdsExternalApp::portFromArguments(c.arguments), c.port) << c.arguments.join(' ').toStdString();

    KdsExternalApp alone(0);
    EXPECT_EQ(alone.findChild<QLabel*>("kdsNotConnected")->text(), "This display is not connected to the counter.");
    // The constructor returns after the label, so the banner was never made, rather than made and
    // hidden.
    EXPECT_EQ(alone.findChild<QWidget*>("kdsBanner"), nullptr);
}

}  // namespace
}  // namespace morvane
