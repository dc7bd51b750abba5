// What the counter screens (the catalogue counter and the favourites page) stand on: the root
// state holders, the sale's helpers, the camera, and every hand-off they make, given by whoever
// registers their routes so that tests can record each one.
#pragma once

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/camera/barcode_camera.h"
#include "core/navigation/page_navigation.h"
#include "features/billing/domain/cart_item.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/billing/presentation/widgets/pos_product_tile.h"
#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

class BillingBloc;
class CounterAddFlow;
class HeldCartStore;
class InventoryBloc;
class ProductBloc;
class ShopBloc;
class StockLotStore;
class SyncPullPhase;
class TimerSource;
class Vibrator;
struct DesktopPosTerminalInputs;

// The shop's switches as a counter reads them, afresh on every build.
struct CounterSwitches {
    CounterStockRules stock{};
    bool hideOutOfStock = false;  // the business flag, effective only while stock is tracked
    bool clothing = false;        // the business type: "Alteration" is offered
};

struct CounterServices {
    BillingBloc& billing;  // everything here outlives the pages
    ProductBloc& products;
    InventoryBloc& inventory;
    ShopBloc& shop;
    CounterAddFlow& addFlow;
    HeldCartStore& held;
    const StockLotStore& lots;
    TimerSource& timers;
    Vibrator& vibrator;
    BarcodeCameraFactory camera;
    const SyncPullPhase* pullPhase = nullptr;  // none: no pull ever fills the catalogue
    std::function<CounterSwitches()> switches;
    std::function<CheckoutSwitches()> lineEditorSwitches;
    // The last-unit question while another counter is behind; true to go on.
    std::function<QCoro::Task<bool>(QWidget* context, QList<CartItem> cart)> confirmLastUnitSale;
    // Sends a bill saved here on WhatsApp where the shop has switched that on.
    std::function<void(QWidget* context, Bill bill, Shop shop)> autoSendOnWhatsApp;
    // The menu-photo invitation, as a slim banner or a full card, owned by `parent`; none where
    // the screen shows no invitation.
    std::function<QWidget*(bool banner, QWidget* parent)> menuPhotoHint;
    // The desktop terminal that a wide window shows in place of the catalogue counter.
    std::function<QWidget*(DesktopPosTerminalInputs inputs)> desktopTerminal;
    PageNavigation navigation;
    // The pill in the counter's bar while a sync runs, owned by `parent`; none: no pill.
    std::function<QWidget*(QWidget* parent)> syncingChip{};
    // The bills the last run left with receipts unprinted, owned by `parent`; none: not shown.
    std::function<QWidget*(QWidget* parent)> unprintedReceipts{};
};

}  // namespace morvane
