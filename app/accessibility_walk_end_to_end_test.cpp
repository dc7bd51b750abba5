// Every main page of the program as a screen reader meets it: each control that takes the focus
// has a name or a description to speak. Walked through the program's own accessibility
// interfaces, page by page from the side navigation, after the owner's sign-in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QTest>

#include "core/sync/sync_service.h"
#include "tests/support/event_loop_click.h"
#include "tests/support/program_rig.h"
#include "tests/support/side_navigation.h"

namespace morvane {
namespace {

using test::shownChild;

// "role objectName (class)" of each focusable control on show under `object` that says nothing.
void collectNameless(QAccessibleInterface* object, QStringList& nameless, int depth = 0) {
    if (!object || !object->isValid() || depth > 60) return;
    const QAccessible::State state = object->state();
    if (state.invisible || state.offscreen) return;
    if (state.focusable && !state.disabled && object->text(QAccessible::Name).trimmed().isEmpty() &&
        object->text(QAccessible::Description).trimmed().isEmpty()) {
        QObject* widget = object->object();
        nameless.append(QStringLiteral("%1 %2 (%3)")
                            .arg(int(object->role()))
                            .arg(widget ? widget->objectName() : QString(),
                                 widget ? QString::fromLatin1(widget->metaObject()->className()) : QString()));
    }
    for (int i = 0; i < object->childCount(); ++i) collectNameless(object->child(i), nameless, depth + 1);
}

class AccessibilityWalk : public ::testing::Test, public test::ProgramRig {
protected:
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return !SyncService::instance().running(); }, 20'000)) << "a sync still runs";
    }

    QStringList namelessOnShow() {
        QTest::qWait(0);
        QStringList nameless;
        collectNameless(QAccessible::queryAccessibleInterface(&window), nameless);
        return nameless;
    }
};

TEST_F(AccessibilityWalk, EveryFocusableControlOfEveryMainPageSaysWhatItIs) {
    startOnShop({{.id = "p-salt", .name = "Tata Salt 1 kg", .price = 28, .stock = 10},
                 {.id = "p-tea", .name = "Red Label Tea 250 g", .price = 66, .stock = 4}});
    signIn();
    QWidget* nav = shownChild<QWidget>(window, QStringLiteral("webPosNav"));
    ASSERT_NE(nav, nullptr);
    QStringList pages = test::sideNavigationPages(window);
    // Not the printer desk: the receipt printing of the first program a test process starts keeps
    // that program's print system for the process, so a later test's program opening the desk
    // would reach one that is gone.
    pages.removeAll(QStringLiteral("nav_printer"));
    ASSERT_GE(pages.size(), 4) << "the side navigation offered too few pages to walk";

    QStringList faults;
    for (const QString& page : pages) {
        if (!test::openFromSideNavigation(window, page)) {
            faults.append(page + QStringLiteral(": did not open"));
            continue;
        }
        for (const QString& control : namelessOnShow()) faults.append(page + QStringLiteral(": ") + control);
    }
    // The form of a new item, whose fields say what they hold by their captions.
    test::clickInEventLoop(shownChild<QAbstractButton>(*nav, QStringLiteral("nav_items")));
    QAbstractButton* addItem = shownChild<QAbstractButton>(window, QStringLiteral("product_add"));
    ASSERT_NE(addItem, nullptr);
    test::clickInEventLoop(addItem);
    QWidget* form = shownChild<QWidget>(window, QStringLiteral("add_product"));
    ASSERT_NE(form, nullptr);
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("add item: ") + control);
    QAccessibleInterface* name = QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(QStringLiteral("product_name")));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->text(QAccessible::Name).isEmpty()) << "the item's name field is not named by its caption";
    QWidget* back = shownChild<QWidget>(window, QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    test::clickInEventLoop(back);

    // The counter with a line on the bill: the line's small buttons too.
    test::clickInEventLoop(shownChild<QAbstractButton>(*nav, QStringLiteral("nav_new_bill")));
    QWidget* tile = shownChild<QWidget>(window, QStringLiteral("terminal_product_p-salt"));
    ASSERT_NE(tile, nullptr);
    test::clickInEventLoop(tile);
    ASSERT_NE(shownChild<QWidget>(window, QStringLiteral("terminalCartRowQty")), nullptr);
    for (const QString& control : namelessOnShow()) faults.append(QStringLiteral("bill with a line: ") + control);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " nameless controls:\n" << faults.join(u'\n').toStdString();
}

}  // namespace
}  // namespace morvane
