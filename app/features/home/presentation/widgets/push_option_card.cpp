/*
 * Shows the push setting as a card and answers a wish to change it with a toast. A tap on the card
 * and a click on the switch both end in request, which passes through a busy phase and leaves
 * m_enabled as the constructor set it. refresh turns m_enabled and m_busy into what is visible, so
 * it has to follow each change to either.
 */
#include "features/home/presentation/widgets/push_option_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/icon_view.h"
#include "core/widgets/app_toast.h"
#include "features/home/presentation/widgets/home_icons.h"

namespace morvane {

// An empty function counts as off and is not called.
PushOptionCard::PushOptionCard(const std::function<bool()>& enabled, QWidget* parent)
    : QWidget(parent), m_enabled(enabled && enabled()) {
    setObjectName(QStringLiteral("push_option_card"));
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    m_onIcon = newHomeIconView(HomeIcon::bellActive, [] { return AppPalette::primary(); }, 26, this);
    // Both icons stay in the row; refresh hides one of them, and a hidden widget takes no room.
    m_offIcon = newHomeIconView(HomeIcon::bellOff, [] { return QColor(AppFixedColors::kSecondaryText); }, 26, this);
    row->addWidget(m_onIcon);
    row->addWidget(m_offIcon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(t(QStringLiteral("Push notifications")), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kText).name()));
    texts->addWidget(title);
    auto* text = new QLabel(t(QStringLiteral("Shop alerts on this device")), this);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    texts->addWidget(text);
    row->addLayout(texts, 1);
    m_switch = new QCheckBox(this);
    m_switch->setObjectName(QStringLiteral("push_option_switch"));
    row->addWidget(m_switch);
    m_busyLabel = new QLabel(QStringLiteral("…"), this);
    row->addWidget(m_busyLabel);
    // The switch shows the state; a click on it is a request, which the card answers itself.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool checked) {
        // The box has already flipped itself when clicked arrives, so it is put back first: with
        // m_enabled false, the click checks it, this line unchecks it and request gets true.
        // setChecked emits no clicked, so this does not loop.
        m_switch->setChecked(m_enabled);
        request(checked);
    });
    refresh();
}

void PushOptionCard::request(bool on) {
    // Asking for the state already held ends here, as does a request made while another is under
    // way.
    if (m_busy || on == m_enabled) return;
    m_busy = true;
    refresh();
    // The dots stand in for the switch until this call returns.
    AppToast::info(this, t(QStringLiteral("Push notifications work on the Android app.")));
    m_busy = false;
    refresh();
}

void PushOptionCard::refresh() {
    m_onIcon->setVisible(m_enabled);
    m_offIcon->setVisible(!m_enabled);
    m_switch->setChecked(m_enabled);
    m_switch->setVisible(!m_busy);
    m_busyLabel->setVisible(m_busy);
}

void PushOptionCard::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

void PushOptionCard::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void PushOptionCard::mouseReleaseEvent(QMouseEvent* event) {
    // The switch takes its own clicks, so this serves the rest of the card; it asks for the
    // opposite of the present state.
    if (m_tap.release(*event, *this)) request(!m_enabled);
}

void PushOptionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(AppFixedColors::kBorder), 1));
    painter.setBrush(QColor(AppFixedColors::kSurface));
    // Inset by half the pen's width, so that the border lies wholly inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

}  // namespace morvane
