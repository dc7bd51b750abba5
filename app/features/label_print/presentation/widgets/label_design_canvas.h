// The editing surface of the label editor: the label at the largest size that fits, drawn by the
// label painter with its millimetre grid, and a hit box over each visible element. A tap selects
// (on empty label clears), a double tap opens the element's properties, a drag moves it and the
// selected element's corner handle resizes it, in 0.1 mm steps held inside the label. The canvas
// keeps no design of its own: it reports each change and is given the new layout back.
#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/printer/label/label_canvas_painter.h"

namespace morvane {

class LabelDesignCanvas final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHandleSide = 22;  // px, the resize handle

    struct Actions {
        std::function<void(std::optional<QString> id)> onSelect;
        // A dragged element's new layout; the editor takes it without an undo step.
        std::function<void(const LabelLayout& layout)> onLayoutChanged;
        std::function<void(const LabelField& field)> onEdit;
        // Once as a drag of an unlocked element or of its handle begins.
        std::function<void()> onBeforeChange;
    };

    explicit LabelDesignCanvas(Actions actions, QWidget* parent = nullptr);

    void setDesign(const LabelLayout& layout, const Product& product, const std::optional<QString>& selectedId,
                   const LabelPictures& pictures);

    // Where the label is drawn in this widget, and its scale.
    QRectF labelRect() const;
    double pxPerMm() const;
    // The drawn label in a space: as high as the space when the label is wider in proportion,
    // else as wide, centred.
    static QRectF fitted(const QSizeF& space, double widthMm, double heightMm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Grip { none, box, handle };

    QRectF boxOf(const LabelField& field) const;
    QRectF handleOf(const LabelField& field) const;
    // The element under the point, the later one where boxes overlap; the selected element's
    // handle first.
    std::pair<const LabelField*, Grip> hit(const QPointF& point) const;
    void dragBy(const QPointF& delta);

    Actions m_actions;
    LabelLayout m_layout;
    Product m_product;
    std::optional<QString> m_selectedId;
    LabelPictures m_pictures;

    Grip m_grip = Grip::none;   // what the pressed button holds
    QString m_gripId;           // the element held
    QPointF m_pressAt;
    QPointF m_lastAt;           // where the last drag update was taken
    bool m_dragging = false;    // the press moved past the drag distance
};

}  // namespace morvane
