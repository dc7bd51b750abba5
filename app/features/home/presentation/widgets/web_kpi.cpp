/*
 * Builds a white card from an icon, a label and a value, set once, and runs an optional action on
 * a tap. The mouse handlers feed the TapGesture, and the release asks it whether the press was a
 * tap.
 */
#include "features/home/presentation/widgets/web_kpi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace morvane {

WebKpi::WebKpi(const QString& icon, const QString& label, const QString& value, std::function<void()> onTap,
               QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("webKpi"));
    // Without this attribute a plain QWidget subclass would not paint the background and border of
    // its style sheet. The selector below goes by object name, so the labels inside get no border
    // of their own.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#webKpi { background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 14px; }"));
    if (m_onTap) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    auto* glyph = new QLabel(icon, this);
    glyph->setStyleSheet(QStringLiteral("font-size: 30px; background: transparent;"));
    glyph->setFixedSize(40, 40);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("webKpiLabel"));
    caption->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 600; color: #6B7280; background: transparent;"));
    auto* figure = new QLabel(value, this);
    figure->setObjectName(QStringLiteral("webKpiValue"));
    figure->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800; color: #1F2937; background: transparent;"));
    texts->addWidget(caption);
    texts->addWidget(figure);
    row->addLayout(texts, 1);
}

void WebKpi::mousePressEvent(QMouseEvent* event) {
    m_tap.press(*event);
    // QWidget's handler ignores the press, so the parent widget gets it as well.
    QWidget::mousePressEvent(event);
}

void WebKpi::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tap.doubleClick();
    event->ignore();
}

void WebKpi::mouseReleaseEvent(QMouseEvent* event) {
    // An inert card stops at the first test, the same one that decided about the hand cursor.
    if (m_onTap && m_tap.release(*event, *this)) m_onTap();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace morvane
