/*
 * Takes a picked product through up to three questions, its size, weight and modifiers, then adds
 * it to the sale once. The order matters: the size step may replace the product, whose unit and
 * modifiers decide the later steps, and the weight sets the quantity shown to the modifier sheet.
 * A dismissed step or a vanished screen ends the flow before anything is added.
 */
#include "features/billing/presentation/add_flow/counter_add_flow.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "core/billing/qty.h"
#include "features/billing/presentation/add_flow/catch_weight_dialog.h"
#include "features/billing/presentation/add_flow/clothing_size_sheet.h"
#include "features/billing/presentation/add_flow/product_modifier_sheet.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/product/domain/clothing_sizes.h"

namespace morvane {
namespace {

// A wanted quantity up to this is "one", which a loose item never is.
constexpr double kOneUnit = 1.0001;

}  // namespace

CounterAddFlow::CounterAddFlow(Services services) : m_services(std::move(services)) {}

QCoro::Task<bool> CounterAddFlow::addProductToPosCart(QWidget* screen, Product product, PosCartAddOptions options) {
    // The QPointer turns null when the screen is destroyed, which can happen during any wait
    // below, so each answer is followed by a check of it.
    const QPointer<QWidget> shown = screen;
    const auto stillShown = [&shown] { return !shown.isNull(); };
    if (!stillShown()) co_return false;

    // Sizes are looked for only where they can exist, so a grocery counter never reads its
    // whole catalogue on every add.
    const BusinessType type = m_services.businessType();
    if (options.chooseSize && type == BusinessType::clothing) {
        const std::vector<Product> choices = ClothingSizes::choices(product, m_services.catalogue(), type);
        if (choices.size() >= 2) {
            const bool blocked = m_services.blockOversell();
            const auto inStock = [](const Product& choice) { return choice.stock > 0; };
            // With overselling blocked and stocks of 0, 3 and 0, the second size is taken without
            // asking. With none in stock the sheet still opens, every chip out.
            if (blocked && std::count_if(choices.begin(), choices.end(), inStock) == 1) {
                product = *std::find_if(choices.begin(), choices.end(), inStock);
            } else {
                const std::optional<Product> chosen = co_await showClothingSizeSheet(shown, choices, blocked);
                if (!chosen || !stillShown()) co_return false;
                product = *chosen;
            }
        }
    }

    double quantity = options.quantity;
    // The default quantity of 1 asks for a weight, while a typed 2.5 goes through as it is.
    if (Qty::allowsDecimal(product.unit) && !(quantity > kOneUnit)) {
        const std::optional<double> weight = co_await promptCatchWeight(shown, product);
        if (!weight || !stillShown()) co_return false;
        quantity = *weight;
    }

    QString note;
    std::optional<double> priceOverride;
    if (m_services.modifiersOn() && product.hasModifiers() && m_services.modifierSheet.available()) {
        // Only the sheet gets this whole number: 0.25 rounds to 0 and is raised to 1. The cart
        // line keeps the exact quantity.
        const int whole = static_cast<int>(std::clamp(std::round(quantity), 1.0, 999.0));
        const std::optional<ModifierQuote> quote = co_await m_services.modifierSheet.show(shown, product, whole);
        if (!quote || !stillShown()) co_return false;
        note = quote->label;
        if (quote->priced) priceOverride = quote->unitPrice;
    }

    // The engine takes the line at once or refuses it, and tells its refusal itself.
    const QList<CartItem> before = m_services.billing.state().cartItems;
    // Success is read by comparing the cart before and after, so nothing may be awaited between
    // the two reads.
    m_services.billing.add(AddProductToCartEvent{
        .product = product, .quantity = quantity, .note = note, .priceOverride = priceOverride});
    co_return m_services.billing.state().cartItems != before;
}

}  // namespace morvane
