/*
 * Keeps the state of the sale in progress and changes it only in answer to events. Each event
 * enters through add, which sends it to a handler; the handler works on a copy of the state and
 * passes the result to emitState, which signals real changes only. Refusals go through fail or
 * travel as the error of an ordinary state. Adding and changing quantities share the stock
 * helpers, which combine the stored product, its batches and the quantities of a bill being
 * edited. While a save runs, events that touch the lines are turned away before any handler sees
 * them.
 */
#include "features/billing/presentation/bloc/billing_bloc.h"

#include <QUuid>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/billing/qty_tolerance.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "features/billing/domain/cart_merge.h"
#include "features/billing/domain/counter_availability.h"
#include "features/inventory/data/stock_lot_store.h"
#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/inventory/domain/stock_refusal_texts.h"
#include "features/product/domain/usecases/get_product_by_barcode_use_case.h"

namespace morvane {

namespace {

// A price sent with an added product counts only above this amount; 0 or 0.00005 is taken as no
// price, and the batch or the product decides.
constexpr double kOverrideAbove = 1e-4;

// Gathers the call operators of several lambdas into one object, so std::visit picks the handler
// by event type. As there is no catch-all, an event type without a handler stops the build instead
// of being ignored at run time.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

// The counter's refusals and warnings are made in the screens' language here, where their
// numbers are known, each with the kind a screen shows it by.
SaleError nearExpiryWarning(const Product& product, const StockLot& lot) {
    if (!lot.expiry) return {t("%1 is near expiry").arg(product.name), SaleErrorKind::nearExpiry};
    // Day and month are padded to two digits, so 5 March 2026 reads 05/03/2026.
    const QDate date = lot.expiry->date();
    const QString day = QStringLiteral("%1/%2/%3")
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.year());
    // Both values go into one arg call, which fills the places in a single pass; with chained
    // calls, a "%2" inside a product name would be replaced too.
    return {t("%1 is near expiry (%2)").arg(product.name, day), SaleErrorKind::nearExpiry};
}

SaleError onlyLeft(double stock, const QString& name) { return {onlyLeftText(stock, name), SaleErrorKind::lowStock}; }

SaleError onlyLeftWithCart(double stock, const QString& name, double inCart) {
    return {t("Only %1 left for %2 (already %3 in cart)").arg(shortestNumberText(stock), name, shortestNumberText(inCart)),
            SaleErrorKind::lowStock};
}

SaleError outOfStock(const QString& name) { return {outOfStockText(name), SaleErrorKind::outOfStock}; }

}  // namespace

// Callers may supply their own maker of bill ids. Without one, a UUID without braces is used, so
// newBillId can be called afterwards without a check.
BillingBloc::BillingBloc(Services services, QObject* parent) : QObject(parent), m_services(std::move(services)) {
    if (!m_services.newBillId)
        m_services.newBillId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); };
}

// Pricing is read from the switches at each call, so totals can change with the settings even
// though the state has not. Nothing signals such a change from here.
BillTotals BillingBloc::totals() const { return m_state.totals(m_services.switches().pricing); }

std::optional<QString> BillingBloc::editingBillId() const {
    if (!m_state.editingBill) return std::nullopt;
    return m_state.editingBill->id;
}

// The new state is stored before the signal goes out, so a slot that reads the bloc sees the new
// values. An equal state is dropped silently, which is why fail needs an extra step.
void BillingBloc::emitState(BillingState state) {
    if (state == m_state) return;
    m_state = std::move(state);
    emit stateChanged();
}

void BillingBloc::fail(const SaleError& error) {
    // A refusal in the very words of one still standing is a refusal of its own: the standing one
    // is taken away first, so that every screen sees this one come.
    if (m_state.error == error.text && m_state.errorKind == error.kind) emitState(m_state.copyWith({.clearError = true}));
    emitState(m_state.copyWith({.error = error}));
}

