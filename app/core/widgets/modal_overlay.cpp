#include "core/widgets/modal_overlay.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "core/theme/app_fixed_colors.h"

namespace morvane {
namespace {

constexpr int kCorner = 20;
constexpr int kSheetMaxWidth = 720;
constexpr int kDialogWidth = 420;

// White, with curved top corners and a drawn drag handle as a sheet, curved all round as a dialog.
class OverlayPanel final : public QWidget {
public:
    OverlayPanel(ModalOverlay::Placement placement, QWidget* parent) : QWidget(parent), m_placement(placement) {}

protected:
    void paintEvent(QPaintEvent*) override {
        using C = AppFixedColors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool sheet = m_placement == ModalOverlay::Placement::bottomSheet;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, sheet ? kCorner : 0), kCorner, kCorner);
        painter.fillPath(shape, C::color(C::kSurface));
        if (!sheet) return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(C::color(C::kBorder));
        painter.drawRoundedRect(QRectF(width() / 2.0 - 20, 10, 40, 4), 2, 2);
    }

private:
    ModalOverlay::Placement m_placement;
};

}  // namespace

ModalOverlay::ModalOverlay(QWidget* host, Placement placement)
    : QWidget(host), m_placement(placement), m_panel(new OverlayPanel(placement, this)) {
    setFocusPolicy(Qt::StrongFocus);
    host->installEventFilter(this);
}

void ModalOverlay::present() {
    setGeometry(parentWidget()->rect());
    place();
    raise();
    show();
    setFocus();
}

bool ModalOverlay::closeOverlay() {
    if (m_closed) return false;
    m_closed = true;
    hide();
    deleteLater();
    return true;
}

int ModalOverlay::panelHeight(int width) const {
    const int fitted = m_panel->heightForWidth(width);
    const int wanted = fitted > 0 ? fitted : m_panel->sizeHint().height();
    return std::min(wanted, m_placement == Placement::bottomSheet ? height() : height() - 32);
}

void ModalOverlay::place() {
    if (m_placement == Placement::bottomSheet) {
        const int w = std::min(width(), kSheetMaxWidth);
        const int h = panelHeight(w);
        m_panel->setGeometry((width() - w) / 2, height() - h, w, h);
    } else {
        const int w = std::min(width() - 32, kDialogWidth);
        const int h = panelHeight(w);
        m_panel->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (!m_closed) dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    if (!m_closed && !m_panel->geometry().contains(event->position().toPoint())) dismissed();
}

// A layer opened by the first click of a double click lies under its second press: that press
// is the same gesture as the one that asked for the layer, not a click beside it. A backdrop
// clicked on purpose took the double click's first press already.
void ModalOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void ModalOverlay::resizeEvent(QResizeEvent*) {
    place();
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppFixedColors::color(AppFixedColors::kBarrier));
}

}  // namespace morvane
