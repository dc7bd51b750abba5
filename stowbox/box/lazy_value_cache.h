// The values a lazy box wrote or read last, kept decoded beside the place of their frame.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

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

    std::size_t size() const { return m_entries.size(); }
    // The length of the frames whose values are kept.
    std::size_t frameBytes() const { return m_frameBytes; }

private:
    struct Entry {
        KeyPlace place;
        Value value;
        std::list<Key>::iterator use;  // its key's place in m_uses
    };
    std::unordered_map<Key, Entry, KeyHash> m_entries;
    std::list<Key> m_uses;  // most recently used first
    std::size_t m_frameBytes = 0;

    void erase(std::unordered_map<Key, Entry, KeyHash>::iterator entry);
};

}  // namespace stowbox
