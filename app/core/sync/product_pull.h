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
#include <memory>
#include <optional>
#include <vector>

#include "core/sync/change_stamp.h"
#include "core/sync/sync_json.h"
#include "features/inventory/domain/pulled_stock.h"
#include "features/product/data/product_model.h"

namespace morvane {

class SyncMeta;
class SyncQueue;
struct StockMovementModel;

// A product photo to fetch after the pull, from the address the server gave.
struct PendingProductImage {
    QString id;
    QString url;
    std::int64_t imageVersion = 0;

    friend bool operator==(const PendingProductImage&, const PendingProductImage&) = default;
};

// A stored movement as the stock reconciliation sees it, by its change stamp (`stamp`, none when
// it was never stamped: its creation time then stands for it).
StockMoveSnap stockMoveSnapOf(const StockMovementModel& movement, const std::optional<ChangeStamp>& stamp);

// What one products section collects; the caller writes it in one batch.
struct ProductPullBatch {
    std::map<QString, ProductModel> models;
    std::map<QString, std::int64_t> stamps;
    QSet<QString> appliedIds;
    QStringList restoredPaths;
};

// One per pull. A product's stock is reconciled from what the movements' index keeps of it, the
// sum of all its movements' changes, and the few movements that can be changed since the last
// push: those made since its month, and those the sync queue holds open (changed here since,
// made before). Without a queue, or while the index is being made, from every movement of the
// product, each product's read once.
class ProductPull final {
public:
    // `pendingImages`, `meta` and `queue` outlive this object; `scheduleSync` asks for a sync run.
    ProductPull(SyncMeta& meta, std::vector<PendingProductImage>& pendingImages, std::function<void()> scheduleSync,
                const SyncQueue* queue = nullptr);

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
    // From the index's kept sum and the movements changed since the last push; none when the
    // index cannot say (no queue, or a making under way).
    std::optional<PulledStockSums> keptSumsOf(const QString& productId, std::int64_t lastPushMs);
    // The movements that may be changed here since the last push at `lastPushMs`, by product, read
    // once a pull: those stamped here after it, and those never stamped made after it.
    const std::multimap<QString, std::shared_ptr<StockMovementModel>>& changedSincePush(std::int64_t lastPushMs);
    const QList<StockMoveSnap>& movesOf(const QString& productId);
    StockMoveSnap snapOf(const StockMovementModel& movement) const;

    SyncMeta& m_meta;
    std::vector<PendingProductImage>& m_pendingImages;
    std::function<void()> m_scheduleSync;
    const SyncQueue* m_queue;
    std::optional<std::multimap<QString, std::shared_ptr<StockMovementModel>>> m_changedSincePush;
    std::map<QString, QList<StockMoveSnap>> m_moves;  // by product id, each read once
};

}  // namespace morvane
