/*
 * Tests location matching on its own and then the router over a small route table of labels. Each
 * label carries its route's pattern as object name and the matched path and id as properties, so a
 * test can read from the widgets which route was built and with what. The router tests run without
 * an event loop of their own: they navigate, then look at the root stack and, for shell pages, at
 * the navigator inside the shell.
 */
#include "config/routes/app_router.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// A page that shows which route built it and with what, so tests read the screen.
RouteDefinition route(const QString& path, std::vector<RouteDefinition> children = {}) {
    return {path,
            [path](const RouteState& state) {
                auto* page = new QLabel(path);
                page->setObjectName(path);
                page->setProperty("id", state.pathParameter(QStringLiteral("id")));
                page->setProperty("path", state.path);
                return page;
            },
            std::move(children)};
}

// "add" stands before ":id", so "/customers/add" opens the form's route and is not taken for a
// customer with the id "add". The parent given to the navigator in buildShell makes the shell its
// owner, so both are deleted together.
RouteTable table() {
    RouteTable routes;
    routes.topLevel = {route("/splash"), route("/login"), route("/trial-onboarding")};
    routes.shell = {route("/"),
                    route("/billing", {route("checkout"), route("preview/:id"), route("preview")}),
                    route("/customers", {route("add"), route(":id")})};
    routes.buildShell = [](QWidget* navigator) {
        auto* shell = new QWidget;
        shell->setObjectName("shell");
        navigator->setParent(shell);
        return shell;
    };
    return routes;
}

// Depends on two object names: "shell", set by the table above, and "shellNavigator", set by the
// router. A top-level page is the root stack's current widget itself, so its own name is returned.
QString visiblePage(const AppRouter& router) {
    auto* root = static_cast<QStackedWidget*>(router.view());
    QWidget* current = root->currentWidget();
    if (current->objectName() == "shell") {
        current = current->findChild<QStackedWidget*>("shellNavigator")->currentWidget();
    }
    return current->objectName();
}

// Qt needs an application object before the first widget is made, so it is set up once, ahead of
// the tests of this fixture.
class AppRouterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::needApplication(); }
};

TEST(RouteMatchTest, MatchesPatternsInOrderAndDecodesParameters) {
    const RouteTable routes = table();
    struct Case {
        QString location;
        QString pattern;  // empty: no match
        QString id;
    };
    // The encoded slash in "A%2F7%20x" does not split the path: it stays one segment and is
    // decoded to "A/7 x" afterwards. "/customers/" still matches ":id", with an empty id.
    // "/billingx" shares only its first letters with "/billing", and "/billing/checkout/more" has
    // a segment left over, so neither matches.
    const Case cases[] = {
        {"/", "/", ""},
        {"/billing/checkout?x=1", "/billing/checkout", ""},
        {"/billing/preview/A%2F7%20x", "/billing/preview/:id", "A/7 x"},
        {"/billing/preview", "/billing/preview", ""},
        {"/customers/add", "/customers/add", ""},
        {"/customers/42", "/customers/:id", "42"},
        {"/customers/", "/customers/:id", ""},
        {"/billingx", "", ""},
        {"/billing/checkout/more", "", ""},
    };
    for (const Case& c : cases) {
        const auto chain = matchLocation(routes.shell, RouteState::parse(c.location));
        if (c.pattern.isEmpty()) {
            EXPECT_FALSE(chain) << c.location.toStdString();
            continue;
        }
        // Has to stop the test on failure, because the next lines read the last match of the
        // chain.
        ASSERT_TRUE(chain) << c.location.toStdString();
        EXPECT_EQ(chain->back().state.fullPattern, c.pattern) << c.location.toStdString();
        EXPECT_EQ(chain->back().state.pathParameter("id"), c.id) << c.location.toStdString();
    }
}

TEST(RouteMatchTest, QueryIsDecodedAndPathKeepsItsEncoding) {
    const RouteState state = RouteState::parse("/login?mode=password&q=rice%20bag");
    EXPECT_EQ(state.path, "/login");
    EXPECT_EQ(state.queryParameter("mode"), "password");
    EXPECT_EQ(state.queryParameter("q"), "rice bag");
    EXPECT_FALSE(state.hasQueryParameter("tab"));
}

