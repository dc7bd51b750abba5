// The three forms of a frame, their equality and their debug text.
#include "stowbox/binary/frame.h"

#include <functional>

namespace stowbox {

namespace {

std::string lengthText(const std::optional<std::uint32_t>& length) {
    return length ? std::to_string(*length) : "null";
}

}  // namespace

Frame Frame::valueFrame(Key key, Value value, std::optional<std::uint32_t> length) {
    return Frame{std::move(key), std::move(value), false, false, length, -1};
}

Frame Frame::deletedFrame(Key key, std::optional<std::uint32_t> length) {
    return Frame{std::move(key), Value(), true, false, length, -1};
}

Frame Frame::lazyFrame(Key key, std::uint32_t length, std::int64_t offset) {
    return Frame{std::move(key), Value(), false, true, length, offset};
}

// The value is dropped, and an unknown length turns into 0 because a lazy frame must have one. An
// offset of -1 is carried over as it is.
Frame Frame::toLazy() const {
    if (deleted) return *this;
    return lazyFrame(key, length.value_or(0), offset);
}

// Comparing deleted keeps a deletion apart from a stored null, as both hold a null value. A lazy
// frame does equal a null-valued one of the same key and length.
bool operator==(const Frame& a, const Frame& b) {
    return a.key == b.key && a.value == b.value && a.length == b.length && a.deleted == b.deleted;
}

std::string Frame::toString() const {
    const std::string keyText = "key: " + key.toString();
    if (deleted) return "Frame.deleted(" + keyText + ", length: " + lengthText(length) + ")";
    if (lazy)
        return "Frame.lazy(" + keyText + ", length: " + lengthText(length) +
               ", offset: " + std::to_string(offset) + ")";
    return "Frame(" + keyText + ", value: " + value.toString() + ", length: " + lengthText(length) +
           ", offset: " + std::to_string(offset) + ")";
}

// Mixes in the same four fields that operator== compares, so equal frames hash alike; change the
// two together. A missing length is hashed as 0xFFFFFFFF, which can only cause a collision.
std::size_t FrameHash::operator()(const Frame& frame) const {
    std::size_t seed = KeyHash{}(frame.key);
    seed ^= ValueHash{}(frame.value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= std::hash<std::uint64_t>{}(frame.length.value_or(~0u)) + (seed << 6);
    return seed ^ static_cast<std::size_t>(frame.deleted);
}

}  // namespace stowbox
