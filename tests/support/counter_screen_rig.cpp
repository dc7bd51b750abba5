/*
 * Builds a counter screen's services on top of the checkout rig, so both share one sale engine,
 * shop and fake clock. services() bundles references to the rig's members with callbacks that
 * record what the screen asks for, stock() fills the catalogue, and settle() lets pauses and sales
 * finish. A screen made from these services must not outlive the rig.
 */
#include "tests/support/counter_screen_rig.h"

#include <QCoreApplication>
#include <QLabel>

#include <stdexcept>

#include "core/widgets/app_toast.h"

namespace morvane::test {

// Members are built in the order the header declares them: the checkout rig comes first because
// later members borrow its boxes, and the use cases exist before `products` takes them.
// blockOversell gives true only when stock is tracked and overselling is not allowed.
CounterScreenRig::CounterScreenRig()
    : m_productRepository(checkout.sale.stock().boxes().products, checkout.sale.stock().syncMeta(), [] {},
                          [](const QString&, const QString&, const QString&, const ActivityDetails&) {}),
      inventory(checkout.sale.stock().repository()),
      products({m_get, m_add, m_update, m_delete}, checkout.sale.stock().repository()),
      held(checkout.sale.stock().boxes().settings, checkout.sale.stock().clock),
      addFlow({.billing = checkout.sale.bloc(),
               .modifierSheet = m_modifiers,
               .catalogue = [this] { return products.state().products; },
               .businessType = [this] { return businessType; },
               .blockOversell = [this] { return switches.stock.tracksStock && !switches.stock.allowOversell; },
               .modifiersOn = [] { return false; }}) {
    checkout.sale.stock().tracksStock = false;
    products.add(LoadProducts{true});
}

CounterScreenRig::~CounterScreenRig() {
    // Objects waiting on deleteLater() go now, while the rig's members they may still refer to are
    // alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CounterServices CounterScreenRig::services() {
    return {
        .billing = checkout.sale.bloc(),
        .products = products,
        .inventory = inventory,
        .shop = checkout.shopBloc,
        .addFlow = addFlow,
        .held = held,
        .lots = checkout.lots,
        .timers = checkout.timers,
        .vibrator = vibrator,
        .camera = cameras.factory(),
        .pullPhase = nullptr,
        .switches =
            [this] {
                // The engine follows the same switches as the screen.
                checkout.sale.stock().tracksStock = switches.stock.tracksStock;
                // The engine's flags are copied when this callback runs: a test that sets
                // tracksStock to true leaves the engine on its old value until the screen next
                // asks for its switches.
                checkout.sale.orders().allowOversell = switches.stock.allowOversell;
                return switches;
            },
        .lineEditorSwitches = [this] { return checkout.switches; },
        .confirmLastUnitSale = [this](QWidget*, QList<CartItem>) -> QCoro::Task<bool> {
            ++lastUnitQuestions;
            co_return lastUnitAnswer;
        },
        .autoSendOnWhatsApp = [this](QWidget*, Bill bill, Shop) { whatsAppSends.append(bill); },
        .menuPhotoHint =
            [](bool banner, QWidget* parent) -> QWidget* {
                auto* hint = new QLabel(QStringLiteral("One snap. Whole menu."), parent);
                hint->setObjectName(banner ? QStringLiteral("menuPhotoBanner") : QStringLiteral("menuPhotoCard"));
                return hint;
            },
        .desktopTerminal =
            [this](DesktopPosTerminalInputs inputs) -> QWidget* {
                ++terminalsMade;
                terminalInputs = inputs;
                auto* terminal = new QLabel(QStringLiteral("desktop terminal"));
                terminal->setObjectName(QStringLiteral("fakeDesktopTerminal"));
                return terminal;
            },
        .navigation = {.go = [this](const QString& location) { visited << QStringLiteral("go ") + location; },
                       .canPop = [] { return true; },
                       .pop = [this] { visited << QStringLiteral("pop"); },
                       .push = [this](const QString& location, std::any, std::function<void()> onClosed) {
                           // No page opens; the test runs the kept callback to play its closing.
                           // After a "go" and then a "push", the push is visited[1] but its
                           // callback is closers[0].
                           visited << QStringLiteral("push ") + location;
                           closers << std::move(onClosed);
                       }},
    };
}

Product CounterScreenRig::stock(const QString& id, double stock, double price, const QString& name,
                                const std::function<void(Product&)>& change) {
    // Saved twice: stored() makes the product, then the second save carries the name and `change`,
    // which runs last and so can override the name. The reload must follow both.
    Product product = checkout.sale.stored(id, stock, price);
    if (!name.isEmpty()) product.name = name;
    if (change) change(product);
    checkout.sale.stock().store(product);
    products.add(LoadProducts{true});
    return product;
}

void CounterScreenRig::settle(int ms) {
    checkout.settle(ms);
}

QString CounterScreenRig::toast() const {
    const std::optional<ToastData> shown = CheckoutScreenRig::toast();
    return shown ? shown->message : QString();
}

}  // namespace morvane::test
