// The keys of a box file as a lazy load gathers them: small entries in file order, the texts side
// by side in one buffer. A bills box holds hundreds of thousands of keys; a Frame each, its text
// on the heap, cost more than reading the file.
#pragma once

#include <cstdint>
#include <string_view>

#include "stowbox/box/key_comparator.h"
#include "stowbox/util/growing_array.h"

namespace stowbox {

struct KeyLoad {
    struct Entry {
        std::uint64_t word;       // an integer key, or the prefix word of a text key
        std::int64_t offset;      // of the frame in the file
        std::uint64_t textAt;     // of a text key's bytes in `texts`
        std::uint32_t length;     // of the whole frame
        std::uint8_t textLength;  // bytes of a text key
        bool text;
        bool deleted;
    };

    GrowingArray<Entry> entries;  // in file order
    GrowingArray<char> texts;

    void addInt(std::uint32_t key, std::int64_t offset, std::uint32_t length, bool deleted) {
        entries.push_back({key, offset, 0, length, 0, false, deleted});
    }
    // The text is a key's: valid UTF-8 of at most 255 bytes.
    void addText(std::string_view key, std::int64_t offset, std::uint32_t length, bool deleted) {
        entries.push_back({textPrefixWord(key), offset, texts.size(), length,
                           static_cast<std::uint8_t>(key.size()), true, deleted});
        texts.append(key);
    }
    std::string_view textOf(const Entry& entry) const { return {texts.data() + entry.textAt, entry.textLength}; }
};

}  // namespace stowbox
