/*
 * Builds the floor's labels and pale status colours.
 */
#include "features/restaurant/presentation/floor/floor_look.h"

#include <QLabel>

#include <cmath>

#include "core/theme/app_fonts.h"

namespace morvane {

// Size and colour are set on the label's own font and palette.
QLabel* floorLabel(const QString& text, QWidget* parent, const QColor& color, double scale, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = AppFonts::scaled(label->font(), scale);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// Each channel moves towards 255 by what `share` leaves out: 55 at 0.10 gives 255 - 200 * 0.10 =
// 235. Share 0 is white, share 1 the colour itself.
QColor tint(const QColor& color, double share) {
    const auto mix = [share](int c) { return static_cast<int>(std::lround(255 - (255 - c) * share)); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()));
}

}  // namespace morvane
