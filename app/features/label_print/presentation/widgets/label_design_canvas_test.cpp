// The design canvas under synthetic mouse events: its scale, which element a tap takes, drags in
// 0.1 mm steps held inside the label, the corner handle, and locked and hidden elements.
#include "features/label_print/presentation/widgets/label_design_canvas.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

LabelField box(const char* id, double x, double y, double w, double h) {
    return {.id = id, .kind = LabelFieldKind::rect, .xMm = x, .yMm = y, .wMm = w, .hMm = h};
}

class LabelDesignCanvasTest : public ::testing::Test {
protected:
    LabelDesignCanvasTest() {
        test::needApplication();
        LabelField hidden = box("hidden", 30, 10, 10, 6);
        hidden.visible = false;
        LabelField locked = box("locked", 30, 15, 8, 6);
        locked.locked = true;
        layout = {.templateId = LabelTemplateId::custom,
                  .fields = {box("a", 2, 2, 10, 6), box("b", 6, 3, 10, 6), hidden, locked}};
        // 12 px round the label on each side: 400 by 200 px at 8 px a millimetre.
        canvas.resize(424, 424);
        show();
    }
    void show() { canvas.setDesign(layout, {}, selected, {}); }
    // A point of the label in millimetres, in the canvas's pixels.
    QPointF at(double xMm, double yMm) const { return canvas.labelRect().topLeft() + QPointF(xMm * 8, yMm * 8); }
    void send(QEvent::Type type, const QPointF& point, Qt::MouseButtons buttons) {
        QMouseEvent event(type, point, canvas.mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    }
    void tap(const QPointF& point) {
        send(QEvent::MouseButtonPress, point, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, point, Qt::NoButton);
    }
    // Presses, moves past the drag distance, then by each step in turn, and lets go.
    void drag(const QPointF& from, const std::vector<QPointF>& steps) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        QPointF point = from + QPointF(QApplication::startDragDistance() + 1, 0);
        send(QEvent::MouseMove, point, Qt::LeftButton);
        for (const QPointF& step : steps) {
            point += step;
            send(QEvent::MouseMove, point, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, point, Qt::NoButton);
    }
    const LabelField& field(const char* id) const { return *layout.field(id); }

    LabelLayout layout;
    std::optional<QString> selected;
    std::vector<std::optional<QString>> selections;
    int remembered = 0;
    int changes = 0;
    std::optional<LabelField> edited;
    LabelDesignCanvas canvas{{.onSelect =
                                  [this](std::optional<QString> id) {
                                      selections.push_back(id);
                                      selected = id;
                                      show();
                                  },
                              .onLayoutChanged =
                                  [this](const LabelLayout& next) {
                                      ++changes;
                                      layout = next;
                                      show();
                                  },
                              .onEdit = [this](const LabelField& f) { edited = f; },
                              .onBeforeChange = [this] { ++remembered; }}};
};

TEST_F(LabelDesignCanvasTest, TheLabelFillsTheLargestRoomAtItsProportions) {
    EXPECT_EQ(LabelDesignCanvas::fitted({400, 400}, 50, 25), QRectF(0, 100, 400, 200));
    const QRectF wide = LabelDesignCanvas::fitted({400, 200}, 40, 30);
    EXPECT_NEAR(wide.width(), 266.67, 0.01);
    EXPECT_EQ(wide.height(), 200);
    EXPECT_DOUBLE_EQ(canvas.pxPerMm(), 8);
}

TEST_F(LabelDesignCanvasTest, TapsTakeTheLaterElementAndEmptyLabelClears) {
    tap(at(8, 4));  // where a and b overlap
    EXPECT_EQ(selections.back(), "b");
    tap(at(3, 3));
    EXPECT_EQ(selections.back(), "a");
    tap(at(35, 12));  // the hidden element has no box
    EXPECT_EQ(selections.back(), std::nullopt);
    tap(at(45, 4));
    EXPECT_EQ(selections.back(), std::nullopt);
    const std::size_t before = selections.size();
    tap(canvas.labelRect().topLeft() - QPointF(6, 6));  // beside the label
    EXPECT_EQ(selections.size(), before);

    const QPointF onB = at(14, 5);
    QMouseEvent twice(QEvent::MouseButtonDblClick, onB, canvas.mapToGlobal(onB), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&canvas, &twice);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->id, "b");
    EXPECT_EQ(changes, 0);
}

TEST_F(LabelDesignCanvasTest, ADragMovesInTenthsOfAMillimetreAndStaysOnTheLabel) {
    drag(at(3, 3), {{4, 0}, {0.3, 0}, {0.3, 0}, {0, -8}});
    EXPECT_EQ(remembered, 1);
    EXPECT_EQ(selected, "a");
    EXPECT_DOUBLE_EQ(field("a").xMm, 2.5);  // 4 px is half a millimetre; 0.3 px rounds away
    EXPECT_DOUBLE_EQ(field("a").yMm, 1);
    EXPECT_EQ(changes, 4);

    drag(at(3, 2), {{8 * 60, 0}});
    EXPECT_EQ(remembered, 2);
    const LabelField& pushed = field("a");
    EXPECT_LE(pushed.xMm, 50 - 0.4);  // held by its corner on the label
    EXPECT_GT(pushed.xMm, 30);
}

TEST_F(LabelDesignCanvasTest, TheCornerHandleResizesTheSelectedElementOnly) {
    tap(at(3, 3));
    const QPointF corner = at(12, 8);  // a's bottom-right corner
    drag(corner, {{16, 8}});
    EXPECT_DOUBLE_EQ(field("a").wMm, 12);
    EXPECT_DOUBLE_EQ(field("a").hMm, 7);
    EXPECT_DOUBLE_EQ(field("a").xMm, 2);
}

TEST_F(LabelDesignCanvasTest, ALockedElementIsSelectedByADragButNeverMoved) {
    const LabelField before = field("locked");
    drag(at(32, 17), {{40, 40}});
    EXPECT_EQ(selected, "locked");
    EXPECT_EQ(remembered, 0);
    EXPECT_EQ(changes, 0);
    drag(at(38, 21), {{40, 40}});  // its handle
    EXPECT_EQ(field("locked"), before);
    EXPECT_EQ(remembered, 0);
}

}  // namespace
}  // namespace morvane
