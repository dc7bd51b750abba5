/*
 * Sets up and drives a checkout page over real stores. The constructor stores a shop and waits for
 * its load, open() hands the page callbacks that count, record or answer from the rig's fields,
 * and settle() moves the fake clock and lets a sale finish. Those callbacks point into the rig, so
 * a page must go before the rig does.
 */
#include "tests/support/checkout_screen_rig.h"

#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "features/shop/data/shop_model.h"

namespace morvane::test {

CheckoutScreenRig::CheckoutScreenRig()
    : keys(sale.stock().boxes().settings),
      lots(sale.stock().boxes().lots, sale.stock().clock),
      shopStore(sale.orders().shopBox(), sale.stock().syncMeta(), [] {}) {
    // Toasts get a fake clock of their own, so the time settle() adds to `timers` does not reach
    // them.
    AppToast::setTimerSource(&m_toastTime);
    sale.orders().shopBox().put(stowbox::Key(ShopRepositoryImpl::kShopKey),
                                std::make_shared<ShopModel>(ShopModel::fromEntity(Shop{
                                    .name = QStringLiteral("Sharma Kirana"),
                                    .addressLine1 = QStringLiteral("Shop 4, FC Road"),
                                    .upiId = QStringLiteral("sharma@okaxis"),
                                    .gstNumber = QStringLiteral("27AAPFU0939F1ZV"),
                                })));
    shopBloc.add(LoadShopEvent{false});
    // The load may end on a later turn of the event loop; waiting here lets open() start with the
    // shop in place. A timeout marks the test failed but does not stop it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return std::holds_alternative<ShopLoaded>(shopBloc.state()); }));
}

CheckoutScreenRig::~CheckoutScreenRig() {
    // Done while the fake source is still set and alive: m_toastTime goes with the rig, so
    // AppToast must not be left pointing at it.
    AppToast::dismiss();
    AppToast::setTimerSource(nullptr);
}

std::unique_ptr<CheckoutPage> CheckoutScreenRig::open(QSize size) {
    auto page = std::make_unique<CheckoutPage>(CheckoutServices{
        .billing = sale.bloc(),
        .shop = shopBloc,
        .customers = customers,
        .keys = keys,
        .lots = lots,
        .timers = timers,
        .switches = [this] { return switches; },
        .tableSessionActive = [this] { return tableSession; },
        .flushTableSave = [this]() -> QCoro::Task<> {
            ++tableFlushes;
            co_return;
        },
        .waiterMayNotBill = [this] { return waiterMayNotBill; },
        .requireManagerPin = [this](QWidget*, QString) -> QCoro::Task<bool> {
            ++pinRequests;
            co_return pinAnswer;
        },
        .confirmLastUnitSale = [this](QWidget*, QList<CartItem>) -> QCoro::Task<bool> {
            ++lastUnitQuestions;
            co_return lastUnitAnswer;
        },
        .autoPrint = [this] { return autoPrint; },
        .autoWhatsApp = [] { return false; },
        .reloadAfterSale = [this] { ++reloads; },
        .saveToItems = [this](const Product& product) { savedToItems.append(product); },
        .showTakeawayPreview = [this](const Bill& bill, bool print, bool) { previews.append({bill, false, print}); },
        .showDineInPreview = [this](const Bill& bill, bool print, bool) { previews.append({bill, true, print}); },
        .returnToTables = [this] { ++tableReturns; },
        .navigation = {.go = [this](const QString& location) { wentTo.append(location); },
                       .canPop = [] { return true; },
                       .pop = [this] { ++pops; },
                       .push = {}},
    });
    page->resize(size);
    page->show();
    QCoreApplication::processEvents();
    return page;
}

Product CheckoutScreenRig::addToCart(const QString& id, double price, double quantity, const QString& name) {
    Product product = sale.stored(id, 100, price);
    if (!name.isEmpty()) {
        // stored() has already saved the product under its first name, so the renamed one is saved
        // again; otherwise the box and the cart would hold different names.
        product.name = name;
        sale.stock().store(product);
    }
    sale.add(product, quantity);
    return product;
}

void CheckoutScreenRig::settle(int ms) {
    // Events run first so that a pause they start is already waiting when the clock moves; the
    // later rounds deliver what the timers and the finished sale posted.
    QCoreApplication::processEvents();
    timers.advance(ms);
    QCoreApplication::processEvents();
    sale.waitUntilIdle();
    QCoreApplication::processEvents();
}

std::optional<ToastData> CheckoutScreenRig::toast() {
    return AppToast::data().value();
}

}  // namespace morvane::test
