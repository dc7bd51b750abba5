/*
 * Shows the bill's lines as a row of chips that scrolls sideways. setLines compares the new lines
 * with the last ones and, on any difference, rebuilds all chips; a click on one emits lineOpened
 * with its line's id. Scrolling is a separate step: revealEnd must come after setLines, or the
 * newest chip is not yet there to scroll to.
 */
#include "features/billing/presentation/widgets/counter_bill_strip.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/product_thumbnail.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

CounterBillStrip::CounterBillStrip(QWidget* parent)
    : QScrollArea(parent), m_row(new QWidget), m_chips(new QHBoxLayout(m_row)),
      m_reveal(new QPropertyAnimation(horizontalScrollBar(), "value", this)) {
    setObjectName(QStringLiteral("counterBillStrip"));
    setFixedHeight(kHeight);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bar does not stop it working: its value still moves the row, and the animation
    // drives that value.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setStyleSheet(QStringLiteral("QScrollArea#counterBillStrip { background: #FFFFFF; border-top: 1px solid #E5E7EB; }"
                                 "QWidget#counterBillStripRow { background: #FFFFFF; }"));
    m_row->setObjectName(QStringLiteral("counterBillStripRow"));
    m_chips->setContentsMargins(12, 7, 12, 7);
    m_chips->setSpacing(8);
    // The stretch keeps the chips packed to the left. It must stay the last item, since setLines
    // counts on it.
    m_chips->addStretch();
    setWidget(m_row);
    m_reveal->setDuration(kRevealMs);
    m_reveal->setEasingCurve(QEasingCurve::OutCubic);
}

void CounterBillStrip::setLines(const QList<CartItem>& lines, bool showStock) {
    if (lines == m_lines && showStock == m_showStock) return;
    m_lines = lines;
    m_showStock = showStock;
    // Stops at one item, which is the stretch. With three chips the count falls from 4 to 1, and
    // the new chips are then inserted before it.
    while (m_chips->count() > 1) {
        QLayoutItem* item = m_chips->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) m_chips->insertWidget(static_cast<int>(i), chipFor(lines.at(i), showStock));
}

void CounterBillStrip::revealEnd() {
    // The row must grow to hold the new chips before the bar's maximum is read, otherwise the
    // scroll would end at the old edge.
    m_row->adjustSize();
    QScrollBar* bar = horizontalScrollBar();
    m_reveal->stop();
    // Starting from the current value keeps quick scans smooth: a run stopped at 120 goes on from
    // 120 towards the new end.
    m_reveal->setStartValue(bar->value());
    m_reveal->setEndValue(bar->maximum());
    m_reveal->start();
}

QWidget* CounterBillStrip::chipFor(const CartItem& line, bool showStock) {
    auto* chip = new QPushButton(m_row);
    chip->setObjectName(line.lineId);
    chip->setProperty("billChip", true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setMaximumWidth(kChipMaxWidth);
    // Leaves 44 pixels, the strip's 58 less the row's margins of 7 above and below.
    chip->setFixedHeight(kHeight - 14);
    chip->setStyleSheet(QStringLiteral("QPushButton { background: #F8F9FB; border: 1px solid #E5E7EB; border-radius: 10px;"
                                       " text-align: left; padding: 0; }"));
    auto* layout = new QHBoxLayout(chip);
    layout->setContentsMargins(6, 4, 10, 4);
    layout->setSpacing(6);
    auto* picture = new ProductThumbnail(line.product.imagePath.value_or(QString()),
                                         {.side = 28, .cornerRadius = 6, .listCopyEnough = true}, chip);
    // The picture and labels let the mouse through, so a tap anywhere on the chip reaches the
    // button.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(picture);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = new QLabel(chip);
    title->setTextFormat(Qt::PlainText);
    // A QLabel does not shorten its text itself, so the title is cut to 84 pixels beforehand.
    title->setText(title->fontMetrics().elidedText(line.product.saleTitle(), Qt::ElideRight, 84));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLabelColor(title, AppFixedColors::kText);
    texts->addWidget(title);
    if (showStock) {
        auto* stock = new QLabel(t(QStringLiteral("Stock ")) + Qty::format(line.product.stock, line.product.unit), chip);
        QFont small = stock->font();
        small.setPixelSize(10);
        stock->setFont(small);
        stock->setAttribute(Qt::WA_TransparentForMouseEvents);
        setLabelColor(stock, AppFixedColors::kSecondaryText);
        texts->addWidget(stock);
    }
    layout->addLayout(texts, 1);
    auto* qty = new QLabel(Qty::format(line.quantity, line.product.unit), chip);
    qty->setObjectName(QStringLiteral("billChipQty"));
    QFont bold = qty->font();
    bold.setBold(true);
    qty->setFont(bold);
    qty->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLabelColor(qty, AppPalette::text().primary.rgba());
    layout->addWidget(qty);
    // The id is copied for the click handler, because the line is only a reference and may be gone
    // by the time of a tap.
    const QString lineId = line.lineId;
    connect(chip, &QPushButton::clicked, this, [this, lineId] { emit lineOpened(lineId); });
    return chip;
}

}  // namespace morvane
