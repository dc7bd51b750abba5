/*
 * Paints one caption that fades from its old words to its new ones. setText keeps the outgoing
 * words and restarts a single animation; its steps request repaints, and paintEvent turns its
 * progress into two opposite opacities. When the fade runs to its end, the outgoing words are
 * dropped.
 */
#include "features/splash/presentation/widgets/cross_fade_text.h"

#include <QPainter>
#include <QVariantAnimation>

#include "core/theme/app_fixed_colors.h"

namespace morvane {

CrossFadeText::CrossFadeText(QWidget* parent) : QWidget(parent), m_fade(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_fade, &QVariantAnimation::finished, this, [this] { m_previous.clear(); });
}

void CrossFadeText::setText(const QString& text) {
    if (text == m_text) return;
    // Taken before m_text is overwritten. For the first text it is empty, so that text simply
    // fades in.
    m_previous = m_text;
    m_text = text;
    setAccessibleName(text);
    m_fade->stop();
    m_fade->start();
    update();
}

QSize CrossFadeText::sizeHint() const {
    // Room for two lines: the longest step texts wrap in a narrow window.
    return {240, fontMetrics().lineSpacing() * 2};
}

void CrossFadeText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(AppFixedColors::color(AppFixedColors::kSecondaryText));
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // An idle animation counts as fully shown. While running at 0.25, the old words draw at 0.75
    // and the new at 0.25.
    const double shown = m_fade->state() == QAbstractAnimation::Running ? m_fade->currentValue().toDouble() : 1.0;
    if (shown < 1.0 && !m_previous.isEmpty()) {
        painter.setOpacity(1.0 - shown);
        painter.drawText(rect(), flags, m_previous);
    }
    painter.setOpacity(shown);
    painter.drawText(rect(), flags, m_text);
}

}  // namespace morvane
