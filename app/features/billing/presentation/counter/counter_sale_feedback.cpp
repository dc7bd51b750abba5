/*
 * Reacts to billing states around a quick print. It compares the state before and after a change
 * to catch the moment a print ends, then reloads items and stock, tells the result, passes the
 * bill on and clears the feedback. Sale errors go a separate way, where their kind picks the form
 * of the message.
 */
#include "features/billing/presentation/counter/counter_sale_feedback.h"

#include "core/widgets/app_toast.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/counter/counter_services.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

QuickPrintEvent quickPrintEventFor(const std::optional<Shop>& shop) {
    if (!shop) return {};
    return {.shop = shopTextsOf(*shop), .gstNumber = shop->gstNumber};
}

std::optional<Shop> loadedShop(const CounterServices& services) {
    if (const auto* loaded = std::get_if<ShopLoaded>(&services.shop.state())) return loaded->shop;
    return std::nullopt;
}

void followQuickPrint(QWidget* page, const CounterServices& services, const BillingState& before,
                      const BillingState& now) {
    // Passes only on the change from printing to not printing with a bill completed, so other
    // state changes do not repeat the reloads and messages.
    if (!before.isQuickPrinting || now.isQuickPrinting || !now.billCompleted) return;
    services.products.add(LoadProducts{false});
    services.inventory.add(LoadInventoryMovements{false});
    if (now.printSuccess)
        AppToast::success(page, now.printMessage.value_or(QStringLiteral("Bill printed")));
    else if (!now.error)
        AppToast::success(page, t(QStringLiteral("Bill saved")));
    const std::optional<Shop> shop = loadedShop(services);
    // Needs the loaded shop as well as the bill, and a hand-off that was set: calling an empty
    // std::function would throw.
    if (now.lastCompletedBill && shop && services.autoSendOnWhatsApp)
        services.autoSendOnWhatsApp(page, *now.lastCompletedBill, *shop);
    // Comes last, after everything that reads the finished sale's state.
    services.billing.add(ClearBillingFeedbackEvent{});
}

void showSaleError(QWidget* page, const BillingState& sale) {
    if (!sale.error) return;
    switch (sale.errorKind) {
        case SaleErrorKind::lowStock:
        case SaleErrorKind::outOfStock:
            showStockSnackBar(page, *sale.error, sale.errorKind == SaleErrorKind::outOfStock);
            return;
        case SaleErrorKind::nearExpiry:
            AppToast::warning(page, *sale.error, t("Expiry"));
            return;
        // Leaves the switch for the plain error toast below, while the other kinds return once
        // shown.
        case SaleErrorKind::refusal:
            break;
    }
    AppToast::error(page, *sale.error);
}

}  // namespace morvane
