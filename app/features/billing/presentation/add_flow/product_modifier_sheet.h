// The counter's modifier picker, as the add flow asks for it: the options of a product with
// modifier groups, for a whole quantity. The picker itself comes with the restaurant screens.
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

    // False while this build has no picker: the add flow then adds such a product as it is.
    virtual bool available() const = 0;
    // The picks priced, or none when the cashier dismissed the picker.
    virtual QCoro::Task<std::optional<ModifierQuote>> show(QWidget* context, Product product, int quantity) = 0;
};

// The picker's place until the restaurant screens bring it.
class UnavailableModifierSheet final : public ProductModifierSheet {
public:
    bool available() const override { return false; }
    QCoro::Task<std::optional<ModifierQuote>> show(QWidget*, Product, int) override { co_return std::nullopt; }
};

}  // namespace morvane
