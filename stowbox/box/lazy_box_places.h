// Where a lazy box's live frames lay at one moment, read on another thread in the order they lie
// in the file: a walk of every value that needs neither keys nor their order, such as a search.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "stowbox/backend/detached_log.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/lazy_key_table.h"

namespace stowbox {

// Taken on the box's thread (LazyBoxImpl::places) and read on one other thread, under the same
// rule as LazyBoxSnapshot: the taker holds a CompactionHold while it is read. It costs sixteen
// bytes a frame where a snapshot copies every key, and it reads the file in long stretches.
class LazyBoxPlaces final {
public:
    // `places` in any order: the reading thread puts them in the order of their offsets.
    LazyBoxPlaces(std::vector<KeyPlace> places, DetachedLog log);
    LazyBoxPlaces(LazyBoxPlaces&&) = default;
    LazyBoxPlaces& operator=(LazyBoxPlaces&&) = default;

    std::size_t size() const { return m_places.size(); }
    // Every value as it stood, in file order; a frame that does not read back or was moved is
    // passed over, as a snapshot reads it as none.
    void visit(const std::function<void(Value&& value)>& visit);
    // The same with each frame's place and key, for as long as `visit` returns true; false when it
    // stopped before the end.
    bool visitFrames(const std::function<bool(const KeyPlace& place, Key&& key, Value&& value)>& visit);

private:
    std::vector<KeyPlace> m_places;
    DetachedLog m_log;
};

}  // namespace stowbox
