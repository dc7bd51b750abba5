/*
 * Lays out one row: the back button, the title, and then the controls in the order addControl() is
 * called. The caller's function for going back is kept inside the button's click handler.
 */
#include "features/settings/presentation/widgets/settings_page_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"

namespace morvane {

SettingsPageBar::SettingsPageBar(const QString& title, std::function<void()> onBack, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("settingsPageBar"));
    setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the background and border to the bar; a rule without it would pass to
    // the button and the title too.
    setStyleSheet(QStringLiteral("#settingsPageBar { background: #FFFFFF; border-bottom: 1px solid #E5E7EB; }"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 10, 16, 10);
    m_row->setSpacing(10);
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("settingsBack"));
    back->setAutoRaise(true);
    back->setIcon(appIcon(AppIconKind::arrowBack, AppFixedColors::color(AppFixedColors::kText), 22));
    connect(back, &QToolButton::clicked, this, [onBack = std::move(onBack)] {
        // A bar made with an empty function still shows its arrow, and a click on it does nothing.
        if (onBack) onBack();
    });
    m_row->addWidget(back);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("settingsPageTitle"));
    label->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800; color: #0F172A;"));
    // The title takes all the spare width, which pushes later controls to the right edge.
    m_row->addWidget(label, 1);
}

void SettingsPageBar::addControl(QWidget* control) { m_row->addWidget(control); }

}  // namespace morvane
