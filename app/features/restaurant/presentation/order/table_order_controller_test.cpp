// The table-order operations over the real sale engine, with the floor, the kitchen ticket calls,
// the sheets and prompts scripted: what reaches the cart, the floor, the toasts and the routes.
#include "features/restaurant/presentation/order/table_order_controller.h"

#include <gtest/gtest.h>

#include "features/restaurant/presentation/bloc/table_order_bridge_owners.h"
#include "tests/support/sale_test_shop.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

using Toast = TableOrderController::Toast;

// One recorded toast. The defaulted equality compares type, message and title together, and
// PrintTo lets a failed expectation show the type as its number followed by both texts.
struct Shown {
    Toast type;
    QString message;
    QString title;
    bool operator==(const Shown&) const = default;
    friend void PrintTo(const Shown& shown, std::ostream* out) {
        *out << static_cast<int>(shown.type) << " " << shown.message.toStdString() << " / " << shown.title.toStdString();
    }
};

// Builds the controller from lambdas over the fixture's own members. A test sets the answer
// members, such as pinAnswer or noteAnswer, before calling an operation, then reads the recording
// lists, such as toasts or sent, to see what the controller asked for.
class TableOrderControllerTest : public ::testing::Test {
protected:
    // Sets up one table whose session id "s3" equals the initial activeId, so that the controller
    // finds an active session from the start, and a menu of three products.
    TableOrderControllerTest() {
        TableSession session;
        session.id = QStringLiteral("s3");
        session.tableId = QStringLiteral("t3");
        session.tableLabel = QStringLiteral("T3");
        floor.sessions = {session};
        tea = product("tea", "Masala tea", 20, "101", "Drinks");
        coffee = product("coffee", "Masala coffee", 30, "102", "Drinks");
        pizza = product("pizza", "Paneer pizza", 200, "201", "Mains");
        // Pizza gets one required modifier group, which is what makes the controller open the
        // modifier sheet for it and not for tea or coffee.
        pizza.modifiersJson = encodeModifiersJson({{.label = "Size", .options = {{.name = "Large", .price = 250}},
                                                    .required = true}});
        // product() has already stored the pizza without modifiers, so it is stored again for the
        // shop to hold the same product as the controller's menu.
        shop.stock().store(pizza);
        controller.setProducts({tea, coffee, pizza});
    }

    Product product(const char* id, const char* name, double price, const char* code, const char* category) {
        Product p = shop.stored(QString::fromLatin1(id), 50, price);
        p.name = QString::fromLatin1(name);
        p.shortCode = QString::fromLatin1(code);
        p.category = QString::fromLatin1(category);
        // Stores the product a second time, now that its name, short code and category are set.
        shop.stock().store(p);
        return p;
    }
    // Needs at least one session in floor.sessions; the constructor puts it there and the tests
    // change it in place.
    TableSession& session() { return floor.sessions.front(); }
    const QList<CartItem>& cart() const { return shop.state().cartItems; }
    // Wraps a scripted answer in a coroutine that has nothing to wait for. A QCoro task starts
    // running when called, so the answer is ready at once and no sheet or printer has to be
    // driven.
    template <class T>
    static QCoro::Task<T> ready(T value) {
        co_return value;
    }

    // Declared ahead of cart_, whose initialiser takes the shop's bloc; members are initialised in
    // declaration order.
    test::SaleTestShop shop;
    Product tea, coffee, pizza;
    BillingBlocCart cart_{shop.bloc()};
    RestaurantState floor;
    // Emptied by clearActive, or by a test that wants no active table.
    std::optional<QString> activeId = QStringLiteral("s3");
    QList<RestaurantEvent> floorEvents;
    QList<Shown> toasts;
    QStringList routes;
    QStringList recent;
    QList<std::pair<QString, int>> modifierAsks;
    // An empty value plays a modifier sheet closed without a choice.
    std::optional<ModifierQuote> modifierAnswer;
    QList<TableOrderController::NoteRequest> noteAsks;
    std::optional<KitchenNoteResult> noteAnswer;
    KotSendResult sendAnswer;
    QStringList sent;
    PrintJobResult retryAnswer;
    QStringList retried;
    bool confirmAnswer = true;
    QStringList confirmTexts;
    bool pinAnswer = true;
    QStringList pinActions;
    int clicks = 0;
    bool shown = true;
    bool tracksStock = true;

