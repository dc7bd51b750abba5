#include "core/widgets/icon_view.h"

#include <QPainter>

namespace morvane {

IconView::IconView(AppIconKind kind, std::function<QColor()> color, int size, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_color(std::move(color)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintAppIcon(painter, m_kind, rect(), m_color());
}

}  // namespace morvane
