/*
 * Checks the preview's location format, how a route resolves its bill, and the way back to the
 * tables. Apart from the plain string cases, each test drives a real router whose preview pages
 * run the resolver and store its result in the fixture, where the test reads it straight after
 * navigating. The remembered bill outlives a fixture, so each new one clears it first. Within a
 * test it carries over from one navigation to the next, which makes the order of the steps matter.
 */
#include "config/routes/bill_preview_navigation.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "config/routes/app_router.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// The id is the only field the resolver compares, so the others keep their defaults.
Bill billWithId(const QString& id) {
    Bill bill;
    bill.id = id;
    return bill;
}

// The three preview routes with a page that records what they resolved to.
struct PreviewRouter {
    // The application is set up before any QLabel is made, and the remembered bill is dropped so
    // that one test's sale cannot satisfy another's lookup.
    PreviewRouter() {
        test::needApplication();
        forgetRememberedBill();
        // Captures this, so the fixture has to stay where it was built for as long as its router
        // is used.
        auto previewPage = [this](const RouteState& state) {
            resolved = resolveBillPreview(state);
            return new QLabel;
        };
        auto plain = [](const QString& name) {
            return RouteDefinition{name, [name](const RouteState&) {
                                       auto* page = new QLabel(name);
                                       page->setObjectName(name);
                                       return page;
                                   },
                                   {}};
        };
        RouteTable routes;
        // The id reaches the resolver from the path in "preview/:id" and "/orders/:id", and from
        // the query in plain "preview".
        routes.shell = {plain("/"),
                        {"/billing", [](const RouteState&) { return new QLabel; },
                         {{"preview/:id", previewPage, {}}, {"preview", previewPage, {}}}},
                        {"/orders", [](const RouteState&) { return new QLabel; }, {{":id", previewPage, {}}}},
                        plain("/tables"),
                        plain("/customers")};
        routes.buildShell = [](QWidget* navigator) {
            auto* shell = new QWidget;
            navigator->setParent(shell);
            return shell;
        };
        router = std::make_unique<AppRouter>(std::move(routes), nullptr, nullptr, "/");
    }

    std::unique_ptr<AppRouter> router;
    // Only preview pages write this; after a move to a plain page it still holds the previous
    // preview's result.
    BillPreviewTarget resolved = MissingBillPreview{};
};

TEST(BillPreviewLocation, FlagsAndReturnTargetAreWrittenOnlyWhenOnAndSafe) {
    struct Case {
        QString id;
        bool clearCart, autoPrint, autoWhatsApp;
        std::optional<QString> returnTo;
        QString expected;
    };
    // The first row has a slash and a space to encode, the third a return target that is dropped,
    // and the last two show both accepted spellings written as "tables".
    const Case cases[] = {
        {"A/7 x", true, false, true, std::nullopt, "/billing/preview/A%2F7%20x?clearCart=1&autoWhatsApp=1"},
        {"b1", false, false, false, std::nullopt, "/billing/preview/b1"},
        {"b1", false, true, false, "/orders", "/billing/preview/b1?autoPrint=1"},
        {"b1", false, false, false, "tables", "/billing/preview/b1?returnTo=tables"},
        {"b1", true, true, true, "/tables", "/billing/preview/b1?clearCart=1&autoPrint=1&autoWhatsApp=1&returnTo=tables"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(billPreviewLocation(c.id, c.clearCart, c.autoPrint, c.autoWhatsApp, c.returnTo), c.expected);
    }
}

// A full round trip: the encoded slash must not split the path, or "preview/:id" would not get the
// whole id. No bill is remembered, so the result is a load, with the flag taken from the query.
TEST(BillPreviewNavigation, AnEncodedIdComesBackWhole) {
    PreviewRouter fixture;
    fixture.router->go(billPreviewLocation("A/7 x", false, true));
    const auto* load = std::get_if<LoadBillPreview>(&fixture.resolved);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->id, "A/7 x");
    EXPECT_TRUE(load->autoPrint);
    EXPECT_FALSE(load->clearCart);
}

