// The pieces a lazy box's key table and the key index file beside its log share: where a key's
// frame lies, a key as the table holds it, and the sixteen bytes of an entry, laid out alike in
// memory and on disk so that an index file is read by mapping it.
#pragma once

#include <cstdint>
#include <string_view>

#include "stowbox/binary/key.h"

namespace stowbox {

// Where a key's newest frame lies in the log.
struct KeyPlace {
    std::int64_t offset;
    std::uint32_t length;
    friend bool operator==(const KeyPlace&, const KeyPlace&) = default;
};

// A key as the table holds it, valid until the table next changes.
struct KeyView {
    bool text;
    std::uint32_t intKey;      // when not text
    std::string_view textKey;  // when text

    Key toKey() const { return text ? Key(textKey) : Key(intKey); }
};

// A key as a search compares it: its first bytes (textPrefixWord of a text, or the integer) taken
// once beside its text. A box's keys of one shape differ early (movement ids, hours), so most
// comparisons end at the words without reading either text.
struct KeyProbe {
    bool text;
    std::uint64_t word;
    std::string_view textKey;  // when text

    static KeyProbe of(const Key& key);
    static KeyProbe of(const KeyView& key);
};

// Orders two keys as the box orders them: integers first, then texts.
int compareProbes(const KeyProbe& a, const KeyProbe& b);

// A bills box of ten years keeps three quarters of a million of these, a restaurant's recipe
// records three million. A text key's bytes lie in a text area beside the entries.
struct KeyEntry {
    std::uint32_t keyOrTextAt;  // an integer key, or where a text key's bytes begin in the texts
    std::uint32_t length;       // of the newest frame
    std::uint32_t offsetLow;    // of the newest frame: its low 32 bits,
    std::uint16_t offsetHigh;   // and the 16 above them
    std::uint8_t textLength;
    std::uint8_t flags;

    static constexpr std::uint8_t kText = 1;
    // The largest offset an entry holds; the log of a box never grows near it.
    static constexpr std::int64_t kMaxOffset = (std::int64_t(1) << 48) - 1;

    // Raises when the offset is past what an entry holds.
    static void checkPlace(KeyPlace place);
    static KeyEntry of(std::uint32_t keyOrTextAt, KeyPlace place, std::uint8_t textLength, bool text);

    bool text() const { return flags & kText; }
    std::int64_t offset() const { return std::int64_t(offsetHigh) << 32 | offsetLow; }
    KeyPlace place() const { return {offset(), length}; }
};
static_assert(sizeof(KeyEntry) == 16);

}  // namespace stowbox
