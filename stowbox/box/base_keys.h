// The keys a lazy box's table opened with, in key order: held in memory after a walk of the log,
// or left in the key index file beside it and read a block at a time. A restaurant's recipe
// records of ten years hold three million keys (150 MB of index); a start looks up a few of them,
// so only the first key of each block (its fence) is held, and a look-up reads one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "stowbox/backend/file_system.h"
#include "stowbox/binary/key.h"
#include "stowbox/box/key_entry.h"

namespace stowbox {

// Entries with the texts of their text keys, each entry's `keyOrTextAt` counted from `texts`.
struct KeyEntries {
    std::vector<KeyEntry> entries;
    std::vector<char> texts;

    std::string_view textOf(const KeyEntry& entry) const {
        return {texts.data() + entry.keyOrTextAt, entry.textLength};
    }
    KeyView viewOf(const KeyEntry& entry) const {
        return entry.text() ? KeyView{true, 0, textOf(entry)} : KeyView{false, entry.keyOrTextAt, {}};
    }
    KeyProbe probeOf(const KeyEntry& entry) const { return KeyProbe::of(viewOf(entry)); }
    // Orders an entry against a key as the table orders keys: integers first, then texts.
    int compare(const KeyEntry& entry, const KeyProbe& key) const {
        return compareProbes(probeOf(entry), key);
    }
    // The first entry not before the key.
    const KeyEntry* lowerBound(const KeyProbe& key) const;
};

// Where a key index file keeps its keys, for a base read from it.
struct KeyBlocksLayout {
    std::uint64_t entriesAt = 0;
    std::uint64_t textsAt = 0;
    std::uint64_t textBytes = 0;
    std::size_t count = 0;
    std::size_t blockEntries = 0;
    KeyEntries fences;  // the first key of every block
};

class BaseKeys {
public:
    BaseKeys() = default;
    explicit BaseKeys(KeyEntries held);
    BaseKeys(std::unique_ptr<File> index, KeyBlocksLayout layout);

    std::size_t size() const { return m_count; }
    std::optional<KeyPlace> find(const Key& key) const;
    std::optional<KeyPlace> find(const KeyProbe& key) const;
    // The keys from the first not before `from` (every key when null), in key order, for as long
    // as `visit` returns true.
    void visitFrom(const Key* from, const std::function<bool(const KeyView&, const KeyPlace&)>& visit) const;
    // Every key's place, in key order, without the keys: a walk of every frame needs no text, and
    // reads only the entries of an index file, in long runs. They are read when the function is
    // called, on any thread, from what the base holds now: its own share of the held keys or of
    // the index file's handle. A base is never written over: a new index file is renamed over the
    // old one, which the handle still reads. Millions of places read on the box's thread held it
    // for a tenth of a second and more.
    std::function<std::vector<KeyPlace>()> placesLater() const;

private:
    using Block = KeyEntries;
    // The block that would hold the key: the last whose fence is not after it.
    std::size_t blockOf(const KeyProbe& key) const;
    std::shared_ptr<const Block> block(std::size_t index) const;
    std::shared_ptr<const Block> readBlock(std::size_t index) const;

    std::size_t m_count = 0;
    std::shared_ptr<const Block> m_held;  // the whole base, when it is in memory
    std::shared_ptr<File> m_index;  // shared with the reads of placesLater
    KeyBlocksLayout m_layout;
    // The last blocks read, newest first: a run of look-ups near one another reads each once.
    struct Recent {
        std::mutex guard;
        std::vector<std::pair<std::size_t, std::shared_ptr<const Block>>> blocks;
    };
    std::unique_ptr<Recent> m_recent = std::make_unique<Recent>();
};

}  // namespace stowbox