// The sale is resolved once with its extra, then again from a bare path where only the remembered
// bill can supply the bill and its flags.
TEST(BillPreviewNavigation, APreviewRebuiltFromItsLocationAloneStillShowsTheSavedBillAndPrints) {
    PreviewRouter fixture;
    goCompletedBillPreview(*fixture.router, billWithId("B-9"), true, false);
    ASSERT_TRUE(std::holds_alternative<ShowBillPreview>(fixture.resolved));

    // The extra is lost, and so are the flags in the location.
    fixture.router->go("/billing/preview/B-9");
    const auto* shown = std::get_if<ShowBillPreview>(&fixture.resolved);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->bill.id, "B-9");
    EXPECT_TRUE(shown->autoPrint);
    EXPECT_TRUE(shown->clearCart);
    EXPECT_EQ(shown->pageKey(), "bill-preview-B-9");

    // "other" differs from the remembered "B-9", so the bill has to be loaded; that leaves the
    // remembered one in place for the last step.
    fixture.router->go("/orders/other");
    EXPECT_TRUE(std::holds_alternative<LoadBillPreview>(fixture.resolved));
    // Without an id in path or query the preview is missing, even though a bill is still
    // remembered.
    fixture.router->go("/billing/preview");
    EXPECT_TRUE(std::holds_alternative<MissingBillPreview>(fixture.resolved));
    fixture.router->go("/billing/preview?id=B-9");
    EXPECT_TRUE(std::holds_alternative<ShowBillPreview>(fixture.resolved));
}

TEST(BillPreviewNavigation, OnlyTheValueOneSetsAQueryFlagAndOnlyTheTablesAreAReturnTarget) {
    PreviewRouter fixture;
    // "true" is not "1", so clearCart stays off, and the orders path is no accepted return target.
    fixture.router->go("/billing/preview/x?clearCart=true&autoPrint=1&returnTo=%2Forders");
    const auto* load = std::get_if<LoadBillPreview>(&fixture.resolved);
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->clearCart);
    EXPECT_TRUE(load->autoPrint);
    EXPECT_EQ(load->returnTo, std::nullopt);

    // Here the flag and the return target are in the extra alone, and "tables" comes out as
    // "/tables".
    fixture.router->push("/billing/preview/y",
                         BillPreviewExtra{billWithId("y"), false, false, true, QStringLiteral("tables")});
    const auto* shown = std::get_if<ShowBillPreview>(&fixture.resolved);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->autoWhatsApp);
    EXPECT_EQ(shown->returnTo, "/tables");
}

// Covers three starts: already on the tables, previews stacked above them, and a stack without the
// tables.
TEST(BillPreviewNavigation, TheWayBackPopsToTheTablesOrGoesThere) {
    PreviewRouter fixture;
    fixture.router->go("/tables");
    popToParentPath(*fixture.router);
    EXPECT_EQ(fixture.router->currentPath(), "/tables");
    EXPECT_FALSE(fixture.router->canPop());

    // Three previews stay below the limit of 12 pops, so popping alone reaches the tables and
    // leaves nothing above them.
    for (int i = 0; i < 3; ++i) pushBillPreview(*fixture.router, billWithId(QString::number(i)));
    popToParentPath(*fixture.router);
    EXPECT_EQ(fixture.router->currentPath(), "/tables");
    EXPECT_FALSE(fixture.router->canPop());

    // Popping the preview uncovers "/customers" instead of the tables, so the way back has to end
    // by going there.
    fixture.router->go("/customers");
    pushBillPreview(*fixture.router, billWithId("c"));
    popToParentPath(*fixture.router);
    EXPECT_EQ(fixture.router->currentPath(), "/tables");
}

}  // namespace
}  // namespace morvane
