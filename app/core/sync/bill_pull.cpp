#include "core/sync/bill_pull.h"

#include <memory>
#include <vector>

#include "core/data/stowbox_database.h"
#include "core/sync/bill_picture_waits.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/picture_download.h"
#include "core/sync/pulled_batch.h"
#include "core/sync/sync_meta.h"
#include "core/utils/json_text.h"

namespace morvane {

void applyPulledBills(const SyncJson& list, SyncMeta& meta) {
    if (!list.is_array() || list.empty()) return;
    const QString entity = QStringLiteral("bill");
    BillBox bills = StowboxDatabase::billBox();

    PulledBatch<BillModel> batch(entity);
    std::vector<BillPictureWaits::Wait> pictureWaits;
    forEachPulled(list, entity, "created_at_ms", meta.nowMs(), [&](const QString& id, const SyncJson& element, std::int64_t incoming) {
        const stowbox::Key key(id.toStdString());
        const std::shared_ptr<BillModel> stored = bills.get(key);
        // A bill deleted here or by the server keeps its stamp: an older copy never brings it back.
        if (incoming < meta.updatedAt(entity, id, stored ? stored->createdAtMs : 0) ||
            meta.holdsUnsentChange(entity, id))
            return;
        if (isDeletionMark(element)) {
            // At once, and remembered, as the server's: no push sends its tombstone back.
            batch.remove(id, incoming);
            if (stored) bills.deleteKey(key);
            meta.markBillDeleted(id, incoming, ChangeOrigin::server);
            return;
        }
        BillModel pulled = billFromJson(element, stored.get());
        takeProductPictures(pulled);
        if (std::vector<QString> awaited = productsAwaitedBy(pulled); !awaited.empty())
            pictureWaits.push_back({id, std::move(awaited)});
        batch.take(id, std::move(pulled), incoming);
        // After the bill was taken: a version that cannot be read leaves it without one.
        const auto version = element.find("version");
        if (version != element.end() && version->is_number())
            meta.setDocVersion(entity, id, jsonInteger(*version).value_or(0));
    });
    batch.write(bills, meta);
    BillPictureWaits(StowboxDatabase::billPictureWaitsBox()).add(pictureWaits);
}

}  // namespace morvane
