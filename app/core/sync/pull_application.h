// One pull merged into the local boxes and settings, section by section in a fixed order: the
// shop, products, bills, stock movements, the restaurant floor, parties, purchases, expenses and
// stock lots, recipe documents, shop categories, catalogue groups, the public menu link, the
// business profile and the language.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

#include "core/sync/product_pull.h"
#include "core/sync/sync_json.h"
#include "core/sync/sync_stores.h"

namespace morvane {

struct PullApplyOptions {
    bool forceShop = false;      // the server's shop wins whatever its stamp
    bool mergeProducts = false;  // pulled products fill missing fields from the stored ones
};

// Runs on the UI thread inside work that holds the sync service's running flag, yielding to the
// event loop within and between sections so screens stay responsive; each section writes its
// records in one batch after reading its whole list, and the pull phase says which section is
// being filled. One record of the wrong kind is dropped alone and logged, and so is a shop map or
// a settings document that cannot be read, so one bad record never stops every later pull. Box
// write errors end the application with the sections before them written; the caller fails the
// sync and the next pull brings the records again.
class PullApplication final {
public:
    // Everything outlives the object. Photos to fetch later are appended to `pendingImages`;
    // `scheduleSync` asks for a sync run (a local photo the server lacks).
    PullApplication(SyncStores stores, std::vector<PendingProductImage>& pendingImages,
                    std::function<void()> scheduleSync);

    QCoro::Task<> apply(SyncJson pull, PullApplyOptions options);

private:
    QCoro::Task<> applyProducts(const SyncJson& list, bool merge, ProductPullBatch& batch);

    SyncStores m_stores;
    std::vector<PendingProductImage>& m_pendingImages;
    std::function<void()> m_scheduleSync;
};

// One turn of the event loop.
QCoro::Task<> breathe();

}  // namespace morvane
