/*
 * Keeps a fixed-height strip of widgets in a row inside a scroll area with no scroll bars. A
 * refill runs clear, then addChip per chip, then finish, as clear also removes the stretch that
 * finish adds.
 */
#include "features/billing/presentation/widgets/counter_chip_row.h"

#include <QHBoxLayout>

namespace morvane {

CounterChipRow::CounterChipRow(int height, QWidget* parent) : QScrollArea(parent) {
    setFixedHeight(height);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    auto* chips = new QWidget;
    m_row = new QHBoxLayout(chips);
    m_row->setContentsMargins(12, 4, 12, 4);
    m_row->setSpacing(8);
    setWidget(chips);
}

void CounterChipRow::clear() {
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QWidget* chip = item->widget()) {
            // Out of the layout, the chip is still a child of the strip and would stay painted
            // until deleted.
            chip->hide();
            chip->deleteLater();
        }
        delete item;
    }
}

void CounterChipRow::addChip(QWidget* chip) {
    m_row->addWidget(chip);
}

void CounterChipRow::finish() {
    m_row->addStretch();
}

}  // namespace morvane
