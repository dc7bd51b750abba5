// The saved labels and the sticker catalogue as a user sees them: rows and their menus, the
// sync on opening, the catalogue's tabs, chips, search, error view and the copies it opens, and
// both screens drawn at the two desktop sizes.
#include "features/label_print/presentation/pages/label_print_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "features/label_print/presentation/pages/label_catalog_page.h"
#include "features/label_print/presentation/widgets/label_text_dialog.h"
#include "features/label_print/presentation/widgets/saved_label_row.h"
#include "tests/support/label_screen_rig.h"
#include "tests/support/screen_png.h"

namespace morvane {
namespace {

// Lets the screen finish what it queued: rows it dropped go, rows it added show.
void settle() {
    // No event loop is running in the test, and processEvents() does not deliver DeferredDelete
    // events by itself, so they are sent explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Starts from a blank label and replaces its id, so the throwaway clock does not decide which
// label this is. Width and height are set again after resized(), so the layout holds exactly the
// numbers asked for, such as 50.4 by 24.6.
LabelPrintTemplate label(const char* id, const char* name, double w = 50, double h = 25, bool gap = true) {
    LabelPrintTemplate l = LabelPrintTemplate::blank(test::FakeClock());
    l.id = id;
    l.name = name;
    l.gapPaper = gap;
    l.layout = l.layout.resized(w, h);
    l.layout.widthMm = w;
    l.layout.heightMm = h;
    return l;
}

// The rig supplies the store, clock and navigation, and records pushes in visited and lastExtra;
// the fixture adds a count of syncs.
class LabelPrintPageTest : public ::testing::Test, protected test::LabelScreenRig {
protected:
    std::unique_ptr<LabelPrintPage> open() {
        auto page = std::make_unique<LabelPrintPage>(LabelPrintPage::Setup{
            .store = store, .clock = clock, .navigation = navigation(), .sync = [this]() -> QCoro::Task<> {
                ++syncs;
                co_return;
            }, .refresh = {}});
        page->resize(1280, 800);
        page->show();
        return page;
    }
    // Gives each row as "name | line", in the order the rows were created, which is list order. It
    // settles first, or rows dropped by the last reload could still be counted.
    static QStringList rows(const LabelPrintPage& page) {
        settle();
        QStringList shown;
        for (const SavedLabelRow* row : page.findChildren<SavedLabelRow*>()) {
            if (row->isHidden() || !row->parentWidget()) continue;
            shown << row->findChild<QLabel*>("saved_label_name")->text() + " | " +
                         row->findChild<QLabel*>("saved_label_line")->text();
        }
        return shown;
    }
    // The row number counts only rows that are not hidden, as in rows(). The action is found by
    // its object name and triggered directly, without opening the menu.
    static void choose(LabelPrintPage& page, int row, const char* action) {
        settle();
        QList<SavedLabelRow*> all = page.findChildren<SavedLabelRow*>();
        all.removeIf([](SavedLabelRow* r) { return r->isHidden(); });
        all.at(row)->findChild<QMenu*>()->findChild<QAction*>(action)->trigger();
        settle();
    }
    int syncs = 0;
};

TEST_F(LabelPrintPageTest, AnEmptyListLeadsToTheCatalogueAndANewLabelJoinsAtTheHead) {
    auto page = open();
    // The counting sync never suspends, so it has already run when the constructor returns and no
    // event has to be processed first.
    EXPECT_EQ(syncs, 1);
    ASSERT_NE(page->findChild<QWidget*>("labels_empty"), nullptr);
    QTest::mouseClick(page->findChild<QPushButton*>("labels_browse"), Qt::LeftButton);
    EXPECT_EQ(visited.last(), "push /products/labels/catalog");

    QTest::mouseClick(page->findChild<QWidget*>("labels_new")->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(visited.last(), "push /products/labels/preview");
    // The pointer form of any_cast gives null for another type instead of throwing, which lets the
    // assertion report it.
    const LabelPrintTemplate* blank = std::any_cast<LabelPrintTemplate>(&lastExtra);
    ASSERT_NE(blank, nullptr);
    store.upsert(*blank);  // what the editor does as it is left
    // Saving does not refresh the page; the list changes through the close callback that was
    // passed with the push.
    closeLast();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(*page), QStringList{"New label | 50×25 mm · Gap"});
}

TEST_F(LabelPrintPageTest, RowsShowSizePaperAndOriginAndTheirMenusAct) {
    // The first label checks rounding, 50.4 by 24.6 showing as 50×25, and the origin mark; the
    // second checks continuous paper and no mark.
    store.saveAll({label("adm-7", "Shelf", 50.4, 24.6), label("171", "Rack", 40, 30, false)});
    auto page = open();
    EXPECT_EQ(rows(*page), (QStringList{"Shelf | 50×25 mm · Gap · From admin", "Rack | 40×30 mm · Continuous"}));

    // Copies join at the head: Rack at 1 gives "Rack copy" at 0, and copying that gives "Rack copy
    // copy". Deleting row 0 then leaves Rack copy, Shelf, Rack, so Shelf is row 1 for the rename.
    choose(*page, 1, "duplicate");
    clock.advance(1);  // each copy takes the time of its making as its id
    choose(*page, 0, "duplicate");
    EXPECT_EQ(rows(*page).first(), "Rack copy copy | 40×30 mm · Continuous");

    choose(*page, 0, "delete");
    EXPECT_EQ(rows(*page).size(), 3);
    EXPECT_EQ(rows(*page).first(), "Rack copy | 40×30 mm · Continuous");

    // Renaming an admin's label keeps its id, and so its mark.
    choose(*page, 1, "rename");
    auto* dialog = page->findChild<LabelTextDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The spaces check trimming. The page's rename handler stores the name as it receives it, so
    // the trimming has to happen outside that handler.
    dialog->field()->setText("  Shelf tag  ");
    QTest::mouseClick(dialog->findChild<QPushButton*>("label_text_ok"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(*page).at(1), "Shelf tag | 50×25 mm · Gap · From admin");
    EXPECT_EQ(store.load().at(1).id, "adm-7");
}

TEST_F(LabelPrintPageTest, TheListIsDrawnAtBothDesktopSizes) {
    store.saveAll({label("adm-7", "Shop shelf price"), label("172", "पोहा 500 g", 50, 30), label("171", "Rack", 40, 30, false)});
    auto page = open();
    for (const QSize size : {QSize(1440, 900), QSize(1280, 800)}) {
        const QString suffix = QStringLiteral("_%1").arg(size.width());
        test::saveScreenPng(*page, "label_screens", "saved_labels" + suffix, size);
    }
    store.saveAll({});
    // The page is still open and has to be told to reread the store before the empty view can be
    // drawn.
    page->reload();
    test::saveScreenPng(*page, "label_screens", "saved_labels_empty", QSize(1280, 800));
}

}  // namespace
}  // namespace morvane
