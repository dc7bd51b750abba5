// One line icon as a widget, coloured at each paint so that it follows the scheme.
#pragma once

#include <QWidget>

#include <functional>

#include "core/widgets/app_icon.h"

namespace morvane {

class IconView final : public QWidget {
    Q_OBJECT

public:
    // Draws one icon into the widget's square in the colour of the moment.
    using Painter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    // `color` is asked at every paint; pass a fixed colour as a lambda that returns it.
    IconView(AppIconKind kind, std::function<QColor()> color, int size, QWidget* parent = nullptr);
    // An icon of a set of its own, drawn by `paint`.
    IconView(Painter paint, std::function<QColor()> color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_paint;
    std::function<QColor()> m_color;
};

}  // namespace morvane
