// The QR billing watch as the program runs it: over the one sale in progress, the QR order
// watcher's list and writes, and the whole catalogue.
#pragma once

#include "features/qr_orders/presentation/qr_order_billing.h"
#include "features/restaurant/presentation/bloc/table_order_bridge_owners.h"

namespace morvane {

class QrOrderWatcher;

// The watch's needs met by `watcher` (its list and writes) over `sale`; both outlive the watch.
QrOrderBilling::Dependencies qrOrderBillingOver(TableOrderCart& sale, QrOrderWatcher& watcher,
                                                std::function<QList<Product>()> products);

class ProgramQrOrderBilling final {
public:
    // Both outlive this object.
    ProgramQrOrderBilling(BillingBloc& sale, QrOrderWatcher& watcher);

    QrOrderBilling& billing() { return m_billing; }

private:
    BillingBlocCart m_cart;
    QrOrderBilling m_billing;
};

}  // namespace morvane
