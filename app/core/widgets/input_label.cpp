/*
 * Styles a caption in its constructor and ties it to the field it stands over.
 */
#include "core/widgets/input_label.h"

namespace morvane {

InputLabel::InputLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setContentsMargins(4, 0, 0, 8);  // 4 in from the left, 8 above the input
    QPalette own = palette();
    own.setColor(QPalette::WindowText, QColor(0xFF4C669A));
    setPalette(own);
}

InputLabel* captionFor(QWidget* field, const QString& text, QWidget* parent) {
    auto* caption = new InputLabel(text, parent);
    // With a buddy set, QLabel reads an ampersand in the text as the shortcut that focuses the
    // field.
    caption->setBuddy(field);
    return caption;
}

}  // namespace morvane
