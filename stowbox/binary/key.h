// A box key: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace stowbox {

class Key {
public:
    static constexpr std::int64_t kMaxIntKey = 4294967295;
    static constexpr std::size_t kMaxTextKeyBytes = 255;

    // Keys outside the limits are refused here with StowboxError, so no write ever
    // reaches the index or the file with a key the frame format cannot hold.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Key(T value) : m_value(checkedInt(value)) {}
    Key(std::string text);
    Key(std::string_view text) : Key(std::string(text)) {}
    Key(const char* text) : Key(std::string(text)) {}

    bool isInt() const { return std::holds_alternative<std::uint32_t>(m_value); }
    bool isText() const { return !isInt(); }
    std::uint32_t asInt() const { return std::get<std::uint32_t>(m_value); }
    const std::string& asText() const { return std::get<std::string>(m_value); }

    // The key as it appears in messages: digits for an integer, the text as it is.
    std::string toString() const;

    friend bool operator==(const Key&, const Key&) = default;

private:
    template <std::integral T>
    static std::uint32_t checkedInt(T value) {
        if constexpr (std::is_signed_v<T>)
            return checkedSigned(static_cast<std::int64_t>(value));
        else
            return checkedUnsigned(static_cast<std::uint64_t>(value));
    }
    static std::uint32_t checkedSigned(std::int64_t value);
    static std::uint32_t checkedUnsigned(std::uint64_t value);

    std::variant<std::uint32_t, std::string> m_value;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const;
};

}  // namespace stowbox
