// The keys a lazy box's table was given since it opened, in key order. A sale writes about a
// hundred keys into boxes that hold thousands written since the open (movements, their index
// chunks, bill stamps), so the keys lie in short sorted runs of small entries with their texts side
// by side: a look-up or an insert searches a few cache lines of words, not a tree of heap nodes,
// and allocates nothing for a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "stowbox/box/key_entry.h"

namespace stowbox {

// A key written since the table opened: a new one, or one of the base given a new place or removed.
struct ChangedKey {
    std::uint64_t word;         // the key's probe word: textPrefixWord of a text, or the integer
    std::int64_t offset;        // of the key's newest frame, when live
    std::uint32_t length;       // of that frame
    std::uint32_t keyOrTextAt;  // an integer key, or where a text key's bytes begin in the texts
    std::uint8_t textLength;
    bool text;
    bool live;    // false for a key of the base removed since
    bool inBase;  // the key is among the base's, which this entry stands for

    KeyPlace place() const { return {offset, length}; }
    void setPlace(KeyPlace place) {
        offset = place.offset;
        length = place.length;
    }
};

class ChangedKeys final {
public:
    // Where a key lies among the changed ones, or would go: a run and an entry in it. Valid until
    // the keys next change.
    struct Position {
        std::size_t run = 0;
        std::size_t at = 0;
    };
    struct Found {
        Position position;  // the first key not before the one looked for
        bool present;       // that key is the one looked for
    };

    ChangedKeys() = default;
    ChangedKeys(const ChangedKeys&) = delete;
    ChangedKeys& operator=(const ChangedKeys&) = delete;

    bool empty() const { return m_runs.empty(); }
    Found locate(const KeyProbe& key) const;
    // Puts the key, absent, where `locate` found its place.
    void insert(Position position, const KeyProbe& key, KeyPlace place, bool live, bool inBase);
    void erase(Position position);
    void clear();

    ChangedKey& at(Position position) { return m_runs[position.run][position.at]; }
    const ChangedKey& at(Position position) const { return m_runs[position.run][position.at]; }
    KeyProbe probeAt(Position position) const { return probeOf(at(position)); }
    // The key as the table holds it, valid until the keys next change.
    KeyView viewAt(Position position) const;

    Position begin() const { return {}; }
    bool atEnd(Position position) const { return position.run == m_runs.size(); }
    Position next(Position position) const { return normalized({position.run, position.at + 1}); }

private:
    // Runs split in two past this many entries: an insert moves half a run at most, a few cache
    // lines, and ten thousand keys make fewer than four hundred runs.
    static constexpr std::size_t kRunEntries = 64;

    KeyProbe probeOf(const ChangedKey& key) const;
    // A position past the end of a run is the next run's first.
    Position normalized(Position position) const;
    void split(std::size_t run);
    void repackTexts();

    std::vector<std::vector<ChangedKey>> m_runs;  // in key order, none empty
    // Each run's first entry, side by side, for the search of a run; only its key is read.
    std::vector<ChangedKey> m_firsts;
    std::vector<char> m_texts;
    std::size_t m_deadTextBytes = 0;  // texts of keys erased since the texts were last packed
};

}  // namespace stowbox
