/*
 * Lays pages in a row and moves them by one number, the offset in page widths. slideTo() sets the
 * index and starts an animation that changes the offset; each tick, like a new page or a resize,
 * ends in place(), which sets positions and visibility. The size hints cover the largest page, so
 * they stay the same whichever page is in view.
 */
#include "features/onboarding/presentation/widgets/sliding_pages.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

namespace morvane {

SlidingPages::SlidingPages(QWidget* parent) : QWidget(parent) {
    m_slide.setDuration(kSlideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_offset = value.toDouble();
        place();
    });
}

void SlidingPages::addPage(QWidget* page) {
    page->setParent(this);
    m_pages.push_back(page);
    place();
}

void SlidingPages::slideTo(int index) {
    index = std::clamp(index, 0, static_cast<int>(m_pages.size()) - 1);
    if (index == m_index) return;
    m_index = index;
    m_slide.stop();
    // Starts from the offset reached so far: a slide to page 2 interrupted at 0.6 by a call for
    // page 0 runs back from 0.6 without a jump.
    m_slide.setStartValue(m_offset);
    m_slide.setEndValue(static_cast<double>(index));
    m_slide.start();
}

QSize SlidingPages::sizeHint() const {
    QSize hint;
    for (const QWidget* page : m_pages) hint = hint.expandedTo(page->sizeHint());
    return hint;
}

QSize SlidingPages::minimumSizeHint() const {
    QSize hint;
    for (const QWidget* page : m_pages) hint = hint.expandedTo(page->minimumSizeHint());
    return hint;
}

void SlidingPages::resizeEvent(QResizeEvent*) {
    place();
}

// Only the pages in view are shown, so that neither focus nor a screen reader wanders into a
// page off to the side.
void SlidingPages::place() {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        const double from = static_cast<double>(i) - m_offset;
        m_pages[i]->setGeometry(static_cast<int>(std::lround(from * width())), 0, width(), height());
        m_pages[i]->setVisible(std::fabs(from) < 1.0);
    }
}

}  // namespace morvane
