/*
 * Makes each holder on its first read, queues its first load and hands out the same object
 * afterwards. The services come from the locator. Making the floor also ties the billing cart to
 * the tables through the bridge, and making the kitchen actions makes the floor. A reload touches
 * the holders that exist, in two steps: products and shop at once, the rest from a zero timer.
 */
#include "core/startup/root_state_holders.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/auth/auth_session.h"
#include "core/service_locator.h"
#include "core/utils/timer_source.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/customer/domain/customer_repository.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/kitchen/data/kds_status_store.h"
#include "features/kitchen/presentation/bloc/kds_actions.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/restaurant/data/qr_order_api.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

RootStateHolders::RootStateHolders(ServiceLocator& locator) : m_locator(locator) {}

// The bridge lives in the locator and outlasts the floor it was attached to, so it is disposed
// here, while the members still exist. isBuilt() keeps the teardown from building a bridge just to
// dispose of it.
RootStateHolders::~RootStateHolders() {
    if (m_restaurantBloc && m_locator.isBuilt<TableOrderBridge>()) m_locator.get<TableOrderBridge>().dispose();
}

KdsActions& RootStateHolders::kdsActions() {
    if (!m_kdsActions) {
        m_kdsActions = std::make_unique<KdsActions>(KdsActions::Services{
            .floor = restaurantBloc(),
            .statuses = m_locator.get<KdsStatusStore>(),
            .timers = QtTimerSource::instance(),
            .setQrStatus = [](std::int64_t qrId, QString status) -> QCoro::Task<bool> {
                // The api object lives in the coroutine's frame, so it lasts until the awaited
                // call has finished.
                const QrOrderApi api;
                co_return co_await api.setStatus(qrId, std::move(status));
            },
            .actor = [] {
                // Read at each call, so after a change of user the new name is used; empty when
                // nobody is signed in.
                const std::optional<AuthUser>& user = AuthSession::instance().user();
                return user ? user->username : QString();
            }});
    }
    return *m_kdsActions;
}

ShopBloc& RootStateHolders::shopBloc() {
    if (!m_shopBloc) {
        m_shopBloc = m_locator.create<ShopBloc>();
        m_shopBloc->add(LoadShopEvent{false});
    }
    return *m_shopBloc;
}

InventoryBloc& RootStateHolders::inventoryBloc() {
    if (!m_inventoryBloc) {
        m_inventoryBloc = std::make_unique<InventoryBloc>(m_locator.get<InventoryRepository>());
        m_inventoryBloc->add(LoadInventoryMovements{false});
    }
    return *m_inventoryBloc;
}

ProductBloc& RootStateHolders::productBloc() {
    if (!m_productBloc) {
        m_productBloc = std::make_unique<ProductBloc>(
            ProductBloc::UseCases{
                .getProducts = m_locator.get<GetProductsUseCase>(),
                .addProduct = m_locator.get<AddProductUseCase>(),
                .updateProduct = m_locator.get<UpdateProductUseCase>(),
                .deleteProduct = m_locator.get<DeleteProductUseCase>(),
            },
            m_locator.get<InventoryRepository>());
        m_productBloc->add(LoadProducts{false});
    }
    return *m_productBloc;
}

OrderBloc& RootStateHolders::orderBloc() {
    if (!m_orderBloc) {
        m_orderBloc = m_locator.create<OrderBloc>();
        m_orderBloc->add(LoadOrders{false});
    }
    return *m_orderBloc;
}

RestaurantBloc& RootStateHolders::restaurantBloc() {
    if (!m_restaurantBloc) {
        m_restaurantBloc = m_locator.create<RestaurantBloc>();
        m_restaurantBloc->add(LoadRestaurantFloor{});
        // No table's order can be opened before the floor exists, so the cart follows a table
        // from here on.
        m_locator.get<TableOrderBridge>().attach(m_locator.get<BillingBloc>(), *m_restaurantBloc);
    }
    return *m_restaurantBloc;
}

// Owned by the locator, so nothing is made or loaded by this class.
QrOrderWatcher& RootStateHolders::qrOrders() {
    return m_locator.get<QrOrderWatcher>();
}

void RootStateHolders::reloadAppData(bool silent, QWidget* context) {
    // Tests the members rather than calling the getters, which would make and load holders that no
    // screen has read.
    if (m_productBloc) m_productBloc->add(LoadProducts{silent});
    if (m_shopBloc) m_shopBloc->add(LoadShopEvent{silent});
    // Not inside the frame being built: a screen that closes meanwhile gets no bill or stock load.
    QTimer::singleShot(0, &m_afterFrame, [this, silent, forScreen = context != nullptr, screen = QPointer(context)] {
        // A null QPointer alone cannot tell "no screen given" from "screen deleted", so forScreen
        // remembers which it was. Without a context the loads run; with a deleted one everything
        // below is skipped, the customers' look-up included.
        if (forScreen && !screen) return;
        // Checked when the timer fires, so a holder made since the call is reloaded too.
        if (m_orderBloc) m_orderBloc->add(LoadOrders{silent});
        if (m_inventoryBloc) m_inventoryBloc->add(LoadInventoryMovements{silent});
        if (m_restaurantBloc) m_restaurantBloc->add(LoadRestaurantFloor{});
        // Once built it follows every write, so this builds it at most once, between frames
        // after the start rather than at the first credit sale.
        m_locator.get<CustomerRepository>().prepareLookUps();
    });
}

}  // namespace morvane
