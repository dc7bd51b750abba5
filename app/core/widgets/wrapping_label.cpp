/*
 * Answers height questions from four remembered widths, which hold only while the label looks as
 * it did when measured, and asks QLabel on a miss.
 */
#include "core/widgets/wrapping_label.h"

#include <QEvent>

#include <algorithm>

namespace morvane {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

WrappingLabel::Look WrappingLabel::look() const {
    return {.text = text(), .font = font(), .margin = margin(), .indent = indent(), .wordWrap = wordWrap()};
}

void WrappingLabel::forget() const {
    // Emptied entries have width -1, which no width of zero or more matches.
    m_heights.fill({});
    m_next = 0;
}

int WrappingLabel::heightForWidth(int width) const {
    // QLabel's setters for text and margin are not virtual, so a change is found here, before an
    // old height can be given.
    if (Look now = look(); !(now == m_measuredLook)) {
        forget();
        m_measuredLook = std::move(now);
    }
    const auto known = std::find_if(m_heights.begin(), m_heights.end(),
                                    [width](const Measured& measured) { return measured.width == width; });
    if (known != m_heights.end()) return known->height;
    const int height = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    // After the fourth entry comes the first again: a fifth width replaces the oldest.
    m_next = (m_next + 1) % m_heights.size();
    return height;
}

// A style or new contents margins measure differently with the same text and font.
void WrappingLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ContentsRectChange) forget();
    QLabel::changeEvent(event);
}

}  // namespace morvane