namespace {

// The events that change the cart's lines, which a bill is made of.
bool changesTheLines(const BillingEvent& event) {
    // An event type that edits lines has to be listed here, or it would get past the wait in add
    // while a bill is being saved.
    return std::holds_alternative<ScanBarcodeEvent>(event) || std::holds_alternative<AddProductToCartEvent>(event) ||
           std::holds_alternative<RemoveProductFromCartEvent>(event) ||
           std::holds_alternative<UpdateQuantityEvent>(event) || std::holds_alternative<SetLineDiscountEvent>(event) ||
           std::holds_alternative<SetLinePriceEvent>(event) || std::holds_alternative<SetLineSerialEvent>(event) ||
           std::holds_alternative<SetLineLotEvent>(event) || std::holds_alternative<UpdateCartItemNoteEvent>(event);
}

}  // namespace

void BillingBloc::add(const BillingEvent& event) {
    // A save bills the lines as they stood when it began, and a quick print ends in a new, empty
    // sale: a line scanned or changed meanwhile would be shown in the cart but never billed, and
    // then cleared with it. The cart's lines wait until the bill is saved.
    if (m_saving && changesTheLines(event)) {
        // The event is dropped, not queued; it must be sent again after the save.
        fail(t("The bill is being saved. Add or change items once it is saved."));
        return;
    }
    std::visit(
        Overloaded{
            [this](const ScanBarcodeEvent& e) { onScanBarcode(e); },
            [this](const AddProductToCartEvent& e) { onAddProduct(e); },
            [this](const RemoveProductFromCartEvent& e) { onRemove(e); },
            [this](const UpdateQuantityEvent& e) { onUpdateQuantity(e); },
            [this](const SetLineDiscountEvent& e) {
                // The percentage is kept within 0 to 100: 120 becomes 100 and -5 becomes 0.
                onLineChange(e.id, [&](const CartItem& line) {
                    return line.copyWith({.discountPercent = std::clamp(e.discountPercent, 0.0, 100.0)});
                });
            },
            [this](const SetLinePriceEvent& e) {
                // Three outcomes: no price removes the override, a negative price changes nothing
                // because the empty result stops onLineChange, and zero or more becomes the
                // override. Zero is a valid price here.
                onLineChange(e.id, [&](const CartItem& line) -> std::optional<CartItem> {
                    if (!e.price) return line.copyWith({.clearPriceOverride = true});
                    if (*e.price < 0) return std::nullopt;
                    return line.copyWith({.priceOverride = *e.price});
                });
            },
            [this](const SetLineSerialEvent& e) {
                onLineChange(e.id, [&](const CartItem& line) {
                    return line.copyWith({.serialNumber = e.serialNumber.trimmed()});
                });
            },
            [this](const SetLineLotEvent& e) {
                // The batch's price and the clearing flag are exact opposites. A selling price of
                // 95 sets both the override and lotPrice to 95; without one the override is
                // cleared and lotPrice is 0, so the price of an earlier batch does not stay on the
                // line.
                onLineChange(e.id, [&](const CartItem& line) {
                    return line.copyWith({.priceOverride = e.sellingPrice,
                                          .lotId = e.lotId,
                                          .batchNo = e.batchNo,
                                          .expiryMs = e.expiryMs,
                                          .lotMrp = e.mrp,
                                          .lotPrice = e.sellingPrice.value_or(0),
                                          .clearPriceOverride = !e.sellingPrice.has_value()});
                });
            },
            [this](const UpdateCartItemNoteEvent& e) {
                // The false leaves a standing error in place, so writing a note does not wipe a
                // message from the screen.
                onLineChange(
                    e.id, [&](const CartItem& line) { return line.copyWith({.note = e.note}); }, false);
            },
            [this](const SetDiscountEvent& e) {
                emitState(m_state.copyWith({.discountType = e.discountType, .discountValue = e.value}));
            },
            [this](const SetServiceChargeEvent& e) {
                // A percentage wins over a flat charge, so the two never apply together: 5 percent
                // with a flat 20 stores 5 and 0, while 0 percent stores the flat 20.
                emitState(m_state.copyWith(
                    {.serviceChargePercent = e.percent, .serviceChargeFlat = e.percent > 0 ? 0 : e.flat}));
            },
            [this](const SetGstPercentEvent& e) { emitState(m_state.copyWith({.gstPercent = e.percent})); },
            [this](const SetInterstateEvent& e) { emitState(m_state.copyWith({.isInterstate = e.isInterstate})); },
            [this](const SetCustomerGstinEvent& e) {
                emitState(m_state.copyWith({.customerGstin = e.gstin.trimmed().toUpper()}));
            },
            [this](const SetSettlementEvent& e) {
                // Negative amounts become zero first, and the payment method is derived from the
                // corrected figures, so the method and the stored amounts agree.
                const double cash = std::max(e.cash, 0.0), card = std::max(e.card, 0.0);
                const double upi = std::max(e.upi, 0.0), due = std::max(e.due, 0.0);
                emitState(m_state.copyWith({.paymentMethod = Bill::deriveMethod(cash, card, upi, due),
                                            .cashAmount = cash,
                                            .cardAmount = card,
                                            .upiAmount = upi,
                                            .dueAmount = due}));
            },
            [this](const SetCustomerEvent& e) {
                // An empty name falls back to the walk-in customer, while the mobile number is
                // stored as it came.
                emitState(m_state.copyWith(
                    {.customerName = e.name.isEmpty() ? kWalkInCustomer : e.name, .customerMobile = e.mobile}));
            },
            [this](const SetBillContextEvent& e) {
                emitState(m_state.copyWith({.tableLabel = e.tableLabel.trimmed(), .orderNote = e.orderNote.trimmed()}));
            },
            [this](const ClearCartEvent&) { emitState(BillingState{}); },
            [this](const LoadBillForEditEvent& e) { onLoadBillForEdit(e); },
            [this](const ClearBillingFeedbackEvent&) {
                // Takes away only the outcome of the last action; the cart, the customer and an
                // open edit stay. ClearCartEvent, in contrast, replaces the whole state with a
                // default one and so ends an edit as well.
                emitState(m_state.copyWith({.isPrinting = false,
                                            .printSuccess = false,
                                            .billCompleted = false,
                                            .isQuickPrinting = false,
                                            .clearError = true,
                                            .clearPrintMessage = true,
                                            .clearLastBill = true}));
            },
            [this](const CompleteBillEvent& e) { onCompleteBill(e); },
            [this](const PrintReceiptEvent& e) { onPrintReceipt(e); },
            [this](const QuickPrintEvent& e) { onQuickPrint(e); },
        },
        event);
}

