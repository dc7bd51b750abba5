// What every item has sold over all the bills, kept beside them so that the best sellers rank
// without reading a bill: per item (its product id, else its name) the quantity, the revenue, the
// count of lines counted and the name and picture of the last line counted. Kept in an eager box,
// in buckets of the item's hash, as the ranking reads every item.
#pragma once

#include <QList>

#include <cstdint>
#include <map>
#include <memory_resource>
#include <optional>
#include <vector>

#include "features/order/domain/bill.h"
#include "features/order/domain/top_seller_row.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class SoldItemsEdit final {
public:
    explicit SoldItemsEdit(stowbox::Box<stowbox::Value> box) : m_box(std::move(box)) {}
    // Over no box: starts from nothing and reads nothing; takeEntries hands the rows over.
    SoldItemsEdit() = default;

    // Follows one bill from how it stood (none: new) to how it stands now (none: gone).
    void update(const Bill* before, const Bill* after);
    // Writes the changed buckets in one append; nothing when none changed.
    void write();
    // The changed rows that hold anything, no longer counted as changed, for a box that is empty.
    stowbox::Box<stowbox::Value>::Entries takeEntries();

    // Every item with a line counted, in no set order.
    static QList<TopSellerRow> rows(const stowbox::Box<stowbox::Value>& box);

    static constexpr std::uint32_t kBuckets = 1u << 20;

private:
    // A bucket's rows as they are stored, each a list of seven: key, product id, name, quantity,
    // revenue, picture path ("" for none) and the count of lines counted. Only rows of that shape
    // are kept, and a write hands the list over as it stands.
    using Bucket = stowbox::ValueList;

    // The bucket's rows as this edit holds them, read from the box the first time: each bucket is
    // read and written once however many of a bill's lines fall in it.
    Bucket& bucket(std::uint32_t key);

    std::optional<stowbox::Box<stowbox::Value>> m_box;  // none: over no box
    // The map's nodes come from one pool, given back when the changes are handed over: a bill's few
    // buckets are not worth an allocation each. A page holds those of some sixty.
    std::pmr::monotonic_buffer_resource m_nodes{4096};
    std::pmr::map<std::uint32_t, Bucket> m_changed{&m_nodes};
};

}  // namespace morvane
