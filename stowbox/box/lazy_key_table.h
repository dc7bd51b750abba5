// The key index of a lazy box: every live key with the place of its newest frame, in key order.
// A lazy box holds no values, so a key needs no frame, node or string of its own: the keys loaded
// at open lie in one sorted array of small entries with their texts side by side, and the few keys
// added since in a small ordered map beside it. A bills box of ten years holds 730,000 keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "stowbox/binary/key.h"
#include "stowbox/box/key_load.h"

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

class LazyKeyTable final {
public:
    LazyKeyTable() = default;
    LazyKeyTable(const LazyKeyTable&) = delete;
    LazyKeyTable& operator=(const LazyKeyTable&) = delete;

    // Fills an empty table from the frames of a box file, in file order after the first
    // `sortedLive` entries, which are a key index's live keys in key order, placed before every later
    // entry and standing for `superseded` frames already. A deleted frame removes its key; every
    // frame that meets a live one of its key displaces it and counts as superseded.
    void load(KeyLoad keys, std::size_t sortedLive = 0, std::size_t superseded = 0);

    std::optional<KeyPlace> get(const Key& key) const;
    bool contains(const Key& key) const { return get(key).has_value(); }
    // Gives the key its newest frame's place; true when that displaced a frame of the key.
    bool place(const Key& key, KeyPlace place);
    // Removes the key; true when it was present.
    bool remove(const Key& key);

    std::size_t size() const { return m_loaded.size() - m_removedLoaded + m_added.size(); }
    // Removes every key; how many there were.
    std::size_t clear();

    // Frames in the file that a later one replaced or deleted.
    std::size_t superseded() const { return m_superseded; }
    void addSuperseded(std::size_t count) { m_superseded += count; }
    void resetSuperseded() { m_superseded = 0; }

    // The live keys in key order with their places, for as long as `visit` returns true. The
    // table must not change meanwhile.
    void visit(const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const;
    // The same from the first live key not before `from`: a walk over one stretch of keys need
    // not pass every key before it.
    void visitFrom(const Key& from, const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const;
    std::vector<Key> keys() const;
    // Gives the live keys, in key order, the places a compaction gave them.
    void replacePlaces(std::span<const KeyPlace> placesInKeyOrder);

private:
    // Sixteen bytes a key: a bills box of ten years keeps three quarters of a million of them
    // for as long as the program runs. A text key is compared by its bytes in m_texts.
    struct Entry {
        std::uint32_t keyOrTextAt;  // an integer key, or where a text key's bytes begin in m_texts
        std::uint32_t length;       // of the newest frame
        std::uint32_t offsetLow;    // of the newest frame: its low 32 bits,
        std::uint16_t offsetHigh;   // and the 16 above them
        std::uint8_t textLength;
        bool text : 1;
        bool removed : 1;  // deleted since the load; its slot stays for the order

        std::int64_t offset() const { return std::int64_t(offsetHigh) << 32 | offsetLow; }
        void setOffset(std::int64_t offset);
    };
    static_assert(sizeof(Entry) == 16);
    // The largest offset an entry holds; the log of a box never grows near it.
    static constexpr std::int64_t kMaxOffset = (std::int64_t(1) << 48) - 1;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };

    std::string_view textOf(const Entry& entry) const {
        return {m_texts.data() + entry.keyOrTextAt, entry.textLength};
    }
    static Entry entryOf(std::uint32_t keyOrTextAt, std::int64_t offset, std::uint32_t length,
                         std::uint8_t textLength, bool text);
    KeyView viewOf(const Entry& entry) const;
    int compare(const Entry& entry, const Key& key) const;
    void visitRange(std::vector<Entry>::const_iterator loaded,
                    std::map<Key, KeyPlace, KeyLess>::const_iterator added,
                    const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const;
    // The loaded entry of the key, live or removed; null when the key was not loaded.
    Entry* find(const Key& key);
    const Entry* find(const Key& key) const;

    std::vector<Entry> m_loaded;  // in key order
    std::vector<char> m_texts;
    std::size_t m_removedLoaded = 0;
    std::map<Key, KeyPlace, KeyLess> m_added;  // keys not among the loaded ones
    std::size_t m_superseded = 0;
};

}  // namespace stowbox
