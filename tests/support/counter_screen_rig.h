// What a counter screen (the catalogue counter, the favourites page) stands on in a test: the
// checkout rig's sale engine, shop and fake time, the product and stock state holders over the
// same boxes, the real add flow and held carts, a fake camera and vibrator, and every hand-off the
// screen makes recorded (navigation, the last-unit question, WhatsApp sends, the desktop terminal).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "features/billing/data/held_cart_store.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/presentation/add_flow/product_modifier_overlay.h"
#include "features/billing/presentation/counter/counter_services.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal_inputs.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/product/data/product_repository_impl.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "tests/support/checkout_screen_rig.h"
#include "tests/support/fake_barcode_camera.h"

namespace morvane::test {

class CounterScreenRig final {
public:
    CounterScreenRig();
    ~CounterScreenRig();
    CounterScreenRig(const CounterScreenRig&) = delete;
    CounterScreenRig& operator=(const CounterScreenRig&) = delete;

    CounterServices services();
    // Stored with its stock and price, then the catalogue reloaded; `change` edits it first.
    Product stock(const QString& id, double stock, double price, const QString& name = {},
                  const std::function<void(Product&)>& change = {});
    // Runs pending events and the screen's pauses (`ms` of fake time), until the sale is idle.
    void settle(int ms = 500);
    QString toast() const;

    CheckoutScreenRig checkout;  // the sale engine, the shop, fake timers and toasts
    CounterSwitches switches{};
    BusinessType businessType = BusinessType::grocery;
    FakeCameras cameras;
    FakeVibrator vibrator;
    bool lastUnitAnswer = true;
    int lastUnitQuestions = 0;
    QList<Bill> whatsAppSends;
    QStringList visited;  // "push <location>", "pop"
    QList<std::function<void()>> closers;  // of the pushed pages
    std::optional<DesktopPosTerminalInputs> terminalInputs;
    int terminalsMade = 0;

private:
    ProductRepositoryImpl m_productRepository;
    GetProductsUseCase m_get{m_productRepository};
    AddProductUseCase m_add{m_productRepository};
    UpdateProductUseCase m_update{m_productRepository};
    DeleteProductUseCase m_delete{m_productRepository};
    OverlayModifierSheet m_modifiers;

public:
    InventoryBloc inventory;
    ProductBloc products;
    HeldCartStore held;
    CounterAddFlow addFlow;
};

}  // namespace morvane::test
