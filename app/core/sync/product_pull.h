// Merging pulled products into the catalogue: who wins by stamp, deletions, the loosely typed
// fields, the photo (restored, queued for download or pushed again) and the stock figure, which
// keeps this device's movements that the server has not seen yet.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/sync/sync_json.h"
#include "features/inventory/domain/pulled_stock.h"
#include "features/product/data/product_model.h"

namespace morvane {

class SyncMeta;

// A product photo to fetch after the pull, from the address the server gave.
struct PendingProductImage {
    QString id;
    QString url;
    std::int64_t imageVersion = 0;

    friend bool operator==(const PendingProductImage&, const PendingProductImage&) = default;
};

// What one products section collects; the caller writes it in one batch.
struct ProductPullBatch {
    std::map<QString, ProductModel> models;
    std::map<QString, std::int64_t> stamps;
    QSet<QString> appliedIds;
    QStringList restoredPaths;
};

// One per pull: the local movements are indexed by product once, at the first product that needs
// them, instead of walking the whole ledger for each product.
class ProductPull final {
public:
    // `pendingImages` and `meta` outlive this object; `scheduleSync` asks for a sync run.
    ProductPull(SyncMeta& meta, std::vector<PendingProductImage>& pendingImages, std::function<void()> scheduleSync);

    // Applies one pulled record into the batch. An older record than the local stamp is skipped
    // (an equal stamp takes the server copy); a deletion removes the product at once. Throws
    // SyncTypeError for a wrong kind under "updated_at_ms", "version", "image_version" or the
    // picture keys; the caller drops the record.
    void applyOne(const SyncJson& record, bool merge, ProductPullBatch& batch);

    // The product the record makes: with `merge` a missing or unreadable field keeps the stored
    // product's value; without it, the defaults. None for a record without an id. Restores or
    // queues the photo; stores nothing else.
    std::optional<ProductModel> upsertFromSync(const SyncJson& record, bool merge, QStringList& restoredPaths);

    // The stock to keep for a product when the server says `pulled`.
    double stockFromPull(const QString& productId, double pulled);

private:
    std::optional<QString> settlePicture(const SyncJson& record, const QString& id,
                                         const std::shared_ptr<ProductModel>& stored, QStringList& restoredPaths);
    const QList<StockMoveSnap>& movesOf(const QString& productId);

    SyncMeta& m_meta;
    std::vector<PendingProductImage>& m_pendingImages;
    std::function<void()> m_scheduleSync;
    std::map<QString, QList<StockMoveSnap>> m_moves;  // by product id, each read once
};

}  // namespace morvane
