// Key limits and the text form of keys.
#include "stowbox/binary/key.h"

#include <functional>

#include "stowbox/binary/utf8.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

// Counts bytes, so the cheap size test comes before the scan of the text. An empty text passes the
// size test.
Key::Key(std::string text) {
    if (text.size() > kMaxTextKeyBytes)
        throw StowboxError("String keys need to be at most 255 UTF-8 bytes long.");
    if (!isValidUtf8(text))
        throw StowboxError("String keys need to be valid UTF-8.");
    m_value = std::move(text);
}

// Tests the 64-bit value before narrowing; otherwise 4294967296 would turn into key 0.
std::uint32_t Key::checkedSigned(std::int64_t value) {
    if (value < 0 || value > kMaxIntKey)
        throw StowboxError("Integer keys need to be in the range 0 - 0xFFFFFFFF.");
    return static_cast<std::uint32_t>(value);
}

std::uint32_t Key::checkedUnsigned(std::uint64_t value) {
    if (value > static_cast<std::uint64_t>(kMaxIntKey))
        throw StowboxError("Integer keys need to be in the range 0 - 0xFFFFFFFF.");
    return static_cast<std::uint32_t>(value);
}

// Integer 5 and text "5" both give "5", so this form cannot stand in for the key in comparisons.
std::string Key::toString() const {
    return isInt() ? std::to_string(asInt()) : asText();
}

std::size_t KeyHash::operator()(const Key& key) const {
    return key.isInt() ? std::hash<std::uint32_t>{}(key.asInt()) : std::hash<std::string>{}(key.asText());
}

}  // namespace stowbox