// The catalogue's present figure wins over the one a cart line or event carries, which may be old.
// The fallback serves products that are not stored.
double BillingBloc::liveStock(const QString& productId, double fallback) const {
    const std::optional<Product> stored = m_services.storedProduct(productId);
    return stored ? stored->stock : fallback;
}

// With batches on, a product that has lots counts only its unexpired quantity; one without lots
// keeps its plain stock figure. The credit of an edited bill is added either way: 10 in stock, 6
// of them unexpired and 2 on the edited bill give 8.
double BillingBloc::availableStock(const QString& productId, double fallback) const {
    double stock = liveStock(productId, fallback);
    if (m_services.switches().batches && !m_services.lots.lotsFor(productId).isEmpty())
        stock = m_services.lots.unexpiredQty(productId);
    return stock + editStockCredit(productId);
}

double BillingBloc::editStockCredit(const QString& productId) const {
    // The save puts back only the stock of a bill that is not voided; a voided bill's stock is
    // already on the shelf and must not count twice.
    const std::optional<Bill>& edited = m_state.editingBill;
    if (!edited || edited->isVoided) return 0;
    // Summed over all lines, since one product can stand on several: lines of 2 and 1 give a
    // credit of 3.
    double credit = 0;
    for (const BillLineItem& line : edited->items)
        if (line.productId == productId) credit += line.quantity;
    return credit;
}

// Returns a copy whose stock is what this sale may sell, edit credit included, and not the bare
// figure on the shelf.
Product BillingBloc::withLiveStock(const Product& product) const {
    Product live = product;
    live.stock = availableStock(product.id, product.stock);
    return live;
}

// With an empty exceptLineId every line of the product counts. A quantity change leaves out its
// own line, because the new quantity replaces the old one and must not be added to it.
double BillingBloc::qtyInCart(const QString& productId, const QString& exceptLineId) const {
    double quantity = 0;
    for (const CartItem& line : m_state.cartItems)
        if (line.product.id == productId && (exceptLineId.isEmpty() || line.lineId != exceptLineId))
            quantity += line.quantity;
    return quantity;
}

