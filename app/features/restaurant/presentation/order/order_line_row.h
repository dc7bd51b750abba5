// One line of the table's order as the side pane and the lines sheet show it: the name, the
// kitchen note in orange and the line total, then Less, the quantity and More, and on the sheet
// a Remove.
#pragma once

#include <functional>

#include "features/billing/domain/cart_item.h"

class QFrame;
class QWidget;

namespace morvane {

struct OrderLineRowActions {
    double step = 1;                                 // what Less and More change the quantity by
    std::function<void(double quantity)> setQuantity;  // 0 takes the line off
    std::function<void()> edit;                      // a tap on the text; none leaves it plain
    bool removable = false;
};

QFrame* orderLineRow(const CartItem& line, OrderLineRowActions actions, QWidget* parent);

}  // namespace morvane
