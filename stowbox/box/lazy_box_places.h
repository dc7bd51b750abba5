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
// bytes a frame where a snapshot copies every key, and it reads the file in long stretches. Taken
// with several readers, its parts may be read on as many threads at once.
class LazyBoxPlaces final {
public:
    using FrameVisit = std::function<bool(const KeyPlace& place, Key&& key, Value&& value)>;

    // `places` in any order: the reading thread puts them in the order of their offsets. One
    // handle on the log for each reader.
    LazyBoxPlaces(std::vector<KeyPlace> places, std::vector<DetachedLog> logs);
    LazyBoxPlaces(LazyBoxPlaces&&) = default;
    LazyBoxPlaces& operator=(LazyBoxPlaces&&) = default;

    std::size_t size() const { return m_places.size(); }
    std::size_t readers() const { return m_logs.size(); }
    // Every value as it stood, in file order; a frame that does not read back or was moved is
    // passed over, as a snapshot reads it as none.
    void visit(const std::function<void(Value&& value)>& visit);
    // The same with each frame's place and key, for as long as `visit` returns true; false when it
    // stopped before the end.
    bool visitFrames(const FrameVisit& visit);

    // Puts the places in file order, on the thread that then starts the parts' readers.
    void putInFileOrder();
    // The `part`-th of readers() runs of the places in file order, through its own handle: each
    // part on a thread of its own, once putInFileOrder ran, and the parts in turn make the whole.
    bool visitPart(std::size_t part, const FrameVisit& visit);

private:
    bool visitRun(std::size_t first, std::size_t last, DetachedLog& log, const FrameVisit& visit);

    std::vector<KeyPlace> m_places;
    std::vector<DetachedLog> m_logs;
};

}  // namespace stowbox
