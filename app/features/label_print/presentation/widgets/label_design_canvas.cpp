/*
 * Draws the label scaled to fit the widget and reports mouse actions through its callbacks,
 * without changing its own layout. A press picks a grip through hit(), moves past the drag
 * distance send out changed layouts, and a release without a drag selects. The owner has to hand
 * each changed layout back through setDesign(), because the next move is computed from m_layout.
 * Painting, hit testing and dragging share labelRect() and pxPerMm(), so what is drawn and what is
 * grabbed line up.
 */
#include "features/label_print/presentation/widgets/label_design_canvas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {

namespace {

const QColor kLabelBorder(0x33, 0x41, 0x55);       // dark slate
const QColor kFaintBox(0x64, 0x74, 0x8b, 0x55);   // a mostly transparent slate

// round(v × 10) ÷ 10, halves away from zero.
double tenth(double value) {
    return std::round(value * 10) / 10;
}

}  // namespace

LabelDesignCanvas::LabelDesignCanvas(Actions actions, QWidget* parent) : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("label_canvas"));
    setMouseTracking(false);
    setMinimumSize(240, 160);
}

void LabelDesignCanvas::setDesign(const LabelLayout& layout, const Product& product,
                                  const std::optional<QString>& selectedId, const LabelPictures& pictures) {
    // The grip and drag state are left alone, so a layout handed back in mid-drag does not end the
    // drag.
    m_layout = layout;
    m_product = product;
    m_selectedId = selectedId;
    m_pictures = pictures;
    update();
}

QRectF LabelDesignCanvas::fitted(const QSizeF& space, double widthMm, double heightMm) {
    if (widthMm <= 0 || heightMm <= 0 || space.isEmpty()) return {};
    const double aspect = widthMm / heightMm;
    // The label fills the width unless that makes it too high. A 50×25 label has aspect 2: in
    // 800×600 it becomes 800×400 at (0, 100), in 800×300 it becomes 600×300 at (100, 0).
    QSizeF drawn = space.width() / aspect > space.height() ? QSizeF(aspect * space.height(), space.height())
                                                           : QSizeF(space.width(), space.width() / aspect);
    return {QPointF((space.width() - drawn.width()) / 2, (space.height() - drawn.height()) / 2), drawn};
}

QRectF LabelDesignCanvas::labelRect() const {
    // A little room around the label, so its border and the handle of an element at its edge show.
    const QRectF space = QRectF(rect()).adjusted(12, 12, -12, -12);
    return fitted(space.size(), m_layout.widthMm, m_layout.heightMm).translated(space.topLeft());
}

// One scale serves both axes because fitted() keeps the aspect: a 50 mm label drawn 800 pixels
// wide gives 16. A label without width gives 1 instead of dividing by zero.
double LabelDesignCanvas::pxPerMm() const {
    return m_layout.widthMm > 0 ? labelRect().width() / m_layout.widthMm : 1;
}

QRectF LabelDesignCanvas::boxOf(const LabelField& field) const {
    const double s = pxPerMm();
    const QPointF origin = labelRect().topLeft();
    return {origin + QPointF(field.xMm * s, field.yMm * s), QSizeF(field.wMm * s, field.hMm * s)};
}

// Centred on the bottom right corner, so three quarters of the handle lie outside the box.
QRectF LabelDesignCanvas::handleOf(const LabelField& field) const {
    const QPointF corner = boxOf(field).bottomRight();
    return {corner - QPointF(kHandleSide / 2.0, kHandleSide / 2.0), QSizeF(kHandleSide, kHandleSide)};
}

void LabelDesignCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF label = labelRect();
    if (label.isEmpty()) return;
    painter.fillRect(label, Qt::white);
    // The label painter draws from (0, 0), so the origin moves to the label's corner. It has to be
    // restored before the boxes, which boxOf() gives in widget coordinates.
    painter.save();
    painter.translate(label.topLeft());
    LabelCanvasPainter(m_layout, m_product, true, m_pictures, QDateTime::currentDateTime())
        .paint(painter, label.size().toSize());
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLabelBorder, 1.4));
    painter.drawRect(label);

    const QColor accent = AppPalette::primary();
    const LabelField* selected = nullptr;
    for (const LabelField& field : m_layout.fields) {
        if (!field.visible) continue;
        const bool chosen = m_selectedId && field.id == *m_selectedId;
        if (chosen) selected = &field;
        painter.setPen(chosen ? QPen(accent, 1.6) : QPen(kFaintBox, 0.8));
        painter.drawRect(boxOf(field));
    }
    // Drawn after the loop so that no later field's box crosses the handle. A hidden selected
    // field gets none.
    if (selected) {
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::white);
        painter.drawRect(handleOf(*selected).adjusted(1, 1, -1, -1));
    }
}

// The selected field's handle comes first, since it may lie over another box. Boxes are then tried
// from last to first, so the field drawn on top wins. The pointer leads into m_layout and holds
// only until setDesign() replaces it.
std::pair<const LabelField*, LabelDesignCanvas::Grip> LabelDesignCanvas::hit(const QPointF& point) const {
    if (m_selectedId)
        if (const LabelField* chosen = m_layout.field(*m_selectedId); chosen && chosen->visible &&
                                                                     handleOf(*chosen).contains(point))
            return {chosen, Grip::handle};
    for (auto it = m_layout.fields.rbegin(); it != m_layout.fields.rend(); ++it)
        if (it->visible && boxOf(*it).contains(point)) return {&*it, Grip::box};
    return {nullptr, Grip::none};
}

void LabelDesignCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF at = event->position();
    const auto [field, grip] = hit(at);
    m_grip = grip;
    // The id is kept, not the pointer, because m_layout may be replaced during the drag.
    m_gripId = field ? field->id : QString();
    m_pressAt = m_lastAt = at;
    m_dragging = false;
    if (!field) {
        m_grip = Grip::none;
        // A press on bare label clears the selection; one in the margin around it leaves the
        // selection alone.
        if (labelRect().contains(at) && m_actions.onSelect) m_actions.onSelect(std::nullopt);
    }
}

void LabelDesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (m_grip == Grip::none || !(event->buttons() & Qt::LeftButton)) return;
    const QPointF at = event->position();
    if (!m_dragging) {
        if ((at - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
        m_dragging = true;
        // The drag counts from here, so the distance spent reaching the threshold does not make
        // the field jump.
        m_lastAt = at;
        const LabelField* field = m_layout.field(m_gripId);
        // Called once per drag and before any layout change. A locked field skips it but is still
        // selected.
        if (field && !field->locked && m_actions.onBeforeChange) m_actions.onBeforeChange();
        if (m_actions.onSelect) m_actions.onSelect(m_gripId);
        return;
    }
    const QPointF delta = at - m_lastAt;
    m_lastAt = at;
    dragBy(delta);
}

// Takes the movement since the last event, not since the press. At 16 pixels per mm, 24 pixels to
// the right take xMm from 10 to 11.5. fitFields() runs over the whole layout before it is
// reported.
void LabelDesignCanvas::dragBy(const QPointF& delta) {
    const LabelField* stored = m_layout.field(m_gripId);
    if (!stored || stored->locked) return;
    const double s = pxPerMm();
    LabelField moved = *stored;
    if (m_grip == Grip::handle) {
        moved.wMm = tenth(stored->wMm + delta.x() / s);
        moved.hMm = tenth(stored->hMm + delta.y() / s);
    } else {
        moved.xMm = tenth(stored->xMm + delta.x() / s);
        moved.yMm = tenth(stored->yMm + delta.y() / s);
    }
    if (m_actions.onLayoutChanged) m_actions.onLayoutChanged(m_layout.replacing(moved).fitFields());
}

void LabelDesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A plain click selects here rather than at the press; a drag has already selected its field
    // when it began.
    if (m_grip != Grip::none && !m_dragging && m_actions.onSelect) m_actions.onSelect(m_gripId);
    m_grip = Grip::none;
    m_dragging = false;
}

void LabelDesignCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto [field, grip] = hit(event->position());
    // The release that ends a double click then finds no grip and does not select again.
    m_grip = Grip::none;
    if (field && grip == Grip::box && m_actions.onEdit) m_actions.onEdit(*field);
}

}  // namespace morvane
