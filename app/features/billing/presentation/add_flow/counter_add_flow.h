// What happens when a cashier picks a catalogue product on a counter screen: its size asked for
// where an article comes in several, its weight where it sells loose and no quantity came with
// it, its modifiers where the shop uses them; then one addition to the sale.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

#include "core/business/business_type.h"
#include "features/product/domain/product.h"

class QWidget;

namespace morvane {

class BillingBloc;
class ProductModifierSheet;

struct PosCartAddOptions {
    bool chooseSize = true;  // false: the product is the exact size (a camera scan of its barcode)
    double quantity = 1;     // wanted; a typed fast-entry quantity
};

class CounterAddFlow final {
public:
    // Everything borrowed outlives the flow; each function is asked at the moment it is needed.
    struct Services {
        BillingBloc& billing;
        ProductModifierSheet& modifierSheet;
        std::function<std::vector<Product>()> catalogue;  // the loaded catalogue
        std::function<BusinessType()> businessType;
        std::function<bool()> blockOversell;  // stock is tracked and overselling is not allowed
        std::function<bool()> modifiersOn;    // the business flag "modifiers"
    };

    explicit CounterAddFlow(Services services);

    // True when the sale engine took the product into the cart; false when it refused it (and
    // said why), when the cashier dismissed a step, or when `screen` went away while a step was
    // open. The stock, lot and merge rules are the engine's.
    QCoro::Task<bool> addProductToPosCart(QWidget* screen, Product product, PosCartAddOptions options = {});

private:
    Services m_services;
};

}  // namespace morvane
