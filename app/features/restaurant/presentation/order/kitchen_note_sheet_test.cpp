// The kitchen-note sheet driven as a waiter would: presets tapped, the count stepped, the note
// typed, and each way out; drawn to PNGs under table_order_screens/ for a person to look at.
#include "features/restaurant/presentation/order/kitchen_note_sheet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/theme/live_app_theme.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/primary_button.h"
#include "tests/support/screen_png.h"
#include "tests/support/started_task.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Gives each test its own themed window and the means to drive a sheet by object name. open()
// starts the coroutine and keeps its task, the lookups act on the sheet now visible, and the tests
// read result() after a click has closed that sheet.
class KitchenNoteSheetTest : public ::testing::Test {
protected:
    KitchenNoteSheetTest() {
        test::needApplication();
        theme.emplace(*qApp);
        window.resize(1280, 800);
        // The window has to be shown, since sheet() looks for a visible child and a child of a
        // hidden window is not visible.
        window.show();
    }

    test::StartedTask<std::optional<KitchenNoteResult>> open(KitchenNoteSheet::Input input) {
        return test::StartedTask<std::optional<KitchenNoteResult>>(showKitchenNoteSheet(&window, std::move(input)));
    }
    KitchenNoteSheet* sheet() const {
        // Hidden sheets are skipped, so a test that opens several in turn gets the one on show.
        for (auto* layer : window.findChildren<KitchenNoteSheet*>())
            if (layer->isVisible()) return layer;
        return nullptr;
    }
    // Null when no sheet is visible or it has no child of that type and name; the check for the
    // absent remove button relies on this.
    template <class W>
    W* part(const QString& name) const {
        return sheet() ? sheet()->findChild<W*>(name) : nullptr;
    }
    void click(const QString& name) {
        auto* button = part<QAbstractButton>(name);
        // ASSERT needs a function returning void, and a failure ends just this helper, not the
        // test that called it.
        ASSERT_TRUE(button) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Call it while a sheet is open, since part() returns null otherwise.
    QString submitText() const { return part<PrimaryButton>(QStringLiteral("kitchenNoteSubmit"))->label(); }

    std::optional<LiveAppTheme> theme;  // drawn as the app draws it, for the PNGs
    QWidget window;
};

TEST_F(KitchenNoteSheetTest, AddModeBuildsTheNoteFromPresetsAndTyping) {
    auto adding = open({.productName = "Paneer tikka", .initialNote = "", .qty = 0, .mode = KitchenNoteMode::add});
    ASSERT_TRUE(sheet());
    EXPECT_EQ(part<QLabel>(QStringLiteral("kitchenNoteQty"))->text(), QStringLiteral("1"));
    EXPECT_FALSE(part<QPushButton>(QStringLiteral("kitchenNoteLess"))->isEnabled());
    EXPECT_FALSE(part<QPushButton>(QStringLiteral("kitchenNoteRemove"))) << "only an existing line can be removed";
    // focusWidget() reports the child that was given focus within this window, even when the
    // window isn't the active one.
    EXPECT_EQ(window.focusWidget(), part<QLineEdit>(QStringLiteral("kitchenNoteField")));
    EXPECT_EQ(submitText(), QStringLiteral("Add \u00d71"));

    click(QStringLiteral("kitchenNoteChip_Jain"));
    click(QStringLiteral("kitchenNoteMore"));
    click(QStringLiteral("kitchenNoteMore"));
    EXPECT_TRUE(part<AppSelectChip>(QStringLiteral("kitchenNoteChip_Jain"))->isSelected());
    EXPECT_EQ(submitText(), QStringLiteral("Add \u00d73 with note"));
    // The keys land after "Jain" because the chip left the cursor at the end, giving "Jain, no
    // onion" and two spaces. The match ignores case, so the "No onion" chip becomes selected.
    QTest::keyClicks(part<QLineEdit>(QStringLiteral("kitchenNoteField")), QStringLiteral(", no onion  "));
    EXPECT_TRUE(part<AppSelectChip>(QStringLiteral("kitchenNoteChip_No onion"))->isSelected());
    test::saveShownScreenPng(window, QStringLiteral("table_order_screens"), QStringLiteral("kitchen_note_sheet_add"));
    QTest::mouseClick(part<PrimaryButton>(QStringLiteral("kitchenNoteSubmit"))->button(), Qt::LeftButton);
    // Three is the opening 1 plus two steps. The ends are trimmed but the typed comma stays, since
    // only a preset tap rejoins the requests.
    EXPECT_EQ(adding.result(), (KitchenNoteResult{"Jain, no onion", 3}));
    EXPECT_FALSE(sheet());
}

TEST_F(KitchenNoteSheetTest, EditModeSavesAClearedNoteRemovesTheLineOrCancels) {
    auto saving = open({.productName = "Dal", .initialNote = "Less oil", .qty = 150, .mode = KitchenNoteMode::edit});
    EXPECT_EQ(part<QLabel>(QStringLiteral("kitchenNoteQty"))->text(), QStringLiteral("150"));
    EXPECT_EQ(submitText(), QStringLiteral("Save note"));
    click(QStringLiteral("kitchenNoteChip_Less oil"));
    EXPECT_TRUE(part<QLineEdit>(QStringLiteral("kitchenNoteField"))->text().isEmpty());
    // The step goes from 150 to 149, which is then brought down to 99.
    click(QStringLiteral("kitchenNoteLess"));
    QTest::mouseClick(part<PrimaryButton>(QStringLiteral("kitchenNoteSubmit"))->button(), Qt::LeftButton);
    EXPECT_EQ(saving.result(), (KitchenNoteResult{"", 99}));

    auto removing = open({.productName = "Dal", .initialNote = "Jain", .qty = 2, .mode = KitchenNoteMode::edit});
    test::saveShownScreenPng(window, QStringLiteral("table_order_screens"), QStringLiteral("kitchen_note_sheet_edit"));
    click(QStringLiteral("kitchenNoteRemove"));
    EXPECT_EQ(removing.result(), (KitchenNoteResult{"", 0}));

    auto cancelled = open({.productName = "Dal", .initialNote = "Jain", .qty = 2, .mode = KitchenNoteMode::edit});
    click(QStringLiteral("kitchenNoteCancel"));
    // Cancel gives no result at all, unlike removal, whose result holds quantity 0.
    EXPECT_EQ(cancelled.result(), std::nullopt);
}

}  // namespace
}  // namespace morvane