    // Declared last because its callbacks capture this and use the members above, so these are
    // built before it and destroyed after it.
    TableOrderController controller{{
        .cart = cart_,
        .floor = [this]() -> const RestaurantState& { return floor; },
        .sendToFloor = [this](RestaurantEvent event) { floorEvents.append(std::move(event)); },
        .activeSessionId = [this] { return activeId; },
        .clearActive = [this] { activeId.reset(); },
        .sendKot =
            [this](QString id) {
                // Keeps the session id, so a test can check both which table was sent and how many
                // sends got this far.
                sent.append(id);
                return ready(sendAnswer);
            },
        .retryKot =
            [this](KotTicket kot, TableSession) {
                retried.append(kot.id);
                return ready(retryAnswer);
            },
        .modifierSheet =
            [this](Product p, int quantity) {
                modifierAsks.append({p.id, quantity});
                return ready(modifierAnswer);
            },
        .noteSheet =
            [this](TableOrderController::NoteRequest request) {
                noteAsks.append(request);
                return ready(noteAnswer);
            },
        .customItemSheet = [] { return ready(std::optional<CustomItemDraft>(CustomItemDraft{"Extra raita", 25, 2})); },
        .confirmRelease =
            [this](QString title, QString text) {
                // Title and text go in as a pair: index 0 is the first prompt's title and index 1
                // its text.
                confirmTexts << title << text;
                return ready(confirmAnswer);
            },
        .managerPin =
            [this](QString action) {
                pinActions.append(action);
                return ready(pinAnswer);
            },
        .recentIds = [this] { return recent; },
        .recordRecent = [this](QString id) { recent.prepend(id); },
        .tracksStock = [this] { return tracksStock; },
        .sellsFromRecipe = [](const QString&) { return false; },
        .itemClick = [this] { ++clicks; },
        .toast = [this](Toast type, QString message, QString title) { toasts.append({type, message, title}); },
        .push = [this](QString route) { routes.append(route); },
        .pop = [this] { routes.append(QStringLiteral("<pop>")); },
        .stillShown = [this] { return shown; }}};
};

TEST_F(TableOrderControllerTest, QuickEntryAddsByCodeOrSingleMatchAndReportsNoneOrSeveral) {
    struct Case {
        QString text;
        // The value that submitSearch should return: true when the entry added something, false
        // when the text should stay.
        bool clears;
        QString productId;  // empty: nothing added
        double quantity;
        std::optional<Shown> toast;
        // The query that the controller should hold afterwards; only the entry with several
        // matches leaves one.
        QString query;
    };
    // "2*101" is read as count 2 and code 101, so two teas are added. "  paneer " matches the
    // pizza alone despite its spaces. "masala" is in both the tea's and the coffee's name, so
    // "3*masala" adds nothing and asks for a tap.
    const QList<Case> cases = {
        {"2*101", true, "tea", 2, std::nullopt, ""},
        {"  paneer ", true, "pizza", 1, std::nullopt, ""},
        {"", false, "", 0, std::nullopt, ""},
        {"   ", false, "", 0, std::nullopt, ""},
        {"4*noodles", false, "", 0, Shown{Toast::warning, "No item matched \"4*noodles\"", "Not found"}, ""},
        {"3*masala", false, "", 0, Shown{Toast::info, "2 matches \u2014 tap one to add \u00d73", ""}, "3*masala"},
    };
    // The "paneer" case adds a product with a required modifier; without this answer its sheet
    // would count as closed and nothing would be added.
    modifierAnswer = ModifierQuote{.unitPrice = 250, .label = "Size: Large", .priced = true};
    for (const Case& c : cases) {
        // The cases share one fixture, so cart, toasts and query are reset before each.
        shop.bloc().add(ClearCartEvent{});
        toasts.clear();
        controller.setQuery({});
        EXPECT_EQ(test::StartedTask<bool>(controller.submitSearch(c.text)).result(), c.clears) << c.text.toStdString();
        if (c.productId.isEmpty()) {
            EXPECT_TRUE(cart().isEmpty()) << c.text.toStdString();
        } else {
            ASSERT_EQ(cart().size(), 1) << c.text.toStdString();
            EXPECT_EQ(cart()[0].product.id, c.productId);
            EXPECT_DOUBLE_EQ(cart()[0].quantity, c.quantity);
        }
        // value(0) gives a default Shown when there is no toast, which equals value_or(Shown{});
        // the size check on the next line tells silence from a real toast.
        EXPECT_EQ(toasts.value(0), c.toast.value_or(Shown{})) << c.text.toStdString();
        EXPECT_EQ(toasts.size(), c.toast ? 1 : 0) << c.text.toStdString();
        EXPECT_EQ(controller.query(), c.query) << c.text.toStdString();
    }
    // These checks rely on "3*masala" being the last case: its query is still set, and so is its
    // count of 3.
    EXPECT_TRUE(controller.searchMode());
    EXPECT_EQ(controller.tapQuantity(), 3) << "a tap on a result adds the typed count";
    // recordRecent prepends, so the pizza, added after the tea, comes first.
    EXPECT_EQ(recent.value(0), QStringLiteral("pizza"));
}

