// One line icon as a widget, coloured at each paint so that it follows the scheme.
#pragma once

#include <QWidget>

#include <functional>

#include "core/widgets/app_icon.h"

namespace morvane {

class IconView final : public QWidget {
    Q_OBJECT

public:
    // `color` is asked at every paint; pass a fixed colour as a lambda that returns it.
    IconView(AppIconKind kind, std::function<QColor()> color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppIconKind m_kind;
    std::function<QColor()> m_color;
};

}  // namespace morvane
