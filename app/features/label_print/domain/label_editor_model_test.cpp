// The label editor's edits on their own: undo and redo within their limit, QR codes grown for
// long texts, locked elements, and the edits that change nothing.
#include "features/label_print/domain/label_editor_model.h"

#include <gtest/gtest.h>

#include "core/utils/qr_module_fit.h"
#include "tests/support/fake_clock.h"

namespace morvane {
namespace {

// The models keep a reference to the clock, so it is a fixture member and outlives the ones made
// in a test.
class LabelEditorModelTest : public ::testing::Test {
protected:
    LabelEditorModel make(LabelPrintTemplate start) { return LabelEditorModel(std::move(start), clock); }
    // A blank label with one line of text, first in the list.
    LabelPrintTemplate withText() {
        LabelPrintTemplate label = LabelPrintTemplate::blank(clock);
        // Put at the front so that fields[0] is the text, whatever elements the blank label comes
        // with.
        label.layout.fields.insert(label.layout.fields.begin(),
                                   {.id = "t", .kind = LabelFieldKind::text, .xMm = 2, .yMm = 8, .wMm = 46, .hMm = 8,
                                    .fontMm = 4, .align = TextAlignMode::center, .bold = true, .content = "Sale"});
        return label;
    }
    // The default place fits a 50 by 25 mm label; tests pass another to push the code over the
    // edge.
    static LabelField qr(const QString& data, double x = 30, double y = 4) {
        return {.id = "q", .kind = LabelFieldKind::qr, .xMm = x, .yMm = y, .wMm = 12, .hMm = 12, .content = data,
                .symbology = "qr"};
    }

