// The key index of a lazy box: every live key with the place of its newest frame, in key order.
// A lazy box holds no values, so a key needs no frame, node or string of its own: the keys it
// opened with lie in one sorted array of small entries with their texts side by side (held after
// a walk of the log, or left in the key index file beside it and read a block at a time, see
// BaseKeys), and the keys written since in sorted runs over it (ChangedKeys). A bills box of ten years
// holds 730,000 keys, a restaurant's recipe records three million.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "stowbox/binary/key.h"
#include "stowbox/box/base_keys.h"
#include "stowbox/box/changed_keys.h"
#include "stowbox/box/key_entry.h"
#include "stowbox/box/key_load.h"
#include "stowbox/box/key_print.h"

namespace stowbox {

// Keys in key order as a key index file holds them: what a table opens over.
struct IndexedBase {
    BaseKeys keys;
    std::size_t superseded = 0;  // frames the keys' part of the log holds that later ones replaced
    KeyPrint print;              // of the keys
};

// The places of a table's live keys at the moment it was taken (LazyKeyTable::placesLater): the
// changes' own, copied then, and the base's, read by `take`.
struct KeyPlacesLater {
    std::function<std::vector<KeyPlace>()> base;
    std::size_t baseCount = 0;
    std::vector<std::int64_t> replaced;  // the offsets of base entries a change stands for, sorted
    std::vector<KeyPlace> changed;       // the places of the changes still live
    // How many places `take` gives.
    std::size_t size() const { return baseCount - replaced.size() + changed.size(); }
    std::vector<KeyPlace> take() &&;
};

class LazyKeyTable final {
public:
    LazyKeyTable() = default;
    LazyKeyTable(const LazyKeyTable&) = delete;
    LazyKeyTable& operator=(const LazyKeyTable&) = delete;

    // Fills an empty table from the frames of a box file, in file order after the first
    // `sortedLive` entries, which are a key index's live keys in key order, placed before every later
    // entry and standing for `superseded` frames already. A deleted frame removes its key; every
    // frame that meets a live one of its key displaces it and counts as superseded.
    void load(KeyLoad keys, std::size_t sortedLive = 0, std::size_t superseded = 0);
    // Fills an empty table from an index's keys, then the frames of the log after it, in file order.
    void load(IndexedBase indexed, const KeyLoad& after);

    std::optional<KeyPlace> get(const Key& key) const;
    bool contains(const Key& key) const { return get(key).has_value(); }
    // Gives the key its newest frame's place; true when that displaced a frame of the key.
    bool place(const Key& key, KeyPlace place);
    // Removes the key; true when it was present.
    bool remove(const Key& key);

    std::size_t size() const { return m_base.size() - m_removedFromBase + m_addedToBase; }
    // The count and fingerprint of the live keys.
    const KeyPrint& print() const { return m_print; }
    // Removes every key; how many there were.
    std::size_t clear();

    // Frames in the file that a later one replaced or deleted.
    std::size_t superseded() const { return m_superseded; }
    void addSuperseded(std::size_t count) { m_superseded += count; }
    void resetSuperseded() { m_superseded = 0; }

    // The live keys in key order with their places, for as long as `visit` returns true. The
    // table must not change meanwhile.
    void visit(const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const;
    // The same from the first live key not before `from`: a walk over one stretch of keys need
    // not pass every key before it.
    void visitFrom(const Key& from, const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const;
    std::vector<Key> keys() const;
    // The live keys' places, in no order: what a walk of every frame takes, without a key's text
    // or a call per key. Taken as they stand now, on the box's thread, at the cost of the changes
    // since the table opened; the base's places are read only by KeyPlacesLater::take, on any
    // thread.
    KeyPlacesLater placesLater() const;
    // Gives the live keys, in key order, the places a compaction gave them.
    void replacePlaces(std::span<const KeyPlace> placesInKeyOrder);

private:
    // The keys from the first not before `from` (every key when null): the base's, with the
    // changes since in their place.
    void visitRange(const Key* from, const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const;

    BaseKeys m_base;  // the keys the table opened with

    ChangedKeys m_changes;
    std::size_t m_removedFromBase = 0;
    std::size_t m_addedToBase = 0;  // live changes whose key is not in the base
    KeyPrint m_print;
    std::size_t m_superseded = 0;
};

}  // namespace stowbox
