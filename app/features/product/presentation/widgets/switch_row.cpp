/*
 * Lays out a title, a subtitle and a check box, and turns both a click on the box and a tap
 * elsewhere on the row into one toggled signal. The check box holds the only copy of the on/off
 * state. Changes made through setOn are not signalled.
 */
#include "features/product/presentation/widgets/switch_row.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/theme/app_fixed_colors.h"
#include "core/widgets/help_text.h"

namespace morvane {

SwitchRow::SwitchRow(const QString& title, const QString& subtitle, bool on, const char* objectName, QWidget* parent)
    : QWidget(parent), m_switch(new QCheckBox(this)), m_subtitle(helpText({}, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    texts->addWidget(heading);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_switch->setObjectName(QLatin1String(objectName));
    m_switch->setChecked(on);
    m_switch->setAccessibleName(title);
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    setSubtitle(subtitle);
    // clicked comes from the user only; QCheckBox::toggled would also fire for setOn and for the
    // toggle() in mouseReleaseEvent, which emits by itself.
    connect(m_switch, &QCheckBox::clicked, this, &SwitchRow::toggled);
}

bool SwitchRow::isOn() const {
    return m_switch->isChecked();
}

void SwitchRow::setOn(bool on) {
    m_switch->setChecked(on);
}

void SwitchRow::setSubtitle(const QString& subtitle) {
    m_subtitle->setText(subtitle);
    // Hidden, an empty subtitle takes no room in the layout, so the title stands centred beside
    // the switch.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void SwitchRow::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    QWidget::mousePressEvent(event);
}

// The base handler isn't called because it would go through mousePressEvent and register another
// press with m_tap.
void SwitchRow::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_tap.release(*event, *this) && isEnabled()) {
        // toggle() doesn't emit clicked, so the signal has to be sent here, after the flip, to
        // carry the new state.
        m_switch->toggle();
        emit toggled(m_switch->isChecked());
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace morvane
