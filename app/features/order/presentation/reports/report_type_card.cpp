/*
 * Draws one selectable card by hand: a rounded box, a coloured tile with a dot, and a label of up
 * to about two lines. The accent and the chosen state are fixed at construction, so a change of
 * choice needs a new card.
 */
#include "features/order/presentation/reports/report_type_card.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace morvane {

ReportTypeCard::ReportTypeCard(const QString& label, const QColor& accent, bool chosen, QWidget* parent)
    : QAbstractButton(parent), m_accent(accent), m_chosen(chosen) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setMaximumWidth(280);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = this->font();
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    setFont(font);
}

void ReportTypeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_chosen ? 2 : 1;
    // A pen is centred on the outline it draws, so the box is inset by half the border: 1 for the
    // chosen card's border of 2, which would otherwise be cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(m_chosen ? m_accent : (underMouse() ? QColor(0xB0, 0xBE, 0xC5) : QColor(0xE0, 0xE0, 0xE0)), border));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 10, 10);

    const QRectF tile(10, (height() - 28) / 2.0, 28, 28);
    QColor soft = m_accent;
    soft.setAlpha(40);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_chosen ? m_accent : soft);
    painter.drawRoundedRect(tile, 7, 7);
    // A dot in the tile keeps an unchosen card's colour readable on the pale fill.
    painter.setBrush(m_chosen ? QColor(Qt::white) : m_accent);
    painter.drawEllipse(tile.center(), 4, 4);

    painter.setPen(QColor(0x21, 0x21, 0x21));
    painter.setFont(font());
    const QRectF text(tile.right() + 10, 2, width() - tile.right() - 18, height() - 4);
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WordWrap);
    // The label wraps, so it is shortened against twice the text width. On a card 200 wide the
    // text has 144, and the label is cut at 288.
    painter.drawText(text, fontMetrics().elidedText(this->text(), Qt::ElideRight, int(text.width()) * 2), option);
}

}  // namespace morvane
