// The QR orders page driven as the counter uses it, over the watcher and a scripted back office:
// what the list shows for each filter and search, the order and visit cards' buttons, the billing
// flow with its refusals, and clearing a visit. Drawn for a person to look at.
#include "features/qr_orders/presentation/pages/qr_orders_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <nlohmann/json.hpp>

#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/qr_orders/presentation/program_qr_order_billing.h"
#include "tests/support/account_call_test.h"
#include "tests/support/app_theme_scope.h"
#include "tests/support/fake_app_lifecycle.h"
#include "tests/support/quiet_qr_order_watcher.h"
#include "tests/support/scripted_table_cart.h"
#include "tests/support/screen_png.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using test::finish;
using Json = nlohmann::ordered_json;

// The defaults make a new, unpaid order outside any visit, so a test names only what differs:
// `{.id = 17}` is drawn as a card of its own, while orders with the same non-zero `visit` share
// one.
struct Guest {
    std::int64_t id;
    const char* status = "new";
    std::int64_t visit = 0;
    const char* visitNo = "";
    const char* mobile = "9876543210";
    const char* dish = "Masala Dosa";
    bool paid = false;
};

// Customer, table, time and total are the same for every guest, so only the fields of Guest can
// tell two orders apart in a search or a filter. The total of 120 is the one line's 2 at 60.
Json order(const Guest& g) {
    return {{"id", g.id},
            {"order_no", std::to_string(g.id)},
            {"customer_name", "Asha"},
            {"customer_mobile", g.mobile},
            {"table_label", "T5"},
            {"status", g.status},
            {"paid", g.paid},
            {"total", 120},
            {"created_at", "2026-12-17T12:30:00Z"},
            {"session_id", g.visit},
            {"session_no", g.visitNo},
            {"items", Json::array({{{"id", "dosa"}, {"name", g.dish}, {"qty", 2}, {"price", 60}}})}};
}

// A click runs through the page and the watcher to the scripted server, which changes
// `serverOrders`; the next poll brings that change back to the page. Tests can therefore check
// both ends: the stored order and what is drawn.
class QrOrdersPageTest : public test::AccountCallTest {
protected:
    QrOrdersPageTest() {
        test::needApplication();
        // The reply is built from `serverOrders` at the time of the call, so a test that edits the
        // list sees it on the page after the next poll.
        server.on("GET", "/api/menu_orders", [this](const test::RecordedRequest&) {
            return test::ScriptedReply::json(200, {{"ok", true}, {"orders", serverOrders}});
        });
        server.on("POST", "/api/menu_orders", [this](const test::RecordedRequest& request) {
            const Json body = request.json();
            // Recorded before the answer is chosen, so a refused write is in `writes` as well.
            writes.append(QString::fromStdString(body.dump()));
            // A refusal comes as a 200 with `ok` false, not as an HTTP error, and leaves the
            // stored orders untouched.
            if (!writeOk) return test::ScriptedReply::json(200, {{"ok", false}});
            for (Json& o : serverOrders) {
                // The kind is tested first because `body` is const: reading a missing `session_id`
                // from it with `[]` is not allowed.
                if (body.value("kind", "") == "reset_session" && o["session_id"] == body["session_id"])
                    o["session_status"] = "CLOSED";
                // A body without an id yields null here, which equals no order's id, so a visit
                // reset goes no further than the status above.
                if (o["id"] != body.value("id", Json())) continue;
                if (body.contains("status")) o["status"] = body["status"];
                if (body.contains("paid")) o["paid"] = body["paid"];
            }
            return test::ScriptedReply::json(200, {{"ok", true}});
        });
    }
    // This body runs before any member is destroyed, so the watcher stops while the timers and
    // lifecycle it was given still exist.
    ~QrOrdersPageTest() override { watcher.stop(); }

