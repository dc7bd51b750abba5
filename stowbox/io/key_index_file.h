// The key index of a lazy box kept on disk beside its log, so that an open reads the keys of the
// log's first part from it and walks only the frames appended since.
//
// The index is a cache and is never trusted blindly: it names the log length it covers, the seed
// of the box's frame CRCs and a CRC of the log's last bytes before that length, and a CRC of its
// own bytes. An index that is missing, damaged, or does not describe the log as it stands (cut
// back, compacted, cleared, or written under another key) is not used, and the open walks the whole
// log as it always has.
//
// Layout, little-endian, 80 bytes of header:
//   u32 magic "SBKI", u32 version (2), u64 log length covered, u64 superseded frames in that part of
//   the log, u64 key count, u64 text bytes, u64 XOR of the keys' hashes (see KeyPrint),
//   u32 CRC seed, u32 CRC of the log's last bytes before that length, u32 CRC of the entries,
//   u32 CRC of the texts, u32 keys per block, u32 CRC of the fences, u32 CRC of the 72 bytes
//   before it, 4 bytes of zero;
//   then per live key in key order a KeyEntry of 16 bytes (a text key's `keyOrTextAt` counts from
//   the texts' first byte), then the texts of the text keys in the same order, then the fences:
//   the entry of every block's first key (its text counted from the fences' texts) and their texts.
// An open checks the CRCs and holds the fences only; a look-up reads one block (see BaseKeys).
// Version 1 (per key: u64 offset, u32 length, u8 0 and u32 key or u8 1, u8 count and the bytes;
// a CRC of the whole file last) is read whole into memory, as older builds wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "stowbox/box/key_load.h"
#include "stowbox/box/lazy_key_table.h"

namespace stowbox {

class File;
class FileSystem;

// The keys an index holds: only live keys, in key order, each with its newest frame's place.
struct IndexedKeys {
    std::optional<IndexedBase> base;  // an index of the current layout
    KeyLoad keys;                     // one of the older layout, read whole
    std::size_t superseded = 0;       // of the older layout: frames before `end` a later one replaced
    std::uint64_t end = 0;            // the log length the index covers; later frames are the log's own
};

// Where the index of one box lives: name".stowboxi", written as name".stowboxi.new" and renamed.
struct KeyIndexPaths {
    std::string index;
    std::string temporary;
    std::string folder;  // synced after the rename
};

class KeyIndexFile {
public:
    // A log smaller than this opens fast without an index; none is kept for it.
    static constexpr std::uint64_t kWorthKeepingBytes = 1 << 20;
    // Keys a look-up reads at once: a block of entries is 4 KiB.
    static constexpr std::size_t kBlockEntries = 256;
    // Frames after the index that an open reads rather than writing the index anew.
    static constexpr std::uint64_t kRewrittenAtOpenBytes = 64 << 20;
    // The log's bytes before the covered length that the index's check reads.
    static constexpr std::uint64_t kCheckedLogBytes = 4096;

    // The index at `paths.index` when it describes `log` as it stands under `seed`; none when it
    // is missing, damaged or stale. Reads the index through for its CRCs and at most
    // kCheckedLogBytes of the log.
    static std::optional<IndexedKeys> read(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint32_t seed);

    // Writes the index of the first `logLength` bytes of `log`: the live keys of `table`, each
    // placed before `logLength`. The new index is synced, then renamed
    // over the old one, then the folder synced; a crash at any point leaves the old index, the new
    // one, or a temporary file that no open reads.
    static void write(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint64_t logLength,
                      std::uint32_t seed, const LazyKeyTable& table,
                      std::size_t blockEntries = kBlockEntries);
    // The same in two halves, for a writer that leaves the folder's sync to a later one of its
    // own: the new index written to `paths.temporary` and synced, false when the log is shorter
    // than the table's frames say (nothing is written then); and that file renamed over the
    // index, which a crash before the folder is synced may find or not.
    static bool writeTemporary(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint64_t logLength,
                               std::uint32_t seed, const LazyKeyTable& table,
                               std::size_t blockEntries = kBlockEntries);
    static void takeTemporary(FileSystem& fs, const KeyIndexPaths& paths);

    // Removes the index, so that nothing reads it once the log changes under it.
    static void remove(FileSystem& fs, const KeyIndexPaths& paths);
};

}  // namespace stowbox
