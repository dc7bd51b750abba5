/*
 * Builds the list of product objects for one push in two passes. The first runs without a wait and
 * picks the products whose change stamp counts as after `since`, giving a stamp to those that had
 * none. The second turns each pick into JSON and waits for its photo to be encoded, so other work
 * can run between products. Deletions are appended last, after every wait is over.
 */
#include "core/sync/product_push.h"

#include <memory>
#include <optional>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/sync/push_tombstones.h"
#include "core/sync/sync_media_helper.h"
#include "core/sync/sync_meta.h"
#include "features/product/data/product_model.h"

namespace morvane {

namespace {

SyncJson productObject(const Product& p, const SyncMeta& meta) {
    const QString photo = p.imagePath.value_or(QString()).trimmed();
    SyncJson object{{"id", p.id.toStdString()},
                    {"name", p.name.toStdString()},
                    {"barcode", p.barcode.toStdString()},
                    {"barcode_type", p.barcodeType.toStdString()},
                    {"price", p.price},
                    {"stock", p.stock}};
    // A path left after trimming wins over the cleared mark. With neither a path nor the mark,
    // both keys are absent, so the object does not claim that the photo was removed.
    if (!photo.isEmpty())
        object["imagePath"] = photo.toStdString();
    else if (meta.imageCleared(p.id))
        object["image_cleared"] = true;
    object["category"] = p.category.toStdString();
    object["hsn_code"] = p.hsnCode.toStdString();
    object["gst_rate"] = p.gstRate;
    object["reorder_level"] = p.reorderLevel;
    object["is_favourite"] = p.isFavourite;
    object["short_code"] = p.shortCode.toStdString();
    object["modifiers_json"] = p.modifiersJson.toStdString();
    object["sku"] = p.sku.toStdString();
    object["purchase_price"] = p.purchasePrice;
    object["mrp"] = p.mrp;
    object["unit"] = p.unit.toStdString();
    object["purchase_unit"] = p.purchaseUnit.toStdString();
    object["units_per_purchase"] = p.unitsPerPurchase;
    object["recipe_json"] = p.recipeJson.toStdString();
    object["min_stock"] = p.minStock;
    object["supplier_name"] = p.supplierName.toStdString();
    object["item_discount_percent"] = p.itemDiscountPercent;
    object["is_active"] = p.isActive;
    object["brand"] = p.brand.toStdString();
    object["attributes_json"] = p.attributesJson.toStdString();
    object["notes"] = p.notes.toStdString();
    object["extra_barcodes_json"] = p.extraBarcodesJson.toStdString();
    object["base_version"] = meta.docVersion(QStringLiteral("product"), p.id);
    return object;
}

}  // namespace

// `meta` is held by reference across the waits, so the caller must keep it alive until the task
// has finished.
QCoro::Task<SyncJson> productsPayload(std::int64_t since, std::int64_t cut, SyncMeta& meta) {
    const QString entity = QStringLiteral("product");
    // Taken before the first wait: the box may change while photos are encoded.
    std::vector<std::pair<std::shared_ptr<ProductModel>, std::int64_t>> chosen;
    OrderedStamps stamps = meta.stampsInIdOrder(entity);
    for (const std::shared_ptr<ProductModel>& product : StowboxDatabase::productBox().values()) {
        if (!product) continue;
        std::optional<ChangeStamp> stamp = stamps.find(product->id);
        if (!stamp) {
            // The local stamp and the stored one both get the cut: the test below reads the local
            // one, and later pushes find the stored one.
            stamp = ChangeStamp{.atMs = cut};
            meta.touchProduct(product->id, {.atMs = cut, .enqueue = false});
        }
        if (!SyncMeta::pushedAfter(*stamp, since)) continue;
        // The shared pointer keeps the model alive through the waits even if the box drops it, and
        // the stamp is held by value, so `updated_at_ms` is the one chosen here.
        chosen.emplace_back(product, stamp->atMs);
    }

    SyncJson list = SyncJson::array();
    for (const auto& [product, stamp] : chosen) {
        SyncJson object = productObject(*product, meta);
        const std::optional<QString> photo = product->imagePath;
        const std::optional<EncodedPicture> encoded = co_await SyncMediaHelper::encodeFile(photo);
        // A missing or unreadable photo does not hold the product back: the object then goes
        // without the two image fields.
        if (encoded) {
            object["image_b64"] = encoded->data.toStdString();
            object["image_ext"] = encoded->ext.toStdString();
        }
        object["updated_at_ms"] = stamp;
        list.push_back(std::move(object));
    }
    appendTombstones(list, meta, entity, since, StowboxDatabase::productBox());
    co_return list;
}

}  // namespace morvane
