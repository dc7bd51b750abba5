// The stock movements' index made from movements over no box, as the worker makes it from a
// snapshot of the movements, then written into an empty index a slice at a time.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "features/inventory/data/movement_index_sums.h"
#include "features/inventory/data/stock_movement_model.h"
#include "features/order/data/packed_texts.h"
#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"

namespace morvane {

// A ledger of years makes millions of list entries: each is held as three numbers, every id's
// text once and every tag's once among all, and made into the index's chunks only as a slice of
// them is handed over, so the draft holds a fraction of what the entries would.
class MovementIndexDraft final {
public:
    MovementIndexDraft();
    Q_DISABLE_COPY_MOVE(MovementIndexDraft)

    void take(const StockMovementModel& movement);
    // The next `count` entries at most, day counts and products' stock sums included and the check left out, each handed
    // over once and let go here; none once every one is. The ids and tags go with the draft, which
    // its holder may let go on another thread.
    std::vector<std::pair<stowbox::Key, stowbox::Value>> takeEntries(std::size_t count);

private:
    struct Entry {
        std::uint32_t id;   // its place among the ids
        std::uint32_t tag;  // its place among the tags; 0 for none
        std::int64_t ms;
    };
    std::uint32_t tagNumber(std::string tag);
    // The next chunk of the first list not yet handed over whole.
    std::pair<stowbox::Key, stowbox::Value> takeChunk();

    PackedTexts m_ids;
    std::unordered_map<std::string, std::uint32_t> m_tagNumbers;
    std::vector<const std::string*> m_tags;         // by number, the keys of m_tagNumbers
    std::map<std::uint32_t, std::vector<Entry>> m_lists;  // by list, in the order taken
    std::size_t m_listHanded = 0;                   // entries of the first list handed over
    std::map<std::uint32_t, std::int64_t> m_dayCounts;
    movement_sums::SumChanges m_sums;  // from none
};

}  // namespace morvane
