/*
 * Turns catalogue events into store calls and a sequence of list states, all within the call to
 * add. The event's type picks a handler, which calls a use case, and the ledger where stock is
 * involved, and builds each new state from m_state. emitState stores that state before it signals,
 * so a handler that needs the old list must copy it before its first emit. Add and update can
 * finish by sending LoadProducts through add again, which replaces the list with what the store
 * holds.
 */
#include "features/product/presentation/bloc/product_bloc.h"

#include <cmath>

#include "core/billing/qty_tolerance.h"
#include "features/inventory/domain/stock_movement_notes.h"

namespace morvane {

ProductBloc::ProductBloc(UseCases useCases, InventoryRepository& inventory, QObject* parent)
    : QObject(parent), m_useCases(useCases), m_inventory(inventory) {}

void ProductBloc::add(const ProductEvent& event) {
    std::visit(
        [this](const auto& e) {
            using Event = std::decay_t<decltype(e)>;
            // The last branch takes whatever type is left, which is DeleteProduct; a new event
            // type needs its own branch above it.
            if constexpr (std::is_same_v<Event, LoadProducts>)
                onLoad(e);
            else if constexpr (std::is_same_v<Event, AddProduct>)
                onAdd(e);
            else if constexpr (std::is_same_v<Event, UpdateProduct>)
                onUpdate(e);
            else
                onDelete(e);
        },
        event);
}

void ProductBloc::onLoad(const LoadProducts& event) {
    if (!event.silent) emitState(m_state.copyWith(ProductStatus::loading));
    std::expected<std::vector<Product>, Failure> products = m_useCases.getProducts.call();
    // A failed load passes no list, so copyWith keeps the products already shown beside the error.
    if (products)
        emitState(m_state.copyWith(ProductStatus::loaded, std::move(*products)));
    else
        emitState(m_state.copyWith(ProductStatus::error, std::nullopt, products.error().message));
}

void ProductBloc::onAdd(const AddProduct& event) {
    emitState(m_state.copyWith(ProductStatus::loading));
    // The opening stock enters through the ledger, so the product itself starts at 0.
    const double openingStock = event.product.stock;
    Product product = event.product;
    // Zero or negative stock posts no movement and stays on the product as given, so -2 is stored
    // as -2. An opening stock of 12 is stored as 0, and the ledger then moves it from 0 to 12.
    if (openingStock > 0) product.stock = 0;

    // The product must be stored before the movement that names its id. A refusal ends here, with
    // no movement and no reload.
    if (const std::expected<void, Failure> added = m_useCases.addProduct.call(product); !added) {
        emitState(m_state.copyWith(ProductStatus::error, std::nullopt, added.error().message));
        return;
    }
    std::optional<QString> stockFailure;
    if (openingStock > 0) {
        const std::expected<StockMovement, Failure> opening =
            m_inventory.createMovement({.productId = product.id,
                                        .type = StockMovementType::opening,
                                        .quantity = openingStock,
                                        .unitCost = product.purchasePrice,
                                        .supplier = product.supplierName,
                                        .note = movement_notes::kOpeningOnCreate.toString(),
                                        .batchNo = event.batchNo,
                                        .expiry = event.expiry,
                                        .manufactured = event.manufactured,
                                        .sellingPrice = product.price,
                                        .mrp = product.mrp});
        if (!opening) stockFailure = opening.error().message;
    }
    // The product stays saved; an opening stock the ledger refused is reported, not passed off
    // as a success, so the user knows the item stands at 0.
    if (stockFailure)
        emitState(m_state.copyWith(ProductStatus::error, std::nullopt, stockFailure));
    else
        emitState(m_state.copyWith(
            ProductStatus::success, std::nullopt,
            event.silent ? std::nullopt
                         : std::optional<QString>(QStringLiteral("Product added successfully"))));
    // The stored product now has the stock the ledger gave it, so the list is read again, also
    // after a refused opening stock.
    if (!event.silent) add(LoadProducts{false});
}

void ProductBloc::onUpdate(const UpdateProduct& event) {
    const Product& changed = event.product;
    std::optional<Product> listed;
    std::vector<Product> shown = m_state.products;
    for (Product& product : shown) {
        if (product.id != changed.id) continue;
        // The old entry has to be copied before the next line overwrites it; its stock is what the
        // typed figure is compared with.
        if (!listed) listed = product;
        product = changed;
    }
    emitState(m_state.copyWith(ProductStatus::loaded, shown));

    // A stock figure typed into the form is set through the ledger after the save.
    const bool stockChanged = listed && std::fabs(listed->stock - changed.stock) > kQtyTolerance;
    Product saved = changed;
    // The save keeps the old stock so that the ledger makes the change: for 10 to 7 the store
    // holds 10 until the adjustment sets 7, and still holds 10 if it is refused.
    if (stockChanged) saved.stock = listed->stock;

    std::optional<QString> failure;
    if (const std::expected<void, Failure> updated = m_useCases.updateProduct.call(saved); !updated) {
        failure = updated.error().message;
    } else if (stockChanged) {
        const std::expected<StockMovement, Failure> adjusted =
            m_inventory.createMovement({.productId = changed.id,
                                        .type = StockMovementType::adjustment,
                                        .quantity = 0,
                                        .newStock = changed.stock,
                                        .note = movement_notes::kStockSetOnItem.toString()});
        if (!adjusted) failure = adjusted.error().message;
    }
    if (failure) {
        emitState(m_state.copyWith(ProductStatus::error, shown, failure));
        // Nothing optimistic may stay on screen after a refusal.
        add(LoadProducts{false});
        return;
    }
    // This equals the state sent before the save, so emitState normally drops it and listeners
    // hear of one change.
    emitState(m_state.copyWith(ProductStatus::loaded, shown));
}

void ProductBloc::onDelete(const DeleteProduct& event) {
    // Copied before the emit below replaces m_state.products, as a refusal needs the full list
    // back.
    const std::vector<Product> previous = m_state.products;
    std::vector<Product> remaining;
    for (const Product& product : previous)
        if (product.id != event.productId) remaining.push_back(product);
    emitState(m_state.copyWith(ProductStatus::loaded, remaining));

    if (const std::expected<void, Failure> deleted = m_useCases.deleteProduct.call(event.productId); deleted)
        emitState(m_state.copyWith(ProductStatus::success, remaining,
                                   QStringLiteral("Product deleted successfully")));
    else
        emitState(m_state.copyWith(ProductStatus::error, previous, deleted.error().message));
}

void ProductBloc::emitState(ProductState state) {
    if (m_emitted && state == m_state) return;
    // The state is stored before the signal, so a listener that calls state() reads the new one.
    m_state = std::move(state);
    m_emitted = true;
    emit stateChanged();
}

}  // namespace morvane