TEST_F(TableOrderControllerTest, TabsAndSearchChooseTheVisibleMenu) {
    const auto ids = [&] {
        QStringList list;
        for (const Product& p : controller.visibleItems()) list.append(p.id);
        return list;
    };
    // Three fixed tabs come first, then one for each category in the index, as the size check
    // below confirms.
    EXPECT_EQ(controller.tabs().mid(0, 3), (QList<MenuTab>{{"__favorites__", "Favorites"}, {"__all__", "All"},
                                                           {"__recent__", "Recent"}}));
    EXPECT_EQ(controller.tabs().size(), 3 + controller.index()->categories().size());
    controller.selectTab(TableOrderController::kAll);
    EXPECT_EQ(ids().size(), 3);
    controller.selectTab(QStringLiteral("Drinks"));
    // Coffee precedes tea although setProducts was given tea first, so the tab does not simply
    // keep the order of that list.
    EXPECT_EQ(ids(), (QStringList{"coffee", "tea"}));
    // "gone" is an id that no product has, as when a recently sold product has left the menu.
    recent = {"gone", "coffee", "tea"};
    // Adding coffee prepends its id, so the store now holds coffee, gone, coffee, tea. The Recent
    // tab drops only "gone" and keeps the repeated coffee.
    test::StartedTask<bool>(controller.addProduct(coffee)).result();
    controller.selectTab(TableOrderController::kRecent);
    EXPECT_EQ(ids(), (QStringList{"coffee", "coffee", "tea"})) << "gone products are skipped, the store's order kept";
    // A query takes precedence over the selected Recent tab, and its "2*" is taken off before
    // matching, which leaves "tea".
    controller.setQuery(QStringLiteral("2*tea"));
    EXPECT_EQ(ids(), QStringList{"tea"});
}

TEST_F(TableOrderControllerTest, ModifiersAreAskedOnlyForAProductNotYetOnTheTable) {
    // The sheet is closed without a choice, so addProduct must return false and leave the cart
    // alone.
    modifierAnswer.reset();
    EXPECT_FALSE(test::StartedTask<bool>(controller.addProduct(pizza, false, 2)).result());
    EXPECT_EQ(clicks, 1) << "the click sounds before the sheet";
    EXPECT_TRUE(cart().isEmpty());

    modifierAnswer = ModifierQuote{.unitPrice = 250, .label = "Size: Large", .priced = true};
    EXPECT_TRUE(test::StartedTask<bool>(controller.addProduct(pizza, false, 2)).result());
    // The pizza is already in the cart, so this call opens no sheet. That is why modifierAsks
    // below has two entries: the dismissed sheet and the answered one, both with quantity 2.
    EXPECT_TRUE(test::StartedTask<bool>(controller.addProduct(pizza)).result());
    EXPECT_EQ(modifierAsks, (QList<std::pair<QString, int>>{{"pizza", 2}, {"pizza", 2}}));
    ASSERT_EQ(cart().size(), 2) << "the second tap adds the plain product; the engine does not merge it";
    EXPECT_EQ(cart()[0].note, QStringLiteral("Size: Large"));
    EXPECT_EQ(cart()[0].priceOverride, 250);
    EXPECT_TRUE(cart()[1].note.isEmpty());
    // The plain line carries no override, so the 250 chosen for the first line does not spread to
    // it.
    EXPECT_FALSE(cart()[1].priceOverride);

    // The returned task can be dropped here: it starts at once, and with nothing sent to the
    // kitchen there is no PIN to wait for, so the line is gone when the call returns.
    controller.removeOne(pizza);
    ASSERT_EQ(cart().size(), 1) << "the minus takes from the last line";
    EXPECT_EQ(cart()[0].note, QStringLiteral("Size: Large"));
}