// Sales are held to the stock only when stock is tracked and overselling is not allowed.
bool BillingBloc::blockOversell() const { return m_services.tracksStock() && !m_services.allowOversell(); }

// Custom items and products sold from a recipe are not limited by a stock figure of their own, so
// the oversell checks pass over them.
bool BillingBloc::checksStockOf(const Product& product) const {
    return !isCustomItemId(product.id) && !sellsFromRecipe(&m_services.recipes, product.id);
}

// Two full passes, so an exact line id further down wins over a product id match higher up. A
// product id finds only the first of its lines.
std::optional<qsizetype> BillingBloc::indexOfLine(const QString& id) const {
    const QList<CartItem>& cart = m_state.cartItems;
    for (qsizetype i = 0; i < cart.size(); ++i)
        if (cart[i].lineId == id) return i;
    for (qsizetype i = 0; i < cart.size(); ++i)
        if (cart[i].product.id == id) return i;
    return std::nullopt;
}

// A found product takes the same path as a tapped one, so stock checks, batch choice and merging
// apply equally to scans.
void BillingBloc::onScanBarcode(const ScanBarcodeEvent& event) {
    const std::expected<Product, Failure> found = m_services.barcodeLookup.call(event.code);
    if (!found) {
        fail(t("Product not found: %1").arg(event.code));
        return;
    }
    onAddProduct({.product = *found, .quantity = 1});
}

// Works in a fixed order: stock, batch, price, merge, then the check of the total quantity. The
// new cart is built aside and emitted only at the very end, so a refusal on the way leaves the
// lines as they were.
void BillingBloc::onAddProduct(const AddProductToCartEvent& event) {
    const Product product = withLiveStock(event.product);
    const double stock = product.stock;
    // A missing, zero or negative quantity becomes one step of the product's unit, and the result
    // is rounded as that unit requires.
    const double quantity =
        Qty::round(product.unit, event.quantity > kQtyTolerance ? event.quantity : Qty::step(product.unit));
    const bool stocked = checksStockOf(product) && !event.beyondStock;

    // Written as a negation so that a stock that is not a number is refused along with zero and
    // negative ones.
    if (blockOversell() && stocked && !(stock > 0)) {
        emitState(m_state.copyWith({.error = outOfStock(product.name), .billCompleted = false}));
        return;
    }

    // Any one of the three details means the caller has already chosen a batch, so none is picked
    // automatically.
    const bool namesLot = !event.lotId.isEmpty() || !event.batchNo.isEmpty() || event.expiryMs > 0;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs());
    std::optional<StockLot> picked;
    if (!namesLot && m_services.switches().batches) {
        QList<StockLot> lots = m_services.lots.lotsFor(product.id);
        // Empty and expired batches go first, so the front of the sorted list can be sold from.
        // The sort puts first the batch that is to leave first, and being stable it keeps the
        // store's order for equals.
        lots.removeIf([&](const StockLot& lot) { return !(lot.qty > kQtyTolerance) || lot.isExpired(now); });
        std::stable_sort(lots.begin(), lots.end(),
                         [](const StockLot& a, const StockLot& b) { return StockLot::compareFefo(a, b) < 0; });
        if (!lots.isEmpty()) picked = lots.front();
    }

    // The near-expiry message is a warning and not a refusal: it sits in the error of the same
    // state that carries the added line.
    BillingState working = m_state.copyWith({.billCompleted = false, .clearError = true});
    if (picked && picked->isNearExpiry(now)) working = working.copyWith({.error = nearExpiryWarning(product, *picked)});

    // The item's price is the price, unless the batch sold from has a price of its own.
    std::optional<double> priceOverride;
    std::optional<double> lotPrice;
    // A price in the event comes first, then the picked batch's own price; with neither, the
    // override stays empty and the product's price applies. lotPrice is filled only when the batch
    // decided the price, and is recorded as 0 otherwise.
    if (event.priceOverride && *event.priceOverride > kOverrideAbove)
        priceOverride = event.priceOverride;
    else if (picked)
        priceOverride = lotPrice = picked->ownSellingPrice();

    CartAddition addition{.product = product,
                          .quantity = quantity,
                          .note = event.note.trimmed(),
                          .priceOverride = priceOverride,
                          .discountPercent = event.discountPercent,
                          .serialNumber = event.serialNumber};
    if (namesLot) {
        addition.lotId = event.lotId;
        addition.batchNo = event.batchNo;
        addition.expiryMs = event.expiryMs;
        addition.lotMrp = event.lotMrp;
    } else if (picked) {
        // A batch without an expiry is recorded with 0, and one without its own MRP takes the
        // product's.
        addition.lotId = picked->id;
        addition.batchNo = picked->batchNo;
        addition.expiryMs = picked->expiry ? picked->expiry->toMSecsSinceEpoch() : 0;
        addition.lotMrp = picked->ownMrp().value_or(product.mrp);
        addition.lotPrice = lotPrice.value_or(0);
    }

    // Batch, note, price override and product all go into the key, so the same product at another
    // price or from another batch gets a line of its own.
    const QString key = CartItem::mergeKeyFor(addition.lotId, event.note, priceOverride, product.id);
    const auto merged = std::find_if(working.cartItems.begin(), working.cartItems.end(),
                                     [&](const CartItem& line) { return line.mergeKey() == key; });
    if (blockOversell() && stocked) {
        // A new line is checked against all lines of the product together: with 5 in stock and 4
        // in the cart, adding 2 makes 6 and is refused.
        if (merged == working.cartItems.end() && qtyInCart(product.id) + quantity > stock) {
            fail(onlyLeft(stock, product.name));
            return;
        }
        if (merged != working.cartItems.end() && quantity + merged->quantity > stock) {
            fail(onlyLeftWithCart(stock, product.name, merged->quantity));
            return;
        }
    }
    working.cartItems = mergeIntoCart(working.cartItems, addition);
    emitState(std::move(working));
}

