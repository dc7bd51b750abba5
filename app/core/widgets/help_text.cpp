/*
 * Builds one label whose text is not read as markup, so characters such as "<" appear as they
 * stand.
 */
#include "core/widgets/help_text.h"

#include <QLabel>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

QLabel* helpText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette grey = label->palette();
    grey.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kSecondaryText));
    label->setPalette(grey);
    return label;
}

}  // namespace morvane
