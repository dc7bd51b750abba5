/*
 * Sets checkable buttons edge to edge and leaves it to an exclusive button group to uncheck the
 * old one when another is checked. A label's position is also its button's id in the group and its
 * place in m_buttons, so one index serves the setter, the getter and the callback. The colours are
 * read from the palette when the rules are built, so they are built again when the style or
 * palette changes.
 */
#include "features/settings/presentation/widgets/segmented_choice.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"

namespace morvane {

SegmentedChoice::SegmentedChoice(const QStringList& labels, const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QPushButton(labels[i], this);
        button->setObjectName(name + QStringLiteral("_%1").arg(i));
        button->setProperty("segment", true);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(34);
        group->addButton(button, i);
        row->addWidget(button, 1);
        m_buttons.append(button);
    }
    // idClicked answers clicks, not setChecked(), so setCurrent() can show a stored value without
    // calling m_onChosen.
    connect(group, &QButtonGroup::idClicked, this, [this](int index) {
        if (m_onChosen) m_onChosen(index);
    });
    restyle();
}

void SegmentedChoice::setCurrent(int index) {
    // value() gives null for an index out of range, so with three labels -1 or 3 leaves the choice
    // as it was.
    if (QPushButton* chosen = m_buttons.value(index)) chosen->setChecked(true);
}

int SegmentedChoice::current() const {
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->isChecked()) return i;
    // Nothing is checked at construction, so this is the answer until setCurrent() or a first
    // press.
    return -1;
}

void SegmentedChoice::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyle();
}

// The rules name the segment property, so nothing else in the widget takes them.
void SegmentedChoice::restyle() {
    const QString border = AppFixedColors::color(AppFixedColors::kBorder).name();
    const QString rules =
        QStringLiteral("QPushButton[segment=\"true\"] { background: #FFFFFF; color: #374151; border: 1px solid %1;"
                       " border-radius: 0; padding: 6px 14px; font-weight: 600; }"
                       "QPushButton[segment=\"true\"]:checked { background: %2; color: %3; border-color: %4; }")
            .arg(border, AppPalette::primarySoft().name(), AppPalette::text().primaryOnSoft.name(),
                 AppPalette::primary().name());
    // The sheet goes on the buttons and not on this widget, whose own StyleChange would lead back
    // here through changeEvent().
    for (QPushButton* button : m_buttons) button->setStyleSheet(rules);
}

}  // namespace morvane
