// The modifier picker, as the add flows ask for it: the options of a product with modifier
// groups, for a whole quantity.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

#include "features/product/domain/modifier_quote.h"
#include "features/product/domain/product.h"

class QWidget;

namespace morvane {

class ProductModifierSheet {
public:
    virtual ~ProductModifierSheet() = default;

    // False where no picker can be shown: the add flow then adds such a product as it is.
    virtual bool available() const = 0;
    // The picks priced, or none when the cashier dismissed the picker.
    virtual QCoro::Task<std::optional<ModifierQuote>> show(QWidget* context, Product product, int quantity) = 0;
};

}  // namespace morvane
