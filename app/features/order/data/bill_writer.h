// The one way a bill reaches the box "bills": stored together with its change stamp, so what the
// sync push sends never misses a bill that is on disk.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "features/order/data/bill_box.h"
#include "features/order/data/bill_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class ActivityLog;
class SyncMeta;

// The stamp and its queue record are written before the bill: a crash between the two leaves a
// stamp that pushes the bill as it stood, never a stored bill the push does not know of; a put
// that fails leaves the bill as it was. Box errors (stowbox::StowboxError) reach the caller.
class BillWriter final {
public:
    // Copies name the same boxes; `syncQueue` is the box `syncMeta` queues into; `syncMeta` and
    // `activityLog` outlive the writer.
    BillWriter(BillBox bills, stowbox::Box<stowbox::Value> settings, stowbox::Box<stowbox::Value> syncQueue,
               SyncMeta& syncMeta, ActivityLog& activityLog);

    // The stored bill, or none.
    std::shared_ptr<BillModel> stored(const QString& id) const;

    // A sale, a credit note or an edited bill: stamped and stored, its deleted mark cleared, noted
    // as the last bill and written to the activity log.
    void save(const Bill& bill);
    // A change the system makes to a stored bill (a void, returned quantities): stamped and
    // stored, with no activity line.
    void putStamped(std::shared_ptr<BillModel> model);
    // Several such changes, stamped together and stored in one write.
    void putAllStamped(const std::vector<std::shared_ptr<BillModel>>& models);
    // Stamps and queues the stored bill again, so the push sends it as it stands: for a bill a
    // power cut may have kept without its stamp.
    void stamp(const QString& id);
    // Makes what was written here durable: the bills, their stamps and their queue records. A
    // journal that guards a bill is cleared only after this.
    void flush();

private:
    void audit(const Bill& bill, bool existed);

    BillBox m_bills;
    stowbox::Box<stowbox::Value> m_settings;
    stowbox::Box<stowbox::Value> m_syncQueue;
    SyncMeta& m_syncMeta;
    ActivityLog& m_activityLog;
};

// A stored bill as the key it is stored under.
stowbox::Key billKey(const QString& id);

}  // namespace morvane