TEST_F(TableOrderControllerTest, TheNoteSheetAddsEditsAndRemovesLines) {
    // The sheet's answer is a note and a count; tea is not in the cart yet, so both go into a new
    // line.
    noteAnswer = KitchenNoteResult{"Less sugar", 3};
    test::StartedTask<void>(controller.noteProduct(tea)).result();
    ASSERT_EQ(cart().size(), 1);
    EXPECT_DOUBLE_EQ(cart()[0].quantity, 3);
    EXPECT_EQ(cart()[0].note, QStringLiteral("Less sugar"));
    EXPECT_EQ(noteAsks.back().mode, KitchenNoteMode::add);
    EXPECT_EQ(toasts.back(), (Shown{Toast::success, "Note: Less sugar", "Masala tea"}));

    // Tea is now in the cart, so the sheet must open for editing with the line's note and its
    // count of 3. The answer replaces both, and an empty note clears the old one.
    noteAnswer = KitchenNoteResult{"", 2};
    test::StartedTask<void>(controller.noteProduct(tea)).result();
    EXPECT_EQ(noteAsks.back().mode, KitchenNoteMode::edit);
    EXPECT_EQ(noteAsks.back().initialNote, QStringLiteral("Less sugar"));
    EXPECT_EQ(noteAsks.back().qty, 3);
    EXPECT_DOUBLE_EQ(cart()[0].quantity, 2);
    EXPECT_TRUE(cart()[0].note.isEmpty());
    EXPECT_EQ(toasts.back(), (Shown{Toast::success, "Note cleared", "Masala tea"}));

    // A count of 0 removes the line instead of leaving one with no quantity.
    noteAnswer = KitchenNoteResult{"", 0};
    test::StartedTask<void>(controller.noteProduct(tea)).result();
    EXPECT_TRUE(cart().isEmpty());
    EXPECT_EQ(toasts.back(), (Shown{Toast::success, "Removed from the table", "Masala tea"}));

    // The number of note sheets so far; the two attempts below must not raise it.
    const qsizetype asked = noteAsks.size();
    modifierAnswer.reset();
    test::StartedTask<void>(controller.noteProduct(pizza)).result();
    EXPECT_EQ(noteAsks.size(), asked) << "a product with modifiers opens its modifier sheet instead";
    EXPECT_EQ(modifierAsks.size(), 1);

    // A copy of the tea with no stock. Since the fixture has tracksStock on, its note sheet must
    // not open.
    Product soldOut = tea;
    soldOut.stock = 0;
    test::StartedTask<void>(controller.noteProduct(soldOut)).result();
    EXPECT_EQ(noteAsks.size(), asked);
}

// A sent unit taken off the table voids it in the kitchen; it asks the manager as cancelling the
// whole ticket does, by whichever control the waiter lowers it with.
TEST_F(TableOrderControllerTest, TakingBackWhatTheKitchenWasSentWaitsForTheManager) {
    struct Way {
        const char* name;
        // A function and not a task, because a task would start while the table is being built; it
        // must run after the cart and the session are prepared, once for each PIN answer.
        std::function<QCoro::Task<>()> lower;
        // Tea left in the cart once the manager approves, starting from 3.
        double lowered;
    };
    const Way ways[] = {
        {"the card's minus", [this] { return controller.removeOne(tea); }, 2},
        {"the sheet's less", [this] { return controller.setLineQty(cart()[0], 2); }, 2},
        {"the sheet's remove", [this] { return controller.setLineQty(cart()[0], 0); }, 0},
        {"the desktop line's step", [this] { return controller.setLineQty(cart()[0], 2, false); }, 2},
        {"the note sheet's count",
         [this] {
             // The answer is set inside the lambda so that each way brings its own and does not
             // pick up that of the way before.
             noteAnswer = KitchenNoteResult{"", 1};
             return controller.noteProduct(tea);
         },
         1},
        {"the note sheet's removal",
         [this] {
             noteAnswer = KitchenNoteResult{"", 0};
             return controller.noteProduct(tea);
         },
         0},
    };
    // A removed line leaves the cart empty, which counts as 0 so that it can be compared with
    // lowered.
    const auto teaInCart = [this] { return cart().isEmpty() ? 0.0 : cart()[0].quantity; };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way runs with the PIN refused, where all 3 must stay, and then approved. For the
        // note sheet's count this means 3 and then 1.
        for (const bool approved : {false, true}) {
            shop.bloc().add(ClearCartEvent{});
            ASSERT_TRUE(test::StartedTask<bool>(controller.addProduct(tea, false, 3)).result());
            // All 3 units are marked as sent, so any lowering touches a sent one. The floor is
            // scripted and does not follow the cart, so the test writes the session line itself.
            session().lines = {TableOrderLine{.lineId = "l1", .productId = "tea", .quantity = 3, .kotSentQty = 3}};
            pinActions.clear();
            pinAnswer = approved;
            test::StartedTask<void>(way.lower()).result();
            // The whole list is compared, so the manager must be asked exactly once for each
            // lowering.
            EXPECT_EQ(pinActions, QStringList{"take back Masala tea sent to the kitchen"});
            EXPECT_DOUBLE_EQ(teaInCart(), approved ? way.lowered : 3);
        }
    }

    // Units not yet sent come off without asking.
    shop.bloc().add(ClearCartEvent{});
    ASSERT_TRUE(test::StartedTask<bool>(controller.addProduct(tea, false, 3)).result());
    // Of 3 units 2 were sent. Going from 3 to 2 takes off only the unsent one, so no PIN is asked.
    session().lines = {TableOrderLine{.lineId = "l1", .productId = "tea", .quantity = 3, .kotSentQty = 2}};
    pinActions.clear();
    test::StartedTask<void>(controller.removeOne(tea)).result();
    EXPECT_TRUE(pinActions.isEmpty());
    EXPECT_DOUBLE_EQ(teaInCart(), 2);
}

