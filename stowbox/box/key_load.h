// The keys of a box file as a lazy load gathers them: small entries in file order, the texts side
// by side in one buffer. A bills box holds hundreds of thousands of keys; a Frame each, its text
// on the heap, cost more than reading the file.
#pragma once

#include <cstddef>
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

// Orders two load entries as the index orders their keys: integers first, then texts, whose whole
// bytes (`textOf`) are read only when their prefix words tie.
template <class Entry, class TextOf>
int compareLoadEntries(const Entry& a, const Entry& b, const TextOf& textOf) {
    if (a.text != b.text) return a.text ? 1 : -1;
    if (!a.text) return a.word == b.word ? 0 : (a.word < b.word ? -1 : 1);
    const int byPrefix = compareTextPrefixWords(a.word, b.word);
    if (byPrefix != 0) return byPrefix;
    return compareTextKeys(textOf(a), textOf(b));
}

// Walks sorted entries key by key, as inserting each frame in turn would meet them: a frame that
// meets a live frame of its key displaces it. Calls `keyDone(first, last, present)` per key.
template <class Entries, class SameKey, class KeyDone>
std::size_t countSuperseded(const Entries& entries, const SameKey& sameKey, const KeyDone& keyDone) {
    std::size_t superseded = 0;
    for (std::size_t first = 0; first < entries.size();) {
        std::size_t last = first + 1;
        while (last < entries.size() && sameKey(entries[first], entries[last])) ++last;
        bool present = false;
        for (std::size_t i = first; i < last; ++i) {
            if (present) ++superseded;
            present = !entries[i].deleted;
        }
        keyDone(first, last, present);
        first = last;
    }
    return superseded;
}

}  // namespace stowbox