void BillingBloc::onRemove(const RemoveProductFromCartEvent& event) {
    QList<CartItem> cart = m_state.cartItems;
    // A line id removes that line, but a product id removes every line of the product, unlike
    // indexOfLine, which stops at the first.
    cart.removeIf([&](const CartItem& line) { return line.lineId == event.id || line.product.id == event.id; });
    emitState(m_state.copyWith({.cartItems = cart, .clearError = true}));
}

void BillingBloc::onUpdateQuantity(const UpdateQuantityEvent& event) {
    // Zero or less means removal, so a quantity stepped down to nothing does not leave an empty
    // line.
    if (!(event.quantity > 0)) {
        onRemove({event.id});
        return;
    }
    const std::optional<qsizetype> index = indexOfLine(event.id);
    if (!index) return;
    const CartItem& line = m_state.cartItems[*index];
    const Product product = withLiveStock(line.product);
    // Lowering a quantity is allowed even when stock is short: with 2 left, a line of 5 may still
    // go down to 3. The tolerance keeps rounding noise from passing as a decrease.
    const bool decrease = event.quantity + kQtyTolerance < line.quantity;
    if (!decrease && checksStockOf(product) && blockOversell()) {
        if (!(product.stock > 0)) {
            fail(outOfStock(product.name));
            return;
        }
        // The other lines plus the wanted quantity must fit: with 5 in stock and 2 on another
        // line, asking for 4 makes 6 and is refused.
        if (qtyInCart(product.id, line.lineId) + event.quantity > product.stock) {
            fail(onlyLeft(product.stock, product.name));
            return;
        }
    }
    QList<CartItem> cart = m_state.cartItems;
    // The line also takes the product with its refreshed stock, so the cart shows the figure the
    // check has just used.
    cart[*index] = line.copyWith({.product = product, .quantity = event.quantity});
    emitState(m_state.copyWith({.cartItems = cart, .clearError = true}));
}

// The shared path for changes to a single line that leave its quantity alone, which is why no
// stock is checked here. An unknown id or an empty result from `change` ends without a signal and
// leaves even a standing error in place.
void BillingBloc::onLineChange(const QString& id,
                               const std::function<std::optional<CartItem>(const CartItem&)>& change,
                               bool clearError) {
    const std::optional<qsizetype> index = indexOfLine(id);
    if (!index) return;
    const std::optional<CartItem> changed = change(m_state.cartItems[*index]);
    if (!changed) return;
    QList<CartItem> cart = m_state.cartItems;
    cart[*index] = *changed;
    emitState(m_state.copyWith({.cartItems = cart, .clearError = clearError}));
}

