// The line icons of the home screens that the shared set has no word for: the bell, the stock
// and sync alerts, the best sellers and the dashboard's tiles. Drawn on the shared 24 grid, so
// they sit beside the shared icons at any size and colour.
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
class QWidget;

#include <functional>

class QPainter;

namespace morvane {

class IconView;

enum class HomeIcon {
    bell,
    bellActive,
    bellOff,
    inventory,
    syncProblem,
    fire,
    insights,
    table,
    kitchen,
    speaker,
    printer,
    calculator,
    receipt,
    qrCode,
    pin,
};

void paintHomeIcon(QPainter& painter, HomeIcon icon, const QRectF& box, const QColor& color);
QIcon homeIcon(HomeIcon icon, const QColor& color, int size);

// One home icon as a widget of `size` by `size`, coloured at each paint.
IconView* newHomeIconView(HomeIcon icon, std::function<QColor()> color, int size, QWidget* parent = nullptr);

}  // namespace morvane
