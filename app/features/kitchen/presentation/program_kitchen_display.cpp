/*
 * Wires the app's long-lived state objects to one KdsSnapshotHost and passes start and stop on to
 * it. The constructor does nearly all the work: it hands the host small callbacks that read
 * orders, floor, shop name and settings when called, plus one that subscribes to their changes.
 * State therefore flows by pull, with change signals as the prompt. Nothing is started on
 * construction; start() does that, and destruction ends with a stop.
 */
#include "features/kitchen/presentation/program_kitchen_display.h"

#include "core/app_services.h"
#include "core/audio/order_announce_voice.h"
#include "core/audio/qr_order_announce.h"
#include "core/audio/windows_order_announcer.h"
#include "core/data/stowbox_database.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "features/kitchen/data/kds_display.h"
#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/data/kds_status_store.h"
#include "features/kitchen/domain/kds_hub.h"
#include "features/kitchen/presentation/bloc/kds_actions.h"
#include "features/kitchen/presentation/bloc/kds_snapshot_host.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/qr_orders/data/qr_order_watcher.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

ProgramKitchenDisplay::ProgramKitchenDisplay(ServiceLocator& locator, AppServices& services,
                                             RootStateHolders& holders) {
    // The lambdas below capture these references by reference, which binds them to the objects
    // themselves and not to the constructor's locals. They stay valid after the constructor
    // returns for as long as the holders and services live.
    QrOrderWatcher& watcher = holders.qrOrders();
    RestaurantBloc& floor = holders.restaurantBloc();
    OrderBloc& bills = holders.orderBloc();
    ShopBloc& shop = holders.shopBloc();
    BusinessProfileSettings& business = services.businessProfile;
    // The floor source spells out its reference return type, because a plain lambda would deduce a
    // value and copy the whole restaurant state at each call.
    m_host = std::make_unique<KdsSnapshotHost>(
        KdsSnapshotHost::Sources{
            .bills = [&bills] { return bills.state().bills; },
            .qrOrders = [&watcher] { return watcher.orders(); },
            .floor = [&floor]() -> const RestaurantState& { return floor.state(); },
            .shopName = [&shop] {
                // get_if gives null in any state but ShopLoaded, so the name is an empty string
                // until a shop is loaded.
                const auto* loaded = std::get_if<ShopLoaded>(&shop.state());
                return loaded ? loaded->shop.name : QString();
            },
            .listen = [&floor, &bills, &shop, &watcher](std::function<void()> changed) {
                // One callback serves all four signals. These connects name no receiver, so Qt
                // drops them by itself only when the sender dies; the returned handles are the
                // means to cut them sooner.
                return QList<QMetaObject::Connection>{
                    QObject::connect(&floor, &RestaurantBloc::stateChanged, changed),
                    QObject::connect(&bills, &OrderBloc::stateChanged, changed),
                    QObject::connect(&shop, &ShopBloc::stateChanged, changed),
                    QObject::connect(&watcher, &QrOrderWatcher::ordersChanged, changed)};
            }},
        KdsSnapshotHost::Services{
            .hub = locator.get<KdsHub>(),
            .server = locator.get<KdsServer>(),
            .display = locator.get<KdsDisplay>(),
            .actions = holders.kdsActions(),
            .statuses = locator.get<KdsStatusStore>(),
            .clock = services.clock,
            .announce = [](QString phrase, bool hindi) {
                (void)WindowsOrderAnnouncer::instance().announce(std::move(phrase), hindi);
            },
            .announceOn = [] { return QrOrderAnnounce::instance().isOn(); },
            .hindi = [] { return OrderAnnounceVoice::instance().hindi(); },
            .settings = StowboxDatabase::settingsBox(),
            .clothing = [&business] { return business.type() == BusinessType::clothing; }});
}

// Stops the host while m_host still exists, since members are destroyed only after this body.
ProgramKitchenDisplay::~ProgramKitchenDisplay() { stop(); }

void ProgramKitchenDisplay::start() { m_host->start(); }

void ProgramKitchenDisplay::stop() {
    // May run twice, once from the owner and again from the destructor, and passes both calls on
    // to the host.
    if (m_host) m_host->stop();
}

}  // namespace morvane
