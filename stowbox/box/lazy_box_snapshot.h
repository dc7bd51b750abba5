// The frames a lazy box held at one moment, read on another thread while the box goes on being
// written on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "stowbox/backend/detached_log.h"
#include "stowbox/binary/frame.h"

namespace stowbox {

// Taken on the box's thread (LazyBoxImpl::snapshot), then handed to one other thread, which reads
// the values as they stood when it was taken: a later write appends new frames and leaves these
// where they are. Only a compaction, a clear or a recovery cut moves or drops them, so the taker
// holds a CompactionHold for as long as the snapshot is read, and stops reading before it clears
// or closes the box. A frame found moved all the same reads as none, never as another key's value.
class LazyBoxSnapshot final {
public:
    LazyBoxSnapshot(std::vector<Frame> frames, DetachedLog log);
    LazyBoxSnapshot(LazyBoxSnapshot&&) = default;
    LazyBoxSnapshot& operator=(LazyBoxSnapshot&&) = default;

    // The live keys at the moment taken, in key order.
    std::size_t size() const { return m_frames.size(); }
    const Key& key(std::size_t i) const { return m_frames[i].key; }
    // The value of the i-th key as it stood; none when its frame cannot be read or deciphered.
    std::optional<Value> read(std::size_t i);

private:
    std::vector<Frame> m_frames;  // lazy frames: key, offset and length
    DetachedLog m_log;
    std::vector<std::uint8_t> m_bytes;  // of the frame being read, kept between reads
};

}  // namespace stowbox