TEST_F(AppRouterTest, GoBuildsTheParentChainAndPopReturnsThroughIt) {
    // The start location alone gives two entries, "/billing" and "checkout" on top of it, so a pop
    // is possible without any push.
    AppRouter router(table(), {}, nullptr, "/billing/checkout");
    EXPECT_EQ(visiblePage(router), "checkout");
    ASSERT_TRUE(router.canPop());
    router.pop();
    EXPECT_EQ(visiblePage(router), "/billing");
    EXPECT_EQ(router.currentPath(), "/billing");
    EXPECT_FALSE(router.canPop());
}

TEST_F(AppRouterTest, PushedPageHandsItsResultBackWhenPopped) {
    AppRouter router(table(), {}, nullptr, "/");
    std::any heard;
    // The extra is made a std::string on purpose: any_cast asks for the exact type, and a bare
    // literal would be stored as a const char pointer.
    router.push("/customers/7", std::string("extra"), [&](const std::any& result) { heard = result; });
    EXPECT_EQ(visiblePage(router), ":id");
    EXPECT_EQ(router.currentState().pathParameter("id"), "7");
    EXPECT_EQ(std::any_cast<std::string>(router.currentState().extra), "extra");

    router.pop(true);
    EXPECT_EQ(visiblePage(router), "/");
    ASSERT_TRUE(heard.has_value());
    EXPECT_TRUE(std::any_cast<bool>(heard));
}

// A change of language builds every page of the stack again, in its place: the same locations
// with what they were given, new widgets, the shell new too, and a pushed page's listener still
// hears its result.
TEST_F(AppRouterTest, RebuiltPagesStandWhereTheyStoodAndStillHandTheirResultBack) {
    AppRouter router(table(), {}, nullptr, "/billing/checkout");
    std::any heard;
    router.push("/customers/7", std::string("extra"), [&](const std::any& result) { heard = result; });
    // The old pages are deleted later by the event loop, which does not run in between, so they
    // still exist when the new ones are made and no new page can share an old one's address.
    const std::vector<QWidget*> before = router.pages();
    const QWidget* shellBefore = static_cast<QStackedWidget*>(router.view())->currentWidget();

    router.rebuildPages();
    const std::vector<QWidget*> after = router.pages();
    // Two entries from the start location's chain and one from the push.
    ASSERT_EQ(after.size(), 3u);
    for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NE(after[i], before[i]) << i;
    EXPECT_EQ(after[0]->objectName(), "/billing");
    EXPECT_EQ(after[1]->objectName(), "checkout");
    EXPECT_EQ(after[2]->property("id").toString(), "7");
    EXPECT_NE(static_cast<QStackedWidget*>(router.view())->currentWidget(), shellBefore);
    EXPECT_EQ(visiblePage(router), ":id");
    EXPECT_EQ(std::any_cast<std::string>(router.currentState().extra), "extra");

    // The listener was moved from the old entry to the rebuilt one, so it is called for a page
    // that did not exist when it was given.
    router.pop(true);
    EXPECT_EQ(visiblePage(router), "checkout");
    ASSERT_TRUE(heard.has_value());
    router.pop();
    EXPECT_EQ(visiblePage(router), "/billing");
}

TEST_F(AppRouterTest, TopLevelPagesShowOutsideTheShell) {
    AppRouter router(table(), {}, nullptr, "/");
    EXPECT_EQ(static_cast<QStackedWidget*>(router.view())->currentWidget()->objectName(), "shell");
    // The shell and its page stay on the root stack underneath, and popping the login page brings
    // them back.
    router.push("/login");
    EXPECT_EQ(static_cast<QStackedWidget*>(router.view())->currentWidget()->objectName(), "/login");
    router.pop();
    EXPECT_EQ(visiblePage(router), "/");
}

TEST_F(AppRouterTest, UnknownLocationShowsTheNotFoundPage) {
    AppRouter router(table(), {}, nullptr, "/nowhere");
    EXPECT_EQ(visiblePage(router), "notFoundPage");
}

