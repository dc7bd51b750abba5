/*
 * Surrounds a stock test shop with what its screens ask for and ties the process-wide toast to the
 * fake timers for the shop's lifetime. Products go in through the repository and are then reloaded
 * into the product state holder. The permissions and navigation handed out are callbacks into this
 * object's own fields, so a test can change the denied rights at any time, but the shop must
 * outlive whatever holds them.
 */
#include "tests/support/stock_screen_shop.h"

#include <QCoreApplication>

#include "core/widgets/app_toast.h"

namespace morvane::test {

StockScreenShop::StockScreenShop()
    : m_productRepository(stock.boxes().products, stock.syncMeta(), [] {},
                          [](const QString&, const QString&, const QString&, const ActivityDetails&) {}) {
    AppToast::setTimerSource(&timers);
    // The toast is shared by the whole process, so one left by an earlier test is cleared here.
    AppToast::dismiss();
}

StockScreenShop::~StockScreenShop() {
    // Dismissed while the fake timers are still its source; the source is dropped next because it
    // dies with this object.
    AppToast::dismiss();
    AppToast::setTimerSource(nullptr);
    // Objects given to deleteLater() would otherwise wait for an event loop; they go now, while
    // the members still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void StockScreenShop::storeProduct(const Product& product) {
    if (!m_productRepository.addProduct(product)) throw std::runtime_error("the test product was not stored");
    products.add(LoadProducts{true});
}

StockPermissions StockScreenShop::permissions() {
    return {
        .can = [this](AppPermission permission) { return !denied.contains(permission); },
        .deniedMessage = [](AppPermission permission) {
            return QStringLiteral("Your role cannot access ") + appPermissionLabel(permission) + QLatin1Char('.');
        },
    };
}

PageNavigation StockScreenShop::navigation() {
    return {
        .go = [this](const QString& location) { visited << location; },
        .canPop = [this] { return pushedDepth > 0; },
        .pop = [this] {
            // The depth is not checked here: a caller asks canPop first.
            --pushedDepth;
            visited << QStringLiteral("pop");
            if (!closers.isEmpty()) {
                // Taken off the list before it runs, so a callback that navigates again finds the
                // closed page already gone.
                const std::function<void()> closed = closers.takeLast();
                if (closed) closed();
            }
        },
        .push = [this](const QString& location, const std::any& extra, std::function<void()> onClosed) {
            ++pushedDepth;
            visited << QStringLiteral("push ") + location;
            lastExtra = extra;
            closers << std::move(onClosed);
        },
    };
}

std::optional<ToastData> StockScreenShop::lastToast() const {
    return AppToast::data().value();
}

}  // namespace morvane::test
