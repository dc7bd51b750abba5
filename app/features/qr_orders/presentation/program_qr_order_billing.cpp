/*
 * Connects the QR billing watch to the running program: reads and writes of orders are forwarded
 * to the watcher, bill events go to the sale, and the product list is fetched anew whenever the
 * watch asks for it.
 */
#include "features/qr_orders/presentation/program_qr_order_billing.h"

#include "features/product/data/stored_products.h"
#include "features/qr_orders/data/qr_order_watcher.h"

namespace morvane {

QrOrderBilling::Dependencies qrOrderBillingOver(TableOrderCart& sale, QrOrderWatcher& watcher,
                                                std::function<QList<Product>()> products) {
    return {.sale = sale,
            .orders = [&watcher] { return watcher.orders(); },
            .setStatus = [&watcher](std::int64_t id, QString status) { return watcher.setStatus(id, std::move(status)); },
            .closeSession =
                [&watcher](QString billNo, QList<std::int64_t> ids, std::int64_t sessionId) {
                    return watcher.closeSession(std::move(billNo), std::move(ids), sessionId);
                },
            .products = std::move(products)};
}

// `m_billing` keeps a reference to `m_cart`, so the cart must stay declared first: it is built
// before the watch and destroyed after it.
ProgramQrOrderBilling::ProgramQrOrderBilling(BillingBloc& sale, QrOrderWatcher& watcher)
    : m_cart(sale), m_billing(qrOrderBillingOver(m_cart, watcher, storedProducts)) {}

}  // namespace morvane
