#include "core/sync/bill_pull.h"

#include <memory>

#include "core/data/stowbox_database.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/pulled_batch.h"
#include "core/sync/sync_meta.h"

namespace morvane {

void applyPulledBills(const SyncJson& list, SyncMeta& meta) {
    if (!list.is_array() || list.empty()) return;
    const QString entity = QStringLiteral("bill");
    stowbox::Box<BillModel> bills = StowboxDatabase::billBox();

    PulledBatch<BillModel> batch(entity);
    for (const SyncJson& element : list) {
        if (!element.is_object()) continue;
        const QString id = pulledId(element);
        if (id.isEmpty()) continue;
        try {
            requireStampKey(entity, id);
            const std::int64_t incoming = incomingStamp(element);
            const stowbox::Key key(id.toStdString());
            const std::shared_ptr<BillModel> stored = bills.get(key);
            if (stored && incoming < meta.updatedAt(entity, id, stored->createdAtMs)) continue;
            if (isDeletionMark(element)) {
                // At once, and remembered: the tombstone goes out with the next push.
                batch.remove(id, incoming);
                if (stored) bills.deleteKey(key);
                meta.markBillDeleted(id, incoming);
                continue;
            }
            batch.take(id, billFromJson(element, stored.get()), incoming);
        } catch (const std::invalid_argument& error) {
            logDroppedRecord(entity, id, error);
            continue;
        }
        // After the bill was taken: a version that cannot be read leaves it without one.
        try {
            meta.setDocVersion(entity, id, pulledInteger(element, "version"));
        } catch (const SyncTypeError&) {
        }
    }
    batch.write(bills, meta);
}

}  // namespace morvane
