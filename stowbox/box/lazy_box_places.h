// Where a lazy box's live frames lay at one moment, read on another thread in the order they lie
// in the file: a walk of every value that needs neither keys nor their order, such as a search.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "stowbox/backend/detached_log.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/lazy_key_table.h"

namespace stowbox {

// Taken on the box's thread (LazyBoxImpl::places) and read on one other thread, which reads the
// values as they stood when it was taken: a later write appends new frames and leaves these where
// they are. Only a compaction, a clear or a recovery cut moves or drops them, so the taker holds a
// CompactionHold for as long as it is read, and drops what it read once it clears the box: a place
// read after a clear may hold another key's frame, handed over with that key. It costs sixteen
// bytes a frame, no key, and it reads the file in long stretches. Taken with several readers, its
// parts may be read on as many threads at once.
class LazyBoxPlaces final {
public:
    using FrameVisit = std::function<bool(const KeyPlace& place, Key&& key, Value&& value)>;
    // A place whose frame does not read back, or was moved.
    using MissVisit = std::function<void(const KeyPlace& place)>;

    // `places` in any order: the reading thread puts them in the order of their offsets. One
    // handle on the log for each reader.
    LazyBoxPlaces(std::vector<KeyPlace> places, std::vector<DetachedLog> logs);
    // The same with most of the places still to read, by the reading thread's first walk or split.
    LazyBoxPlaces(KeyPlacesLater places, std::vector<DetachedLog> logs);
    LazyBoxPlaces(LazyBoxPlaces&&) = default;
    LazyBoxPlaces& operator=(LazyBoxPlaces&&) = default;

    // On either thread: known when the places were taken.
    std::size_t size() const { return m_size; }
    std::size_t readers() const { return m_logs.size(); }
    // Every value as it stood, in file order; a frame that does not read back or was moved is
    // passed over, as a snapshot reads it as none.
    void visit(const std::function<void(Value&& value)>& visit);
    // The same with each frame's place and key, for as long as `visit` returns true; false when it
    // stopped before the end. Each place passed over goes to `missed`, so that a walk that must
    // account for every frame learns which did not read back.
    bool visitFrames(const FrameVisit& visit, const MissVisit& missed = {});

    // Splits the places into readers() parts, each of the frames within one stretch of the file and
    // the stretches in file order, on the thread that then starts the parts' readers: one pass over
    // them, where putting millions in order there would keep every reader waiting for one thread.
    void splitIntoParts();
    // The `part`-th of those, put in file order and read through its own handle: each part on a
    // thread of its own, once splitIntoParts ran, and the parts in turn make the whole.
    bool visitPart(std::size_t part, const FrameVisit& visit);

private:
    // The places still to read are read, on the reading thread.
    void readPlaces();
    void putInFileOrder();
    bool visitRun(std::size_t first, std::size_t last, DetachedLog& log, const FrameVisit& visit,
                  const MissVisit& missed);

    std::vector<KeyPlace> m_places;
    std::optional<KeyPlacesLater> m_later;  // until readPlaces
    std::size_t m_size = 0;
    std::vector<DetachedLog> m_logs;
    std::vector<std::size_t> m_partEnds;  // where each part's places end, once split
};

}  // namespace stowbox
