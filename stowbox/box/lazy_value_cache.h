// The values a lazy box wrote or read last, kept decoded beside the place of their frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/key_entry.h"

namespace stowbox {

// A change of a kept index reads again the chunk or bucket the last change wrote (the day's list
// of ids, the hour's stamps) only to add to it: kept here, it costs neither a read of the file nor
// its decoding. A value is kept only with the place of its frame, so an entry that a later write,
// a delete or a compaction left behind is never served. Only plain values are kept: a record or
// a linked list read from the file is a new object each time, which a reader may change without
// writing it back.
//
// A sale changes a few dozen entries of an index (a chunk and a sum for each product it sells), and
// a product comes back a few sales later: the cache holds the entries of a few dozen sales, and a
// compaction of the box, which moves every frame but changes none, leaves the values kept. A
// making's long chunks would fill it with megabytes held until the box closes, so it holds at most
// a megabyte of frames too.
class LazyValueCache final {
public:
    static constexpr std::size_t kEntries = 1024;
    static constexpr std::size_t kFrameBytes = std::size_t(1) << 20;

    // The value kept for the key's frame at `place`; null when none is.
    const Value* find(const Key& key, const KeyPlace& place);
    // Keeps the value of the key's frame at `place`, the least recently used entry making room;
    // a value holding a record or a linked list is left as it is, and any older entry of the key
    // dropped.
    void keep(const Key& key, const KeyPlace& place, Value&& value);
    // The value kept for the key's frame at `place`, handed over and kept no longer; none when
    // none is.
    std::optional<Value> take(const Key& key, const KeyPlace& place);
    void forget(const Key& key);
    void clear();
    // Before a compaction gives the box's frames new places: only the values kept for their keys'
    // newest frames, as `newest` tells, stay.
    void keepOnly(const std::function<bool(const Key&, const KeyPlace&)>& newest);
    // After it: each value kept takes the place of its key's frame in the new file.
    void movePlaces(const std::function<KeyPlace(const Key&)>& placeOf);

    std::size_t size() const { return m_size; }
    // The length of the frames whose values are kept.
    std::size_t frameBytes() const { return m_frameBytes; }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // Twice the entries, so that a look-up meets few others on its way.
    static constexpr std::size_t kIndexSlots = 2 * kEntries;
    static_assert((kIndexSlots & (kIndexSlots - 1)) == 0, "the index is searched with a mask");

    // A kept value, in a slot that an entry let go of is given to the next kept one: its key's
    // text takes the room the last one had, and a keep allocates no node.
    struct Entry {
        Key key;
        std::size_t hash;  // of the key
        KeyPlace place;
        Value value;
        std::uint32_t newer;  // the entry used next after this one, or kNone
        std::uint32_t older;  // the one used last before it, or kNone
    };
    // Where the key's entry is among m_index's slots, or the empty slot it would take.
    struct Lookup {
        std::size_t slot;
        bool present;
    };

    Lookup lookup(const Key& key, std::size_t hash) const;
    // The slot of m_index holding the entry.
    std::size_t slotOf(std::uint32_t entry) const;
    // Puts an entry that is in no order at the front of it.
    void linkNewest(std::uint32_t entry);
    // Moves a kept entry to the front.
    void touch(std::uint32_t entry);
    void unlink(std::uint32_t entry);
    void erase(std::uint32_t entry);

    std::vector<Entry> m_entries;       // kept ones and free ones, at most kEntries
    std::vector<std::uint32_t> m_free;  // entries let go of
    // Entries by their keys' hashes, each at the first free slot from its hash on; made at the first keep.
    std::vector<std::uint32_t> m_index;
    std::uint32_t m_newest = kNone;
    std::uint32_t m_oldest = kNone;
    std::size_t m_size = 0;
    std::size_t m_frameBytes = 0;
};

}  // namespace stowbox
