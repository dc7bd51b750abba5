/*
 * Takes a pulled list in two passes. The first walks the records, gathers replacements and
 * deletions into one batch and sets aside copies of the movements that must also move stock. The
 * second, run once the batch is written, sums the deltas of those copies per product and stores
 * the products together. Whether a movement is new is judged against the box as it stood before
 * the batch.
 */
#include "core/sync/stock_movement_pull.h"

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/billing/qty_tolerance.h"
#include "core/data/stowbox_database.h"
#include "core/sync/pulled_batch.h"
#include "core/sync/sync_meta.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/inventory/domain/pulled_stock.h"
#include "features/product/data/product_model.h"

namespace morvane {

namespace {


// The snake_case key is tried first, then the camelCase one. Text fields take a value of any kind,
// while text in a number field throws SyncTypeError.
StockMovementModel movementFrom(const SyncJson& map, const QString& id, std::int64_t stamp) {
    StockMovementModel m;
    m.id = id;
    m.productId = pulledAnyText(map, "product_id", "productId");
    m.productName = pulledAnyText(map, "product_name", "productName");
    m.type = pulledAnyText(map, "type");
    if (m.type.isEmpty()) m.type = QStringLiteral("stockIn");
    m.quantity = pulledNumber(map, "quantity");
    m.previousStock = pulledNumber(map, "previous_stock", "previousStock");
    m.newStock = pulledNumber(map, "new_stock", "newStock");
    m.unitCost = pulledNumber(map, "unit_cost", "unitCost");
    m.supplier = pulledAnyText(map, "supplier");
    m.referenceNo = pulledAnyText(map, "reference_no", "referenceNo");
    m.note = pulledAnyText(map, "note");
    m.billId = pulledAnyText(map, "bill_id", "billId");
    m.supplierRefund = pulledNumber(map, "supplier_refund", "supplierRefund");
    // A later pull hands createdAt to meta.updatedAt, so a record without a creation time carries
    // its stamp rather than 0.
    m.createdAt = pulledInteger(map, "created_at_ms", "createdAtMs", stamp);
    return m;
}

}  // namespace

void applyPulledMovements(const SyncJson& list, const QSet<QString>& knownProducts,
                          const QSet<QString>& appliedProducts, SyncMeta& meta) {
    if (!list.is_array() || list.empty()) return;
    const QString entity = QStringLiteral("stock");
    MovementBox movements = StowboxDatabase::stockMovementBox();
    stowbox::Box<ProductModel> products = StowboxDatabase::productBox();

    PulledBatch<StockMovementModel> batch(entity);
    std::vector<StockMovementModel> moveStock;
    // The box is not written until the loop ends, so a second copy of an id in one list still
    // finds nothing stored; this set keeps it from moving stock twice.
    QSet<QString> queued;
    forEachPulled(list, entity, "created_at_ms", meta.nowMs(), [&](const QString& id, const SyncJson& element, std::int64_t incoming) {
        const std::shared_ptr<StockMovementModel> stored = movements.get(stowbox::Key(id.toStdString()));
        // An equal stamp passes: the same movement pulled again is rewritten, but being stored
        // already it moves no stock.
        if (stored && incoming < meta.updatedAt(entity, id, stored->createdAt)) return;
        if (isDeletionMark(element)) {
            batch.remove(id, incoming);
            return;
        }
        // A throw here comes before anything is queued or taken, so a bad record leaves nothing
        // behind.
        StockMovementModel movement = movementFrom(element, id, incoming);
        if (!stored && knownProducts.contains(movement.productId) && !queued.contains(id)) {
            bool moves = !appliedProducts.contains(movement.productId);
            if (!moves) {
                // The product came in this pull too: its figure holds the movement unless it
                // still shows the stock from before it.
                const std::shared_ptr<ProductModel> product = products.get(stowbox::Key(movement.productId.toStdString()));
                // For a movement from 20 to 15, a figure of 20 still needs the delta. For one from
                // 15 to 10, a figure of 10 already holds it and stays.
                moves = product && std::abs(product->stock - movement.previousStock) <= kQtyTolerance &&
                        std::abs(product->stock - movement.newStock) > kQtyTolerance;
            }
            if (moves) {
                queued.insert(id);
                moveStock.push_back(movement);
            }
        }
        batch.take(id, std::move(movement), incoming);
    });
    if (batch.empty()) return;
    // If this throws, no product has been changed yet.
    batch.write(movements, meta);

    // Every product is read once and written once, whatever number of movements it takes.
    std::map<QString, std::shared_ptr<ProductModel>> moved;
    for (const StockMovementModel& movement : moveStock) {
        auto found = moved.find(movement.productId);
        if (found == moved.end()) {
            const std::shared_ptr<ProductModel> stored = products.get(stowbox::Key(movement.productId.toStdString()));
            if (!stored) continue;
            // Deltas are added to a copy, so the object the box handed out stays as it was until
            // putAll.
            found = moved.emplace(movement.productId, std::make_shared<ProductModel>(*stored)).first;
        }
        const double delta =
            signedStockDelta(movement.type, movement.newStock, movement.previousStock, movement.quantity);
        if (std::abs(delta) >= kQtyTolerance) found->second->stock += delta;
    }
    stowbox::Box<ProductModel>::Entries changed;
    for (auto& [id, product] : moved) changed.emplace_back(stowbox::Key(id.toStdString()), std::move(product));
    if (!changed.empty()) products.putAll(std::move(changed));
}

}  // namespace morvane
