#include "features/settings/presentation/widgets/settings_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace morvane {

SettingsRow::SettingsRow(const QString& key, const QString& glyph, const QString& title, QWidget* parent, bool card)
    : QFrame(parent) {
    setObjectName(key);
    setAttribute(Qt::WA_StyledBackground, true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(card ? QStringLiteral("#%1 { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 14px; }").arg(key)
                       : QStringLiteral("#%1 { background: #FFFFFF; border-bottom: 1px solid #EEF0F3; }").arg(key));
    if (card) setFixedHeight(88);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(card ? 12 : 16, 10, 14, 10);
    row->setSpacing(14);
    auto* icon = new QLabel(glyph, this);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(card ? 64 : 40, card ? 64 : 40);
    icon->setStyleSheet(QStringLiteral("background: #F1F5F9; border-radius: 12px; font-size: %1px; color: #1B2330; border: none;")
                            .arg(card ? 26 : 20));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(title, this);
    m_title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 700; color: #1F2937; border: none;"));
    m_subtitle = new QLabel(this);
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: #6B7280; border: none;"));
    m_subtitle->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_chevron = new QLabel(QStringLiteral("›"), this);
    m_chevron->setStyleSheet(QStringLiteral("font-size: 22px; color: #9CA3AF; border: none;"));
    row->addWidget(m_chevron);
}

void SettingsRow::setSubtitle(const QString& text) {
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

void SettingsRow::setTrailing(QWidget* control) {
    m_chevron->hide();
    static_cast<QHBoxLayout*>(layout())->insertWidget(layout()->count() - 1, control);
}

void SettingsRow::setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

void SettingsRow::setChevron(bool shown) { m_chevron->setVisible(shown); }

void SettingsRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap) m_onTap();
}

}  // namespace morvane
