// The sheet that asks for a one-off bill item: a name, a price and a quantity.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/billing/custom_bill_product.h"

class QWidget;

namespace morvane {

// The form's reading of its three fields: a draft when the name is not blank, the price is a
// plain decimal of 0 or more and the quantity one above 0; none otherwise.
std::optional<CustomItemDraft> customItemFrom(const QString& name, const QString& price, const QString& quantity);

// Rises over `host`; ends with the item when "Add to bill" (or Enter in the name) finds the
// fields good, and with none when the sheet is dismissed. Bad fields keep it open with the
// warning "Enter a name, price, and quantity". The sheet is "customItemSheet"; its fields are
// "customItemName", "customItemPrice" and "customItemQty", its button "customItemAdd".
QCoro::Task<std::optional<CustomItemDraft>> showCustomItemSheet(QWidget* host, QString initialName = {});

}  // namespace morvane
