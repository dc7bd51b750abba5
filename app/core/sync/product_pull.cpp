#include "core/sync/product_pull.h"

#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "core/data/stowbox_database.h"
#include "core/sync/change_stamp.h"
#include "core/sync/sync_media_helper.h"
#include "core/sync/sync_meta.h"
#include "core/utils/json_text.h"
#include "core/utils/number_text.h"
#include "features/inventory/data/stock_movement_model.h"

namespace morvane {

namespace {

// The field readers of a pulled product never fail: a value they cannot read gives `fallback`,
// which in a merge is the stored product's own value.
QString text(const SyncJson& map, const char* key, const char* camel, const QString& fallback) {
    const SyncJson* value = pulledValue(map, key, camel);
    return value ? jsonValueText(*value) : fallback;
}

double real(const SyncJson& map, const char* key, const char* camel, double fallback) {
    const SyncJson* value = pulledValue(map, key, camel);
    if (!value) return fallback;
    if (value->is_number()) return value->get<double>();
    if (value->is_string())
        return parseFiniteNumber(QString::fromStdString(value->get<std::string>())).value_or(fallback);
    return fallback;
}

std::int64_t integer(const SyncJson& map, const char* key, const char* camel, std::int64_t fallback) {
    const SyncJson* value = pulledValue(map, key, camel);
    if (!value) return fallback;
    if (value->is_number()) return jsonInteger(*value).value_or(fallback);
    if (value->is_string()) {
        bool ok = false;
        const qlonglong whole = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? whole : fallback;
    }
    return fallback;
}

bool flag(const SyncJson& map, const char* key, const char* camel, bool fallback) {
    const SyncJson* value = pulledValue(map, key, camel);
    if (!value) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    if (*value == SyncJson(1) || *value == SyncJson("1") || *value == SyncJson("true")) return true;
    if (*value == SyncJson(0) || *value == SyncJson("0") || *value == SyncJson("false")) return false;
    return fallback;
}

ProductModel productFrom(const SyncJson& map, const QString& id, const std::optional<QString>& imagePath,
                         const Product* local) {
    const Product defaults;
    const Product& base = local ? *local : defaults;
    Product p;
    p.id = id;
    p.name = text(map, "name", nullptr, base.name);
    p.barcode = text(map, "barcode", nullptr, base.barcode);
    p.barcodeType = text(map, "barcode_type", "barcodeType", base.barcodeType);
    p.price = real(map, "price", nullptr, base.price);
    p.stock = real(map, "stock", nullptr, 0);  // reconciled by the caller, never the stored figure
    p.imagePath = imagePath;
    p.category = text(map, "category", nullptr, base.category);
    p.hsnCode = text(map, "hsn_code", "hsnCode", base.hsnCode);
    p.gstRate = real(map, "gst_rate", "gstRate", base.gstRate);
    p.reorderLevel = integer(map, "reorder_level", "reorderLevel", base.reorderLevel);
    p.isFavourite = flag(map, "is_favourite", "isFavourite", base.isFavourite);
    p.shortCode = text(map, "short_code", "shortCode", base.shortCode);
    p.modifiersJson = text(map, "modifiers_json", "modifiersJson", base.modifiersJson);
    p.sku = text(map, "sku", nullptr, base.sku);
    p.purchasePrice = real(map, "purchase_price", "purchasePrice", base.purchasePrice);
    p.mrp = real(map, "mrp", nullptr, base.mrp);
    p.unit = text(map, "unit", nullptr, base.unit);
    p.purchaseUnit = text(map, "purchase_unit", "purchaseUnit", base.purchaseUnit);
    p.unitsPerPurchase = real(map, "units_per_purchase", "unitsPerPurchase", base.unitsPerPurchase);
    p.recipeJson = text(map, "recipe_json", "recipeJson", base.recipeJson);
    p.minStock = integer(map, "min_stock", "minStock", base.minStock);
    p.supplierName = text(map, "supplier_name", "supplierName", base.supplierName);
    p.itemDiscountPercent = real(map, "item_discount_percent", "itemDiscountPercent", base.itemDiscountPercent);
    p.isActive = flag(map, "is_active", "isActive", base.isActive);
    p.brand = text(map, "brand", nullptr, base.brand);
    p.attributesJson = text(map, "attributes_json", "attributesJson", base.attributesJson);
    p.notes = text(map, "notes", nullptr, base.notes);
    p.extraBarcodesJson = text(map, "extra_barcodes_json", "extraBarcodesJson", base.extraBarcodesJson);
    return ProductModel::fromEntity(p);
}

}  // namespace

ProductPull::ProductPull(SyncMeta& meta, std::vector<PendingProductImage>& pendingImages,
                         std::function<void()> scheduleSync, const SyncQueue* queue)
    : m_meta(meta), m_pendingImages(pendingImages), m_scheduleSync(std::move(scheduleSync)), m_queue(queue) {}

void ProductPull::applyOne(const SyncJson& record, bool merge, ProductPullBatch& batch) {
    const QString id = pulledId(record);
    if (id.isEmpty()) return;
    const QString entity = QStringLiteral("product");
    if (!SyncMeta::stampKeyFits(entity, id)) throw std::invalid_argument("the product id is too long to be kept");
    // A deletion too, as every pulled stamp: one from a clock years ahead would keep the product away.
    const std::int64_t incoming = trustedPeerStamp(pulledInteger(record, "updated_at_ms"), m_meta.nowMs());
    if (incoming < m_meta.updatedAt(entity, id) || m_meta.holdsUnsentChange(entity, id)) return;

    if (isDeletionMark(record)) {
        batch.models.erase(id);
        batch.stamps.erase(id);
        batch.appliedIds.remove(id);
        StowboxDatabase::productBox().deleteKey(stowbox::Key(id.toStdString()));
        m_meta.stampFromServer(entity, id, incoming);
        return;
    }
    const std::int64_t version = pulledInteger(record, "version");
    std::optional<ProductModel> model = upsertFromSync(record, merge, batch.restoredPaths);
    if (!model) return;
    batch.models.insert_or_assign(id, std::move(*model));
    batch.stamps[id] = incoming;
    batch.appliedIds.insert(id);
    m_meta.setDocVersion(entity, id, version);
}

std::optional<ProductModel> ProductPull::upsertFromSync(const SyncJson& record, bool merge,
                                                        QStringList& restoredPaths) {
    const QString id = pulledId(record);
    if (id.isEmpty()) return std::nullopt;
    const std::shared_ptr<ProductModel> stored = StowboxDatabase::productBox().get(stowbox::Key(id.toStdString()));
    const std::optional<QString> imagePath = settlePicture(record, id, stored, restoredPaths);
    ProductModel model = productFrom(record, id, imagePath, merge && stored ? stored.get() : nullptr);
    model.stock = stockFromPull(id, model.stock);
    return model;
}

std::optional<QString> ProductPull::settlePicture(const SyncJson& record, const QString& id,
                                                  const std::shared_ptr<ProductModel>& stored,
                                                  QStringList& restoredPaths) {
    std::optional<QString> path = stored ? stored->imagePath : std::nullopt;
    const std::int64_t serverVersion = pulledInteger(record, "image_version");
    const std::int64_t localVersion = m_meta.imageVersion(id);
    const bool localOk = SyncMediaHelper::localImageOk(path);
    const QString data = pulledText(record, "image_b64", "imageB64");
    const std::optional<QString> ext =
        pulledValue(record, "image_ext", "imageExt") ? std::optional(pulledText(record, "image_ext", "imageExt"))
                                                      : std::nullopt;
    if (serverVersion >= 1 && serverVersion == localVersion && localOk) return path;

    if (!data.trimmed().isEmpty()) {
        const std::optional<QString> restored = SyncMediaHelper::restoreFile(data, ext, id, PictureFolder::productImages);
        if (restored && !restored->isEmpty()) {
            path = restored;
            restoredPaths.append(*restored);
        }
        if (serverVersion > 0) m_meta.setImageVersion(id, serverVersion);
        return path;
    }
    const QString url = text(record, "image_url", "imageUrl", {}).trimmed();
    if (!url.isEmpty()) {
        if (serverVersion != localVersion || !localOk) m_pendingImages.push_back({id, url, serverVersion});
    } else if (localOk && (localVersion >= serverVersion || localVersion < 1)) {
        // The server has no picture of a product that has one here: send it again.
        m_meta.touchProduct(id);
        if (m_scheduleSync) m_scheduleSync();
    }
    return path;
}

double ProductPull::stockFromPull(const QString& productId, double pulled) {
    if (productId.isEmpty()) return pulled;
    const std::shared_ptr<ProductModel> stored =
        StowboxDatabase::productBox().get(stowbox::Key(productId.toStdString()));
    const std::optional<double> local = stored ? std::optional(stored->stock) : std::nullopt;
    const std::int64_t lastPush = m_meta.lastPushMs();
    if (const std::optional<PulledStockSums> sums = keptSumsOf(productId, lastPush))
        return reconcilePulledStock(local, *sums, pulled);
    return reconcilePulledStock(local, movesOf(productId), lastPush, pulled);
}

std::optional<PulledStockSums> ProductPull::keptSumsOf(const QString& productId, std::int64_t lastPushMs) {
    // A device that never pushed has every movement pending: the product's own are read instead.
    if (!m_queue || lastPushMs < 1) return std::nullopt;
    // None while the movements' index is being made.
    const std::optional<double> total = StowboxDatabase::stockMovementBox().stockChangeSumOf(productId);
    if (!total) return std::nullopt;
    QList<StockMoveSnap> moves;
    const auto [first, last] = changedSincePush(lastPushMs).equal_range(productId);
    for (auto changed = first; changed != last; ++changed) moves.append(snapOf(*changed->second));
    return PulledStockSums{.total = *total, .pending = sumsOf(moves, lastPushMs).pending};
}

const std::multimap<QString, std::shared_ptr<StockMovementModel>>& ProductPull::changedSincePush(std::int64_t lastPushMs) {
    if (m_changedSincePush) return *m_changedSincePush;
    // What is pending is what changed here after the push: a movement stamped here after it, or one
    // never stamped, whose stamp is its creation time, made after it. Those are read, once for every
    // product of the pull, and no product's month of movements.
    m_changedSincePush.emplace();
    MovementBox movements = StowboxDatabase::stockMovementBox();
    const QString entity = QStringLiteral("stock");
    std::set<QString> taken;
    const auto take = [&](std::shared_ptr<StockMovementModel> movement) {
        if (movement && taken.insert(movement->id).second)
            m_changedSincePush->emplace(movement->productId, std::move(movement));
    };
    for (const QString& id : m_meta.stampedForPush(entity, lastPushMs))
        take(movements.get(stowbox::Key(id.toStdString())));
    for (std::shared_ptr<StockMovementModel>& movement :
         movements.between(lastPushMs + 1, std::numeric_limits<std::int64_t>::max()))
        if (!m_meta.changeStamp(entity, movement->id)) take(std::move(movement));
    return *m_changedSincePush;
}

const QList<StockMoveSnap>& ProductPull::movesOf(const QString& productId) {
    // Read once per product a pull reconciles, from the product's own movements.
    auto found = m_moves.find(productId);
    if (found == m_moves.end()) {
        QList<StockMoveSnap> moves;
        for (const std::shared_ptr<StockMovementModel>& movement :
             StowboxDatabase::stockMovementBox().ofProduct(productId))
            moves.append(snapOf(*movement));
        found = m_moves.emplace(productId, std::move(moves)).first;
    }
    return found->second;
}

StockMoveSnap stockMoveSnapOf(const StockMovementModel& movement, const std::optional<ChangeStamp>& stamp) {
    return {.kind = movement.type,
            .quantity = movement.quantity,
            .previousStock = movement.previousStock,
            .newStock = movement.newStock,
            .timeMs = stamp ? stamp->atMs : movement.createdAt,
            .changedHere = !stamp || stamp->origin == ChangeOrigin::here};
}

StockMoveSnap ProductPull::snapOf(const StockMovementModel& movement) const {
    return stockMoveSnapOf(movement, m_meta.changeStamp(QStringLiteral("stock"), movement.id));
}

}  // namespace morvane
