/*
 * Makes plain labels and greys them, through font and palette rather than style sheets.
 */
#include "core/widgets/sheet_text.h"

#include <QLabel>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"

namespace morvane {

QLabel* sheetText(const QString& text, double scale, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // By default QLabel guesses the format, and a text with tags in it would be shown as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = AppFonts::scaled(label->font(), scale);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

void makeSecondary(QLabel* label) {
    QPalette grey = label->palette();
    // Only this role changes in the copied palette; the label's other colours stay.
    grey.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kSecondaryText));
    label->setPalette(grey);
}

}  // namespace morvane
