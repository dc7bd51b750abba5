/*
 * Paints its own pill, label and arrow instead of using the style's button drawing, and puts a
 * spinner over it while busy. Clicks arrive through QPushButton's signal and reach the action only
 * through press. The button is not disabled when busy or without an action, so press does the
 * refusing and paintEvent shows the state.
 */
#include "features/auth/presentation/widgets/wa_pill_button.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include "core/theme/contrast.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/busy_spinner.h"
#include "features/auth/presentation/widgets/wa_style.h"

namespace morvane {

namespace {
constexpr int kHeight = 54;
constexpr int kSpinner = 22;
}  // namespace

WaPillButton::WaPillButton(const QString& label, std::function<void()> action, bool forwardArrow, QWidget* parent)
    : QPushButton(label, parent),
      m_action(std::move(action)),
      m_forwardArrow(forwardArrow),
      m_color(QColor::fromRgba(WaColors::kViolet)),
      m_spinner(new BusySpinner(kSpinner, 2.4, Qt::white, this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFont(waSans(700, 16));
    // Hidden explicitly, or it would appear together with the button when the parent is shown.
    m_spinner->hide();
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(109, 40, 217, 70));
    setGraphicsEffect(shadow);
    connect(this, &QPushButton::clicked, this, &WaPillButton::press);
}

// Repaints because having an action or not decides whether the pill is faded.
void WaPillButton::setAction(std::function<void()> action) {
    m_action = std::move(action);
    update();
}

void WaPillButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

void WaPillButton::setBusy(bool busy) {
    m_busy = busy;
    m_spinner->setVisible(busy);
    update();
}

void WaPillButton::press() {
    // The second test also prevents calling an empty std::function, which would throw.
    if (m_busy || !m_action) return;
    m_action();
}

void WaPillButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // No layout holds the spinner, so it is centred by hand on each resize; at height 54 its top
    // is (54 - 22) / 2 = 16.
    m_spinner->move((width() - kSpinner) / 2, (height() - kSpinner) / 2);
}

void WaPillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // While busy the pill keeps its full colour even without an action.
    if (!m_action && !m_busy) painter.setOpacity(0.55);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    if (m_busy) return;

    constexpr int kArrow = 20;
    // Label and arrow are centred as one block. At width 300 with an arrow, the room is 28 and the
    // label may take 300 - 48 - 28 = 224. A label 100 wide starts at (300 - 100 - 28) / 2 = 86,
    // and the arrow spans 194 to 214, leaving 86 on the right too.
    const int arrowRoom = m_forwardArrow ? kArrow + 8 : 0;
    const QFontMetrics metrics(font());
    const QString label = metrics.elidedText(text(), Qt::ElideRight, width() - 48 - arrowRoom);
    const int textWidth = metrics.horizontalAdvance(label);
    const int left = (width() - textWidth - arrowRoom) / 2;
    const QColor ink = readableOn(Qt::white, m_color);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRect(left, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
    if (m_forwardArrow)
        paintAppIcon(painter, AppIconKind::arrowForward,
                     QRectF(left + textWidth + 8, (height() - kArrow) / 2.0, kArrow, kArrow), ink);
}

}  // namespace morvane
