// The question before a sale that sells the last units while another counter is behind.
#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "features/billing/domain/cart_item.h"

class QWidget;

namespace morvane {

class StockTrust;

// True at once without a warning; otherwise true only when the cashier chose "Sell anyway". The
// dialog, "lastUnitDialog", is modal over `parent`; its buttons are "lastUnitStop" and
// "lastUnitSell". `trust` outlives the call.
QCoro::Task<bool> confirmLastUnitSale(QWidget* parent, const StockTrust& trust, QList<CartItem> cartItems);

}  // namespace morvane
