// One log record: a key with its value, the deletion of a key, or a key whose value stays on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"

namespace stowbox {

struct Frame {
    Key key;
    Value value;                          // null for a deleted or lazy frame
    bool deleted = false;
    bool lazy = false;
    std::optional<std::uint32_t> length;  // whole frame in bytes as stored; unknown until written or read
    std::int64_t offset = -1;             // of the frame's first byte in the log; -1 until known

    static Frame valueFrame(Key key, Value value, std::optional<std::uint32_t> length = std::nullopt);
    static Frame deletedFrame(Key key, std::optional<std::uint32_t> length = std::nullopt);
    static Frame lazyFrame(Key key, std::uint32_t length, std::int64_t offset);

    // A deleted frame stays as it is; any other becomes a lazy frame of the same key and place.
    Frame toLazy() const;

    // Offset and the lazy flag do not take part.
    friend bool operator==(const Frame& a, const Frame& b);

    // "Frame(key: K, value: V, length: L, offset: O)", "Frame.lazy(...)" or "Frame.deleted(...)".
    std::string toString() const;
};

struct FrameHash {
    std::size_t operator()(const Frame& frame) const;
};

}  // namespace stowbox
