// What a checkout screen stands on in a test: the sale engine over real stores, a stored shop
// behind its state holder, customers in memory, the counter's keys, fake time for the screen's
// pauses and toasts, and every hand-off the screen makes (previews, approvals, navigation)
// recorded with a scripted answer.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "core/billing/pos_shortcut_keys.h"
#include "core/widgets/pos_toast_style.h"
#include "features/billing/presentation/pages/checkout_page.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/shop/data/shop_repository_impl.h"
#include "features/shop/domain/usecases/get_shop_use_case.h"
#include "features/shop/domain/usecases/update_shop_use_case.h"
#include "features/shop/presentation/bloc/shop_bloc.h"
#include "tests/support/fake_customer_repository.h"
#include "tests/support/fake_timer_source.h"
#include "tests/support/sale_test_shop.h"

namespace morvane::test {

class CheckoutScreenRig final {
public:
    CheckoutScreenRig();
    ~CheckoutScreenRig();

    // A new screen over the rig, in a window of this size, shown.
    std::unique_ptr<CheckoutPage> open(QSize size = {1440, 900});
    // A product named `name`, stored and put in the cart.
    Product addToCart(const QString& id, double price, double quantity = 1, const QString& name = {});
    // Runs the screen's pauses (the customer look-up, the split settlement) and pending events.
    void settle(int ms = 1000);
    // The toast asked for last, or none.
    static std::optional<ToastData> toast();

    SaleTestShop sale;
    FakeTimerSource timers;
    FakeCustomerRepository customers;
    PosShortcutKeys keys;
    StockLotStore lots;
    ShopRepositoryImpl shopStore;
    GetShopUseCase getShop{shopStore};
    UpdateShopUseCase updateShop{shopStore};
    ShopBloc shopBloc{getShop, updateShop};
    CheckoutSwitches switches{};

    bool tableSession = false;
    int tableFlushes = 0;
    bool waiterMayNotBill = false;
    bool pinAnswer = true;
    int pinRequests = 0;
    bool lastUnitAnswer = true;
    int lastUnitQuestions = 0;
    bool autoPrint = false;
    int reloads = 0;
    QList<Product> savedToItems;
    struct Preview {
        Bill bill;
        bool dineIn;
        bool autoPrint;
    };
    QList<Preview> previews;
    QList<QString> wentTo;
    int pops = 0;
    int tableReturns = 0;

private:
    FakeTimerSource m_toastTime;
};

}  // namespace morvane::test