TEST_F(TableOrderControllerTest, SendAndRetryTellTheWaiterHowThePrintWent) {
    struct Case {
        KotSendResult result;
        Shown toast;
    };
    const KotTicket four{.id = "k4", .kotNumber = 4};
    // An error wins and names no ticket. With a ticket, the printed and failed counts choose the
    // wording: only printed is a success, neither means it was saved but not printed, and 1
    // printed with 1 failed is a warning.
    const QList<Case> cases = {
        {{.error = "Nothing new to send"}, {Toast::warning, "Nothing new to send", ""}},
        {{.kot = four, .printed = 1}, {Toast::success, "KOT #4 sent (1 printer)", ""}},
        {{.kot = four, .printed = 2}, {Toast::success, "KOT #4 sent (2 printers)", ""}},
        {{.kot = four}, {Toast::warning, "KOT #4 saved. Print failed \u2014 use Retry KOT.", ""}},
        {{.failed = 1, .kot = four, .printed = 1}, {Toast::warning, "KOT #4: 1 ok, 1 failed \u2014 tap Retry", ""}},
    };
    for (const Case& c : cases) {
        sendAnswer = c.result;
        test::StartedTask<void>(controller.sendKot()).result();
        EXPECT_EQ(toasts.back(), c.toast);
    }
    // Each case reached the sendKot callback, including the one whose result is an error.
    EXPECT_EQ(sent.size(), cases.size());
    EXPECT_EQ(sent.front(), QStringLiteral("s3"));

    // The session has no tickets at this point, so a retry has nothing to pick.
    test::StartedTask<void>(controller.retryLastFailedKot()).result();
    EXPECT_EQ(toasts.back(), (Shown{Toast::info, "No failed KOT to retry", ""}));
    // Both tickets failed; the retry must take the later one, k2, and leave k1.
    session().kots = {KotTicket{.id = "k1", .kotNumber = 1, .printStatus = KotPrintStatus::failed},
                      KotTicket{.id = "k2", .kotNumber = 2, .printStatus = KotPrintStatus::failed}};
    retryAnswer = PrintJobResult{.status = PrintJobStatus::completed};
    test::StartedTask<void>(controller.retryLastFailedKot()).result();
    EXPECT_EQ(retried, QStringList{"k2"});
    EXPECT_EQ(toasts.back(), (Shown{Toast::success, "KOT #2 reprinted", ""}));
    // When the reprint fails, the printer's own message is what the waiter sees.
    retryAnswer = PrintJobResult::failure("Kitchen printer is offline", std::nullopt);
    test::StartedTask<void>(controller.retryLastFailedKot()).result();
    EXPECT_EQ(toasts.back(), (Shown{Toast::error, "Kitchen printer is offline", ""}));

    // Without an active session the controller must stop before the callback, so the number of
    // sends stays as it was.
    activeId.reset();
    test::StartedTask<void>(controller.sendKot()).result();
    EXPECT_EQ(toasts.back(), (Shown{Toast::warning, "No active table session", ""}));
    EXPECT_EQ(sent.size(), cases.size());
}

