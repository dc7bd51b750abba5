// One line of the desktop terminal's bill: picture, title, what it sells at, the line amount, the
// line editor's Qty and Note, and minus and plus buttons that step the quantity by the unit's step.
#pragma once

#include <QWidget>

#include <functional>

#include "features/billing/domain/cart_item.h"

class QToolButton;

namespace morvane {

class BillingBloc;

class CartRow final : public QWidget {
public:
    CartRow(const CartItem& line, BillingBloc& billing, bool allowOversell,
            std::function<void(const CartItem&)> onEditQty, std::function<void(const CartItem&)> onEditNote,
            QWidget* parent = nullptr);

    // "₹10.00 × 3  =  ₹20.00": the unit price (this bill's, else the product's), the quantity and
    // the amount charged after the line's discount and any buy-and-get-free scheme.
    static QString priceLine(const CartItem& line);
    static double lineAmount(const CartItem& line);
};

}  // namespace morvane