// Every way off the not-found page leads somewhere: back to the page under it, or home when it
// was the first page of the stack.
TEST_F(AppRouterTest, TheNotFoundPageLeadsBackByEveryWay) {
    using Leave = std::function<void(QWidget* page)>;
    const std::vector<std::pair<const char*, Leave>> ways = {
        {"Esc", [](QWidget* page) { QTest::keyClick(page, Qt::Key_Escape); }},
        {"Alt+Left", [](QWidget* page) { QTest::keyClick(page, Qt::Key_Left, Qt::AltModifier); }},
        {"back arrow",
         [](QWidget* page) {
             // A failed assertion leaves just this lambda, which is enough to keep the click off a
             // null pointer.
             auto* back = page->findChild<QToolButton*>("backButton");
             ASSERT_NE(back, nullptr);
             back->click();
         }},
    };
    for (const auto& [name, leave] : ways) {
        // One router has a page under the not-found page, the other starts on it, so both branches
        // of its way back are taken for each key or button.
        AppRouter router(table(), {}, nullptr, "/billing");
        router.push("/nowhere");
        ASSERT_EQ(visiblePage(router), "notFoundPage") << name;
        // The not-found page is placed outside the shell, so the root stack's current widget is
        // the page itself.
        leave(static_cast<QStackedWidget*>(router.view())->currentWidget());
        EXPECT_EQ(visiblePage(router), "/billing") << name;

        AppRouter opened(table(), {}, nullptr, "/nowhere");
        leave(static_cast<QStackedWidget*>(opened.view())->currentWidget());
        EXPECT_EQ(visiblePage(opened), "/") << name;
    }
    AppRouter router(table(), {}, nullptr, "/billing");
    router.push("/nowhere");
    auto* home = static_cast<QStackedWidget*>(router.view())->currentWidget()->findChild<QPushButton*>();
    ASSERT_NE(home, nullptr);
    home->click();
    EXPECT_EQ(visiblePage(router), "/");
    // The home button replaces the stack, so "/billing" is gone from under it; the ways above pop
    // back to "/billing" instead.
    EXPECT_FALSE(router.canPop());
}

TEST_F(AppRouterTest, RedirectRunsOnEveryNavigationAndAgainOnRefresh) {
    bool signedIn = false;
    ValueNotifier<int> sessionChanges;
    const AppRouter::Redirect redirect = [&](const RouteState& state) -> std::optional<QString> {
        if (!signedIn && state.path != "/login" && state.path != "/trial-onboarding") {
            return QStringLiteral("/trial-onboarding");
        }
        if (signedIn && state.path == "/trial-onboarding") return QStringLiteral("/");
        return std::nullopt;
    };
    AppRouter router(table(), redirect, &sessionChanges, "/customers/abc");
    EXPECT_EQ(visiblePage(router), "/trial-onboarding");

    // Signed out, the push is redirected and turns into a `go`: the stack is one page again, so
    // there is nothing to pop.
    router.push("/billing");
    EXPECT_EQ(visiblePage(router), "/trial-onboarding");
    EXPECT_FALSE(router.canPop());

    // The login page is let through, and its query survives because the redirect gives no answer
    // and the asked state is kept as it is.
    router.go("/login?mode=password");
    EXPECT_EQ(visiblePage(router), "/login");
    EXPECT_EQ(router.currentState().queryParameter("mode"), "password");

    router.go("/trial-onboarding");
    // Changing the flag moves nothing by itself; the notifier's new value makes the router ask the
    // redirect again, which now sends the sign-up page home.
    signedIn = true;
    sessionChanges.setValue(1);
    EXPECT_EQ(visiblePage(router), "/");
}

// Both locations have pages of their own, yet each answers with the other until the hop limit is
// reached, and then the not-found page is built for the location first asked for.
TEST_F(AppRouterTest, RedirectsThatGoRoundEndOnTheNotFoundPage) {
    const AppRouter::Redirect loop = [](const RouteState& state) -> std::optional<QString> {
        return state.path == "/" ? QStringLiteral("/billing") : QStringLiteral("/");
    };
    AppRouter router(table(), loop, nullptr, "/");
    EXPECT_EQ(visiblePage(router), "notFoundPage");
}

}  // namespace
}  // namespace morvane