    test::FakeClock clock;
};

TEST_F(LabelEditorModelTest, FortyStepsCanBeUndoneAndANewEditEmptiesRedo) {
    LabelEditorModel model = make(withText());
    const LabelPrintTemplate first = model.current();
    model.select(first.layout.fields[0].id);
    // One nudge more than kUndoLimit, so exactly one state is lost.
    for (int i = 0; i < 41; ++i) model.nudgeSelected(0.1, 0);
    int undone = 0;
    while (model.canUndo()) {
        model.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 40);
    EXPECT_NE(model.current(), first);  // the oldest step was dropped
    // The earliest state left is the one after the first nudge, x 2.1 instead of 2.
    EXPECT_NEAR(model.current().layout.fields[0].xMm, first.layout.fields[0].xMm + 0.1, 1e-9);

    // Two of the forty undone steps are redone, leaving 38, so the bold edit really has something
    // to empty.
    model.redo();
    model.redo();
    EXPECT_TRUE(model.canRedo());
    model.boldSelected();
    EXPECT_FALSE(model.canRedo());
}

TEST_F(LabelEditorModelTest, UndoAndRedoGiveBackEachStateAndKeepTheSelection) {
    LabelEditorModel model = make(withText());
    const LabelPrintTemplate start = model.current();
    model.addElement(LabelFieldKind::barcode, "ABC-12");
    const LabelPrintTemplate added = model.current();
    const QString id = *model.selectedId();
    EXPECT_EQ(model.selected()->content, "ABC-12");
    EXPECT_EQ(model.selected()->symbology, "code128");
    EXPECT_TRUE(model.selected()->showCodeText);
    model.undo();
    EXPECT_EQ(model.current(), start);
    // Because the id stays, redo brings back both the element and its selection without a new
    // select.
    EXPECT_EQ(model.selectedId(), id);  // kept though the element is gone
    EXPECT_EQ(model.selected(), nullptr);
    model.redo();
    EXPECT_EQ(model.current(), added);
}

TEST_F(LabelEditorModelTest, LongQrTextsGrowTheCodeWithinTheLabel) {
    // The two lengths sit on either side of the limit, so moving it by one breaks a row.
    const QString thirtyNine(39, QLatin1Char('x'));
    const QString forty(40, QLatin1Char('x'));
    const QString link = "upi://pay?pa=ganesh.stores@okaxis&pn=Ganesh%20Stores&am=45.00&cu=INR&tn=Poha";
    struct Case {
        const char* name;
        QString data;
        double labelW, labelH;
        bool grows;
    };
    const Case cases[] = {
        {"39 characters", thirtyNine, 50, 25, false},
        {"40 characters", forty, 50, 25, true},
        {"a payment link", link, 50, 40, true},
        {"a label whose short side is below 10 mm", link, 50, 9.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 45, 20 with 12 mm sides the code reaches 57 by 32, beyond the label. A row that
        // doesn't grow must still return it untouched, and one that grows must bring it back
        // inside.
        const LabelField field = qr(c.data, 45, 20);
        const LabelField room = labelRoomForQr(field, c.labelW, c.labelH);
        if (!c.grows) {
            EXPECT_EQ(room, field);
            continue;
        }
        const double c2 = std::min(c.labelW, c.labelH) - 2;
        // The expected size is worked out here from 203 dots per inch instead of taken from the
        // painter's constant, so a change to that constant shows up. For the 25 mm label the
        // budget is 183 dots.
        const QrModuleFit fit = QrModuleFit::choose(c.data, static_cast<int>(std::floor(c2 * 203 / 25.4)));
        const double side = std::clamp((fit.modules + 2 * fit.quietZone) * 3 * 25.4 / 203, 8.0, c2);
        EXPECT_NEAR(room.wMm, side, 1e-9);
        EXPECT_EQ(room.hMm, room.wMm);
        EXPECT_LE(room.xMm + room.wMm, c.labelW + 1e-9);  // moved back inside
        EXPECT_LE(room.yMm + room.hMm, c.labelH + 1e-9);
    }

    // Opening a label grows its long codes without an undo step.
    LabelPrintTemplate start = withText();
    // Starts at 12 mm, so a greater width below can only come from the constructor.
    start.layout.fields.push_back(qr(forty));
    const LabelEditorModel model = make(start);
    EXPECT_GT(model.current().layout.field("q")->wMm, 12);
    EXPECT_FALSE(model.canUndo());
}

TEST_F(LabelEditorModelTest, ALockedElementIgnoresTheArrowsButNotTheOtherTools) {
    LabelEditorModel model = make(withText());
    const QString id = model.current().layout.fields[0].id;
    model.select(id);
    model.lockSelected();
    // A copy, since the later edits replace the template that selected() looks into.
    const LabelField locked = *model.selected();
    ASSERT_TRUE(locked.locked);
    model.nudgeSelected(0.5, 0);
    EXPECT_EQ(*model.selected(), locked);
    // Of the tools tried here only the nudge respects the lock; turning and copying go ahead.
    model.rotateSelected();
    EXPECT_EQ(model.selected()->rotation, 90);
    model.copySelected();
    EXPECT_NE(*model.selectedId(), id);
    // The copy starts unlocked though its source is locked, and it becomes the selection.
    EXPECT_FALSE(model.selected()->locked);
    EXPECT_EQ(model.current().layout.fields.size(), 8u);  // the text, its copy and the six hidden data fields
}

TEST_F(LabelEditorModelTest, EditsThatChangeNothingRememberOnlyWhereTheyAct) {
    LabelEditorModel model = make(withText());
    model.resize(50, 25);  // its own size
    // Counts on the blank label being 50 by 25 mm with gapPaper already set; a different blank
    // would leave an undo step here.
    model.setGapPaper(true);
    EXPECT_FALSE(model.rename("   "));
    EXPECT_FALSE(model.canUndo());

    model.select(model.current().layout.fields[0].id);
    LabelField small = *model.selected();
    // Sets the smallest font first, so the next step down is held at 1.2 and changes nothing
    // visible. Two states are stored all the same: the first undo gives 1.2 again, the second
    // gives 4.
    small.fontMm = 1.2;
    model.changeSelected(small);
    model.fontSelected(-0.4);
    EXPECT_EQ(model.selected()->fontMm, 1.2);
    model.undo();  // the smaller step was remembered all the same
    EXPECT_EQ(model.selected()->fontMm, 1.2);
    model.undo();
    EXPECT_EQ(model.selected()->fontMm, 4);

    LabelField unsized = *model.selected();
    // Zero stands for no size, so the step starts from 3.2 and 0.4 more gives 3.6.
    unsized.fontMm = 0;
    model.changeSelected(unsized);
    model.fontSelected(0.4);
    EXPECT_NEAR(model.selected()->fontMm, 3.6, 1e-9);

    // The text is 46 mm wide, more than the new 40 mm label, so moving it can't be enough: fitting
    // has to narrow it as well.
    model.resize(40, 30);
    EXPECT_EQ(model.current().layout.widthMm, 40);
    const LabelField& field = *model.selected();
    EXPECT_LE(field.xMm + field.wMm, 40 + 1e-9);
}

}  // namespace
}  // namespace morvane