void BillingBloc::onLoadBillForEdit(const LoadBillForEditEvent& event) {
    const Bill& bill = event.bill;
    // The refusal comes before anything is built, so the sale in progress stays as it is.
    if (const std::optional<QString> refusal = editRefusal(bill)) {
        fail(*refusal);
        return;
    }
    QList<CartItem> cart;
    for (const BillLineItem& line : bill.items) {
        // The catalogue's product is the base, for fields a bill line does not carry; one no
        // longer stored is rebuilt from the line alone. The line's own values are then laid over
        // it, and an empty barcode, HSN code, unit or image does not erase the catalogue's.
        const std::optional<Product> catalogue = m_services.storedProduct(line.productId);
        Product product = catalogue.value_or(Product{.id = line.productId,
                                                     .name = line.name,
                                                     .barcode = line.barcode,
                                                     .price = line.price,
                                                     .stock = line.quantity,
                                                     .imagePath = line.imagePath,
                                                     .hsnCode = line.hsnCode,
                                                     .gstRate = line.gstRate});
        product.name = line.name;
        if (!line.barcode.isEmpty()) product.barcode = line.barcode;
        // Kept before the line's price overwrites it, since the comparison further down needs the
        // catalogue's price.
        const double cataloguePrice = product.price;
        product.price = line.price;
        if (!line.hsnCode.isEmpty()) product.hsnCode = line.hsnCode;
        // The rate the line was charged at, 0 included: an item sold exempt stays exempt, and
        // one changed in the catalogue since is charged on this bill as it was.
        product.gstRate = line.gstRate;
        if (line.imagePath) product.imagePath = line.imagePath;
        if (!line.unit.trimmed().isEmpty()) product.unit = line.unit;
        // The quantity on the bill counts as available again: 3 on the shelf and 2 on the line
        // give 5.
        product.stock = liveStock(line.productId, line.quantity) + line.quantity;

        CartItem item = CartItem::fromProduct(product, line.note, line.quantity);
        std::optional<double> priceOverride;
        // Only a real difference from the catalogue becomes an override: sold at 90 and now listed
        // at 100, the line keeps 90 as its override. A product no longer stored has nothing to
        // differ from and gets none.
        if (catalogue && std::abs(line.price - cataloguePrice) > kMoneyEpsilon) priceOverride = line.price;
        item = item.copyWith({.discountPercent = line.discountPercent,
                              .serialNumber = line.serialNumber,
                              .lotId = QString(),
                              .batchNo = line.batchNo,
                              .expiryMs = line.expiryMs,
                              .lotMrp = line.mrp});
        // Assigned directly, so an empty value also replaces whatever override the item held.
        item.priceOverride = priceOverride;
        cart.append(item);
    }
    // Starts from a default state, so no error, note or flag of the previous sale gets into the
    // edit.
    BillingState loaded;
    loaded.cartItems = cart;
    loaded.discountType = bill.discountType;
    loaded.discountValue = bill.discountValue;
    loaded.gstPercent = editFlatGstPercent(bill);
    loaded.isInterstate = bill.isInterstate;
    loaded.customerGstin = bill.customerGstin;
    loaded.paymentMethod = bill.paymentMethod;
    loaded.cashAmount = bill.cashAmount;
    loaded.cardAmount = bill.cardAmount;
    loaded.upiAmount = bill.upiAmount;
    loaded.dueAmount = bill.dueAmount;
    loaded.customerName = bill.customerName;
    loaded.customerMobile = bill.customerMobile;
    // The stored bill marks the sale as an edit: editingBillId answers from it, and
    // editStockCredit takes its quantities from it.
    loaded.editingBill = bill;
    // The charge returns as a flat amount however it was worked out: 5 percent of 400, billed as
    // 20, comes back as a flat 20.
    loaded.serviceChargeFlat = bill.serviceChargeAmount;
    // Everything is emitted at once, so no screen sees a half-loaded bill.
    emitState(std::move(loaded));
}

}  // namespace morvane