TEST_F(TableOrderControllerTest, ReleasingATableWithAnOrderNeedsTheManager) {
    // The confirm and pin fields are the scripted answers; released and pinActions are what should
    // follow from them.
    struct Case {
        bool withOrder;
        bool confirm;
        bool pin;
        bool released;
        QStringList pinActions;
    };
    // Without an order the confirmation alone decides: the first row releases although the PIN
    // answer is false, because the PIN is not asked. With an order both must be given, and a
    // refused PIN keeps the table.
    const QList<Case> cases = {
        {false, true, false, true, {}},
        {false, false, true, false, {}},
        {true, true, false, false, {"cancel this order"}},
        {true, true, true, true, {"cancel this order"}},
    };
    for (const Case& c : cases) {
        activeId = QStringLiteral("s3");
        floorEvents.clear();
        pinActions.clear();
        confirmTexts.clear();
        routes.clear();
        // The session's lines are what make a table count as having an order here.
        session().lines = c.withOrder ? QList<TableOrderLine>{{.productId = "tea", .quantity = 1}} : QList<TableOrderLine>{};
        // Tea goes into the cart in every case, so that a release can be seen to empty it and a
        // refusal to keep it. The rows without session lines also show that a filled cart alone
        // does not call for the PIN.
        test::StartedTask<bool>(controller.addProduct(tea)).result();
        confirmAnswer = c.confirm;
        pinAnswer = c.pin;
        test::StartedTask<void>(controller.releaseTable()).result();
        // The label "T3" is written out as "Table 3" in the prompt and in the toast.
        EXPECT_EQ(confirmTexts.value(0), QStringLiteral("Release Table 3?"));
        EXPECT_EQ(confirmTexts.value(1), c.withOrder ? "The table becomes available and the open order is cleared."
                                                     : "The table becomes available for the next guests.");
        EXPECT_EQ(pinActions, c.pinActions);
        if (c.released) {
            // A release has to do all of this together: end the session on the floor, drop the
            // active id, empty the cart, tell the waiter and leave the screen.
            EXPECT_EQ(floorEvents, (QList<RestaurantEvent>{CancelOpenSession{"s3", "released"}}));
            EXPECT_FALSE(activeId);
            EXPECT_TRUE(cart().isEmpty());
            EXPECT_EQ(toasts.back(), (Shown{Toast::success, "Table 3 released", ""}));
            EXPECT_EQ(routes, QStringList{"<pop>"});
        } else {
            EXPECT_TRUE(floorEvents.isEmpty());
            EXPECT_TRUE(activeId);
            EXPECT_FALSE(cart().isEmpty());
            EXPECT_TRUE(routes.isEmpty());
        }
        // A refused release leaves its tea behind, which would otherwise add up in the next case.
        shop.bloc().add(ClearCartEvent{});
    }
    // The last case released the table and so cleared activeId. With it restored, a billed session
    // must be reported as already free.
    activeId = QStringLiteral("s3");
    session().status = TableSessionStatus::billed;
    test::StartedTask<void>(controller.releaseTable()).result();
    EXPECT_EQ(toasts.back(), (Shown{Toast::warning, "This table is already free", ""}));
}

TEST_F(TableOrderControllerTest, ACustomItemAndABillingRefusalReachTheWaiter) {
    test::StartedTask<void>(controller.addCustomItem()).result();
    ASSERT_EQ(cart().size(), 1);
    EXPECT_EQ(cart()[0].product.name, QStringLiteral("Extra raita"));
    EXPECT_DOUBLE_EQ(cart()[0].quantity, 2);
    // A custom item takes a different path from a menu tap: no click sounds and it is not recorded
    // as recent.
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(recent.isEmpty());

    Product scarce = product("kulfi", "Kulfi", 60, "301", "Desserts");
    scarce.stock = 1;
    shop.stock().store(scarce);
    shop.orders().allowOversell = false;
    // Sent straight to the bloc, so the refusal comes from the engine: 5 are wanted, 1 is in stock
    // and overselling is off.
    shop.bloc().add(AddProductToCartEvent{.product = scarce, .quantity = 5});
    ASSERT_TRUE(shop.state().error);
    // Copied first, because billingChanged clears the error that it shows.
    const QString refusal = *shop.state().error;
    controller.billingChanged();
    EXPECT_EQ(toasts.back(), (Shown{Toast::error, refusal, ""}));
    EXPECT_FALSE(shop.state().error) << "the refusal is cleared once shown";
    const qsizetype count = toasts.size();
    // With the error cleared, a further billing change must not repeat the toast.
    controller.billingChanged();
    EXPECT_EQ(toasts.size(), count);
}

}  // namespace
}  // namespace morvane
