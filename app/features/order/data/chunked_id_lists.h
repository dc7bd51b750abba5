// Lists of bill ids with their times, one per group (a day, a bucket of mobiles), kept in short
// chunks under the keys base + group × kChunksPerGroup + n, n counting up from 0 as the group
// fills: a bill adds itself to one short chunk instead of writing its group's whole list again.
// A shared list tags each entry with what it stands for (a mobile's key).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "features/order/data/kept_box_edit.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"
#include "stowbox/box/key_print.h"

namespace morvane {

// One chunk: ids, times and, in a tagged list, tags side by side. An id may stand twice in a
// group for a moment while its bill moves.
struct IdChunk {
    stowbox::TextList ids;
    stowbox::IntList times;
    stowbox::TextList tags;  // empty in an untagged list

    // An unreadable or missing chunk reads as empty: the index's check mends it.
    static IdChunk of(const stowbox::Value* value);
    // The same taking the lists out of `value`, without a copy of each id.
    static IdChunk of(std::optional<stowbox::Value> value);
    stowbox::Value toValue() const&;
    stowbox::Value toValue() &&;

    void add(std::string id, std::int64_t ms, std::string tag);
    // Keeps the entries `keep(id, ms)` accepts; whether any went.
    bool keepOnly(const std::function<bool(const std::string& id, std::int64_t ms)>& keep);
};

// Each group's last chunk as the changes of one box found and left it, so that the next change of
// a busy group (a day of many sales, a product sold every few bills) takes it without a search of
// the box's keys. Where a group's chunks end follows from the box's keys alone, so what is known
// holds while the keys are as the last change that told it left them: the engine's print of the
// keys (their count and hashes, the kind of check the indexes keep of their boxes) is kept with
// it, and a clear, a making of the index, a failed write or any other write that adds or takes
// away a key shows as another print, after which every group is looked up in the box again.
class LastChunks final {
public:
    // Groups known at most: a change knows a few dozen, and every bill's reference makes a new one.
    static constexpr std::size_t kGroups = 4096;

    // Forgets every group unless the box's keys are those what is known holds for.
    void forgetUnless(const stowbox::KeyPrint& keys);
    // The group's last chunk; none when not known.
    std::optional<std::uint32_t> of(std::uint32_t group) const;
    // After a change's write took the box's keys from `before` to `after`: the last chunks of the
    // groups it looked up or wrote, with those known, hold for `after`. Only a write that began
    // from the keys what is known holds for keeps it; after any other nothing is known.
    void learn(const std::map<std::uint32_t, std::uint32_t>& lastChunks, const stowbox::KeyPrint& before,
               const stowbox::KeyPrint& after);

private:
    stowbox::KeyPrint m_keys;  // the box's keys the groups below hold for (none holds for any)
    std::unordered_map<std::uint32_t, std::uint32_t> m_last;  // group → its last chunk
};

class ChunkedIdLists final {
public:
    static constexpr std::uint32_t kChunksPerGroup = 1024;
    static constexpr std::size_t kChunkEntries = 32;
    static constexpr std::size_t kSmallChunks = 256;
    static constexpr std::size_t kSmallChunkEntries = 8;

    // How a group's entries are cut into chunks, the group's last chunk taking every entry past
    // the others either way. `even`: kChunkEntries to a chunk. `smallFirst`: kSmallChunkEntries to
    // each of the first kSmallChunks, then kChunkEntries, for lists whose groups mostly stay short
    // and take one entry a change (a product's movements of a month): each change rewrites its
    // group's open chunk, which then holds a few entries rather than up to kChunkEntries, while
    // a busy group still has room for some 26,000 before its last chunk.
    enum class ChunkSizes { even, smallFirst };
    using ChunkSizesOf = ChunkSizes (*)(std::uint32_t group);

    // The chunks of `edit`'s box from `base` on; `edit` outlives this, and `known`, when given,
    // tells the groups' last chunks as earlier changes of the same box left them and outlives it.
    // `sizesOf` tells each group's ChunkSizes; every group is `even` without it. A group laid out
    // otherwise before (by an older version) goes on from its last chunk.
    ChunkedIdLists(KeptBoxEdit& edit, std::uint32_t base, LastChunks* known = nullptr,
                   ChunkSizesOf sizesOf = nullptr);

    static std::uint32_t firstChunkOf(std::uint32_t base, std::uint32_t group) {
        return base + group * kChunksPerGroup;
    }
    // As a group fills from empty: the entries its chunks before chunk `n` hold, and the chunk
    // that takes its entry `entry`.
    static std::size_t entriesBefore(ChunkSizes sizes, std::size_t n);
    static std::size_t chunkOf(ChunkSizes sizes, std::size_t entry);
    // As a group of `size` entries fills from empty: where the chunk that begins at entry `from`
    // ends. A draft that lays out the chunks itself cuts them by this.
    static std::size_t chunkEndFromEmpty(std::size_t from, std::size_t size, ChunkSizes sizes = ChunkSizes::even) {
        const std::size_t chunk = chunkOf(sizes, from);
        const bool last = chunk + 1 == kChunksPerGroup;
        return last ? size : std::min(size, entriesBefore(sizes, chunk + 1));
    }

    // The chunk as this change leaves it, read from the edit the first time and after each stage.
    IdChunk& chunk(std::uint32_t key) { return held(key).chunk; }
    // Marks a chunk asked for with `chunk` as changed.
    void changed(std::uint32_t key) { held(key).changed = true; }

    void add(std::uint32_t group, const std::string& id, std::int64_t ms, const std::string& tag = {});
    // Keeps in the group's chunks the entries `keep(id, ms)` accepts.
    void keepOnly(std::uint32_t group, const std::function<bool(const std::string& id, std::int64_t ms)>& keep);
    // Hands the changed chunks to the edit, to go with its next write; a chunk asked for again
    // comes back from the edit.
    void stage();
    // After the edit's write succeeded, or when it had nothing to write: the groups' last chunks as
    // this change found and left them are known to the next change.
    void written();

    // Each chunk of the box's keys `firstKey` to `lastKey`, in key order, read as it stands.
    static void visit(const stowbox::LazyBox<stowbox::Value>& box, std::uint32_t firstKey, std::uint32_t lastKey,
                      const std::function<void(const IdChunk&)>& visitor);

private:
    struct Held {
        IdChunk chunk;
        bool changed = false;
    };

    Held& held(std::uint32_t key);
    // The group's chunk that takes its next entry: its last, or a new one after it once full.
    std::uint32_t openChunk(std::uint32_t group);
    // The group's last chunk in the box or in this edit; none when it has none. Chunks are added
    // only after the last and never removed, so those of the box are found by doubling, then halving.
    std::optional<std::uint32_t> lastChunk(std::uint32_t group);

    KeptBoxEdit& m_edit;
    std::uint32_t m_base;
    LastChunks* m_known;                            // none: each change searches the box's keys
    ChunkSizesOf m_sizesOf;                         // none: every group is even
    std::optional<stowbox::KeyPrint> m_keysStaged;  // the box's keys at the last stage, with m_known
    std::map<std::uint32_t, Held> m_chunks;         // in key order, as they are staged
    std::map<std::uint32_t, std::uint32_t> m_last;  // group → its last chunk, once looked up
};

}  // namespace morvane
