// Scaling a page's text by the width of its window.
#include "core/layout/desktop_viewport.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "core/layout/pos_layout.h"

namespace morvane {

DesktopViewport::DesktopViewport(QWidget* page, QWidget* parent) : QWidget(parent), m_page(page) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_page);
    watchAncestors();
    applyTextScale();
}

void DesktopViewport::setUserTextScale(double scale) {
    m_userTextScale = scale;
    applyTextScale();
}

double DesktopViewport::textScale() const {
    return textScaleFor(window()->width(), m_userTextScale);
}

double DesktopViewport::textScaleFor(double width, double userTextScale) {
    return PosLayout::isDesktop(width) ? std::max(userTextScale, kDesktopTextScale) : userTextScale;
}

bool DesktopViewport::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            watchAncestors();
            applyTextScale();
            break;
        case QEvent::Resize:                 // the viewport is the window
        case QEvent::ApplicationFontChange:  // the viewport has no parent to inherit from
            applyTextScale();
            break;
        default:
            break;
    }
    return handled;
}

// A parent's new font does not reach a child whose size is its own, so the parent is watched.
bool DesktopViewport::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_parent && event->type() == QEvent::FontChange) ||
        (watched == m_window && event->type() == QEvent::Resize)) {
        applyTextScale();
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopViewport::watchAncestors() {
    for (QWidget* old : {m_parent.data(), m_window.data()})
        if (old) old->removeEventFilter(this);
    m_parent = parentWidget();
    m_window = window() == this ? nullptr : window();
    for (QWidget* ancestor : {m_parent.data(), m_window.data()})
        if (ancestor) ancestor->installEventFilter(this);
}

void DesktopViewport::applyTextScale() {
    const QFont inherited = parentWidget() ? parentWidget()->font() : QApplication::font();
    // Only the size is set here, so family and weight still come from above (the theme's font).
    QFont scaled;
    if (inherited.pointSizeF() > 0)
        scaled.setPointSizeF(inherited.pointSizeF() * textScale());
    else
        scaled.setPixelSize(qRound(inherited.pixelSize() * textScale()));
    if (font().pointSizeF() == scaled.pointSizeF() && font().pixelSize() == scaled.pixelSize()) return;
    setFont(scaled);
}

}  // namespace morvane
