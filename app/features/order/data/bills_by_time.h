// The bills of a stretch of time without converting the whole box, which, keyed by bill id,
// cannot be read by time on its own.
#pragma once

#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "features/order/data/bill_model.h"
#include "stowbox/box/box.h"

namespace morvane {

// Built at the first look-up and kept in step with every write to the box after it; a deletion
// (a wipe, a bill deleted by sync) drops it, and the next look-up builds it anew.
class BillsByTime final {
public:
    explicit BillsByTime(stowbox::Box<BillModel> bills);

    // The stored bills made from `fromMs` to `toMs`, both included, newest first.
    std::vector<std::shared_ptr<BillModel>> between(std::int64_t fromMs, std::int64_t toMs);

private:
    struct Index {
        std::map<std::pair<std::int64_t, QString>, std::shared_ptr<BillModel>> byTime;
        QHash<QString, std::int64_t> timeOf;  // bill id → its place in byTime

        void put(std::shared_ptr<BillModel> bill);
    };
    struct Held {
        std::optional<Index> index;  // none until first needed, or after a deletion
    };

    stowbox::Box<BillModel> m_bills;
    std::shared_ptr<Held> m_held;  // shared with the box's listener, which may outlive this object
};

}  // namespace morvane
