// The bill's lines as a row of small chips under the counter's catalogue, so the cashier sees
// each scan land without leaving the grid; a tap on a chip opens that line's editor.
#pragma once

#include <QList>
#include <QScrollArea>

#include "features/billing/domain/cart_item.h"

class QHBoxLayout;
class QPropertyAnimation;

namespace morvane {

class CounterBillStrip final : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int kHeight = 58;
    static constexpr int kChipMaxWidth = 168;
    static constexpr int kRevealMs = 220;

    explicit CounterBillStrip(QWidget* parent = nullptr);

    // `showStock`: stock is tracked and the shop shows it on the bill.
    void setLines(const QList<CartItem>& lines, bool showStock);
    const QList<CartItem>& lines() const { return m_lines; }
    // Scrolls to the newest line.
    void revealEnd();

signals:
    void lineOpened(const QString& lineId);

private:
    QWidget* chipFor(const CartItem& line, bool showStock);

    QWidget* m_row;
    QHBoxLayout* m_chips;
    QList<CartItem> m_lines;
    bool m_showStock = false;
    QPropertyAnimation* m_reveal;
};

}  // namespace morvane
