/*
 * Builds one card from plain values and reports what the user does with it. A click on the switch
 * comes out as the switched signal, and a menu entry runs the function it was given. The card
 * keeps no group, so its page has to know which one it stands for.
 */
#include "features/product/presentation/widgets/group_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/help_text.h"

namespace morvane {

GroupRow::GroupRow(const QString& name, const QString& subtitle, bool on, const QString& key, QWidget* parent,
                   MenuEntries menu)
    : ListCard(parent), m_switch(new QCheckBox(this)) {
    setObjectName(QStringLiteral("group_row_") + key);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(name, this);
    // A name containing markup, such as "<b>", is shown as typed.
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    QLabel* line = helpText(subtitle, this);
    line->setObjectName(QStringLiteral("group_subtitle_") + key);
    // Caps the subtitle at two text lines plus 2 pixels: a line spacing of 16 gives 34.
    line->setMaximumHeight(2 * line->fontMetrics().lineSpacing() + 2);
    texts->addWidget(line);
    row->addLayout(texts, 1);
    m_switch->setObjectName(QStringLiteral("group_switch_") + key);
    m_switch->setChecked(on);
    m_switch->setAccessibleName(name);
    row->addWidget(m_switch);
    // clicked, unlike toggled, is not emitted by setChecked, so a page can set the switch from
    // code without getting switched back.
    connect(m_switch, &QCheckBox::clicked, this, &GroupRow::switched);
    // A card without entries gets no menu button at all.
    if (menu.empty()) return;
    auto* more = new QToolButton(this);
    more->setObjectName(QStringLiteral("group_menu_") + key);
    more->setAutoRaise(true);
    more->setIcon(appIcon(AppIconKind::moreVertical, AppFixedColors::color(AppFixedColors::kSecondaryText), 20));
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* entries = new QMenu(more);
    for (auto& [label, run] : menu) {
        QAction* action = entries->addAction(label);
        action->setObjectName(label);
        // The menu was taken by value, so its functions can be moved out. With the card as
        // context, the connection ends when the card is destroyed.
        connect(action, &QAction::triggered, this, std::move(run));
    }
    more->setMenu(entries);
    row->addWidget(more);
}

}  // namespace morvane