    // Replaces the server's orders, then polls once, so the page comes back already showing them.
    // The page's callbacks hold the fixture, so the page must be gone before the fixture is.
    std::unique_ptr<QrOrdersPage> open(QList<Guest> guests) {
        serverOrders = Json::array();
        for (const Guest& g : guests) serverOrders.push_back(order(g));
        auto page = std::make_unique<QrOrdersPage>(QrOrdersPage::Setup{
            .watcher = watcher,
            .billing = billing,
            .tableOpenAtCounter = [this] { return tableOpen; },
            .products = [] { return QList<Product>{{.id = "dosa", .name = "Masala Dosa", .price = 60, .stock = 9}}; },
            .navigation = {.push = [this](const QString& to, std::any, std::function<void()>) { pushed.append(to); }},
            .timers = timers,
            .confirm = [this](QWidget*, ConfirmRequest request) -> QCoro::Task<bool> {
                // No dialog opens: the question is kept as "title | message" and answered at once
                // with `answer`.
                asked.append(request.title + " | " + request.message);
                co_return answer;
            },
        });
        page->resize(1280, 800);
        page->show();
        settle();
        return page;
    }
    // The poll must finish before the events run, so the page has the new list to draw. The last
    // step deletes widgets given up with deleteLater, which processEvents alone leaves alive here
    // and findChild would still find.
    void settle() {
        finish(watcher.poll());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The assertion leaves only this helper when the button is missing; the test itself carries on
    // after a recorded failure.
    void click(QWidget& page, const QString& name) {
        auto* button = page.findChild<QPushButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
        // The click starts a coroutine that may ask, write and wait for a reply in turn, and each
        // round lets it go a step further.
        for (int i = 0; i < 5; ++i) settle();
        timers.advance(100);  // the sale's moment to take the plan
        settle();
    }
    void chip(QWidget& page, const char* key) {
        page.findChild<AppSelectChip*>(QStringLiteral("qr_filter_") + key)->click();
        settle();
    }
    // The pattern wants digits right after the kind, so "qr_visit_7" counts and
    // "qr_visit_mismatch_7" does not. The names are sorted as text, so these checks say nothing
    // about the order on the screen.
    static QStringList cards(QWidget& page) {
        QStringList names;
        for (QWidget* card : page.findChildren<QWidget*>(QRegularExpression("^qr_(order|visit)_\\d+$")))
            names.append(card->objectName());
        names.sort();
        return names;
    }
    static QString emptyText(QWidget& page) {
        auto* empty = page.findChild<QLabel*>("qr_orders_empty");
        return empty ? empty->text() : QString();
    }
    static QString toast() {
        const auto shown = AppToast::data().value();
        return shown ? shown->message : QString();
    }

    // Keeps the sequence given to open(), so `serverOrders[0]` is the first guest of the test.
    Json serverOrders = Json::array();
    QStringList writes;
    bool writeOk = true;
    std::optional<QString> tableOpen;  // the table open at the counter
    bool answer = true;
    QStringList asked;
    QStringList pushed;
    test::AppThemeScope theme;
    test::FakeAppLifecycle lifecycle;
    QList<std::int64_t> acceptedHere;  // the orders whose kitchen ticket this counter prints
    // Members are built in the order they are declared, so the watcher has to stay below the
    // lifecycle and timers it takes.
    QrOrderWatcher watcher{[this] {
        QrOrderWatcher::Dependencies deps = test::quietQrOrderWatcher(
            QrOrderApi({.token = [] { return std::optional<QString>("tok-1"); }, .http = http}), lifecycle, timers,
            database.settings());
        // Takes the place of printing: the test sees which orders would have got a ticket.
        deps.accepted = [this](const QrOrder& order) { acceptedHere.append(order.id); };
        return deps;
    }()};
    test::ScriptedTableCart cart;
    // Declared after the cart and the watcher, since it holds references to both. Its catalogue is
    // empty and separate from the one open() gives the page.
    QrOrderBilling billing{qrOrderBillingOver(cart, watcher, [] { return QList<Product>{}; })};
};

TEST_F(QrOrdersPageTest, FiltersAndSearchNarrowTheListAndSayWhyItIsEmpty) {
    auto page = open({});
    // A filter is set, but with no orders at all the text does not blame the search.
    chip(*page, "done");
    EXPECT_EQ(emptyText(*page), "Orders from the menu QR will show up here.");
    // Assignment alone would build the second page while the first still lives.
    page.reset();

    page = open({{.id = 17}, {.id = 18, .status = "done", .dish = "Filter Coffee", .paid = true},
                 {.id = 19, .status = "accepted", .mobile = "9123456789"}});
    EXPECT_EQ(cards(*page), (QStringList{"qr_order_17", "qr_order_18", "qr_order_19"}));
    chip(*page, "new");
    EXPECT_EQ(cards(*page), QStringList{"qr_order_17"});
    chip(*page, "new");  // a second tap lets go
    EXPECT_EQ(page->filter(), QrOrderFilter{});
    chip(*page, "rejected");
    EXPECT_EQ(emptyText(*page), "No orders match this search.");
    // Payment is a filter beside the status, so "paid" joins "rejected" instead of replacing it.
    chip(*page, "paid");
    page->findChild<QLineEdit*>("qr_orders_search")->setText(" coffee ");
    settle();
    chip(*page, "all");  // both filters go, the search stays
    EXPECT_EQ(page->filter(), (QrOrderFilter{.query = " coffee "}));
    EXPECT_EQ(cards(*page), QStringList{"qr_order_18"});
    // Part of a mobile number is enough: "234" is inside 9123456789 but not in the other guests'
    // 9876543210.
    page->findChild<QLineEdit*>("qr_orders_search")->setText("234");
    settle();
    EXPECT_EQ(cards(*page), QStringList{"qr_order_19"});
}

TEST_F(QrOrdersPageTest, PullingTheListDownAsksTheServerForNewOrders) {
    auto page = open({{.id = 17}});
    EXPECT_EQ(cards(*page), QStringList{"qr_order_17"});
    serverOrders.push_back(order({.id = 18}));
    QWidget* viewport = page->findChild<QScrollArea*>()->viewport();
    // Three notches of 120 upwards, with no scroll phase, stand for a mouse wheel pulling at the
    // top of the list.
    for (int notch = 0; notch < 3; ++notch) {
        QWheelEvent wheel(QPointF(200, 200), viewport->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    timers.advance(1'000);
    // settle() would poll by itself and hide whether the pull did, so the test waits on the event
    // loop. Cards given up are deleted before each look, or they would be counted too.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return cards(*page) == QStringList{"qr_order_17", "qr_order_18"};
    }));
}

TEST_F(QrOrdersPageTest, AcceptTakesANewOrderStraightToTheBill) {
    auto page = open({{.id = 17}, {.id = 18, .status = "done"}});
    click(*page, "qr_accept_17");
    EXPECT_EQ(serverOrders[0]["status"], "accepted");
    ASSERT_EQ(cart.events.size(), 4);  // cleared, one line, customer, table and note
    // The table goes out twice: as the raw label "T5" and as the caption "Table 5" in the note.
    // The note also carries the order number.
    EXPECT_EQ(cart.events[3], BillingEvent(SetBillContextEvent{.tableLabel = "T5", .orderNote = "QR 17 · Table 5"}));
    EXPECT_EQ(toast(), "17 is ready to bill");
    EXPECT_EQ(pushed, QStringList{"/billing"});

    // A finished order has nothing open, so the toast explains and no second move to the billing
    // page follows.
    click(*page, "qr_bill_18");
    EXPECT_EQ(toast(), "Nothing left to bill");
    EXPECT_EQ(pushed.size(), 1);

    // The kitchen hears of the order once, from the accept; billing it again sends nothing more.
    click(*page, "qr_bill_17");
    EXPECT_EQ(acceptedHere, QList<std::int64_t>{17});
}

// A refusal accepted the order on the server first and did not say which table held the counter.
TEST_F(QrOrdersPageTest, ARefusedBillLeavesTheOrderNewAndNamesTheOpenTable) {
    auto page = open({{.id = 17}, {.id = 20, .status = "accepted"}});
    struct Open {
        const char* table;
        const char* toast;
    };
    // A labelled table is named by its caption, T4 as "Table 4"; an empty label is an open order
    // without a table and gets the general wording.
    for (const Open& o : {Open{"T4", "Finish Table 4 at the counter, then bill 17"},
                          Open{"", "Finish the open table, then bill 17"}}) {
        tableOpen = QString::fromLatin1(o.table);
        click(*page, "qr_accept_17");
        EXPECT_EQ(toast(), o.toast);
        EXPECT_EQ(serverOrders[0]["status"], "new") << o.table;
    }
    EXPECT_TRUE(writes.isEmpty()) << "nothing was asked of the server";
    EXPECT_TRUE(acceptedHere.isEmpty()) << "and the kitchen was sent nothing";
    tableOpen.reset();

    // No table is open now, but the sale holds a tea, so the counter is asked before its items are
    // replaced.
    BillingState busy;
    busy.cartItems = {CartItem::fromProduct({.id = "tea", .name = "Tea", .price = 10}, {}, 1)};
    cart.publishState(busy);
    answer = false;
    click(*page, "qr_accept_17");
    // Exactly one question in all: the two refusals above came without asking.
    EXPECT_EQ(asked, QStringList{"Replace the current bill? | 17 will replace the items on the bill."});
    // Clearing the cart is the first event of a bill, so an empty list shows the tea was never
    // touched.
    EXPECT_TRUE(cart.events.isEmpty());
    EXPECT_EQ(serverOrders[0]["status"], "new") << "the counter kept its sale: the order stays as it was";

    answer = true;
    click(*page, "qr_accept_17");
    EXPECT_EQ(serverOrders[0]["status"], "accepted");
    EXPECT_EQ(toast(), "17 is ready to bill");

    // The order is accepted by now, and the refused write shows as a toast.
    writeOk = false;
    click(*page, "qr_done_17");
    EXPECT_EQ(toast(), "Could not update 17");
}

TEST_F(QrOrdersPageTest, AVisitCardBillsItsOpenOrdersAndClearsTheTable) {
    auto page = open({{.id = 31, .visit = 7, .mobile = "9000000001"},
                      {.id = 30, .status = "accepted", .visit = 7},
                      {.id = 29, .status = "rejected", .visit = 7},
                      {.id = 40, .status = "done", .visit = 8, .visitNo = "V-4"}});
    // Orders 31, 30 and 29 share visit 7 and become one card.
    EXPECT_EQ(cards(*page), (QStringList{"qr_visit_7", "qr_visit_8"}));
    // Order 31 has another mobile number than 30 and 29 of the same visit, and the card marks
    // that.
    EXPECT_TRUE(page->findChild<QWidget*>("qr_visit_mismatch_7"));
    EXPECT_FALSE(page->findChild<QPushButton*>("qr_visit_bill_8"));  // nothing open

    click(*page, "qr_visit_clear_7");
    EXPECT_EQ(asked, QStringList{"Clear this visit? | The next order at this table starts a new visit. These orders "
                                 "stay here if they are not billed yet."});
    // No bill is behind this clearing, so the number and the order list go out empty. The text can
    // be compared whole because ordered_json keeps its keys as inserted.
    EXPECT_EQ(writes.last(), R"({"kind":"reset_session","session_id":7,"bill_no":"","order_ids":[]})");
    EXPECT_FALSE(page->findChild<QPushButton*>("qr_visit_clear_7"));  // closed now

    // Clearing the visit leaves its open orders billable.
    click(*page, "qr_visit_bill_7");
    EXPECT_EQ(serverOrders[0]["status"], "accepted");
    ASSERT_FALSE(cart.events.isEmpty());
    // The note names 30 and 31 in rising order, though the server lists 31 first; the rejected 29
    // is left out.
    EXPECT_EQ(cart.events.last(), BillingEvent(SetBillContextEvent{.tableLabel = "T5", .orderNote = "QR 30 31 · Table 5"}));
    EXPECT_EQ(toast(), "31 is ready to bill");  // no visit number: the first open order's
}

TEST_F(QrOrdersPageTest, ThePageIsDrawnForAPersonToLookAt) {
    auto page = open({{.id = 31, .visit = 7, .visitNo = "V-3", .mobile = "9000000001"},
                      {.id = 30, .status = "accepted", .visit = 7, .visitNo = "V-3"},
                      {.id = 17, .dish = "Paneer Tikka"},
                      {.id = 16, .status = "done", .paid = true}});
    // Nothing is asserted about the look. The guests give the pictures a visit with two mobile
    // numbers, a new order and a paid, finished one.
    test::saveScreenPng(*page, "qr_orders_screens", "qr_orders_1440");
    test::saveScreenPng(*page, "qr_orders_screens", "qr_orders_1280", QSize(1280, 800));
}

}  // namespace
}  // namespace morvane
