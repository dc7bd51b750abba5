// The key index of a lazy box kept on disk beside its log, so that an open reads the keys of the
// log's first part from it and walks only the frames appended since.
//
// The index is a cache and is never trusted blindly: it names the log length it covers, the seed
// of the box's frame CRCs and a CRC of the log's last bytes before that length, and a CRC of its
// own bytes. An index that is missing, damaged, or does not describe the log as it stands (cut
// back, compacted, cleared, or written under another key) is not used, and the open walks the whole
// log as it always has.
//
// Layout, little-endian:
//   u32 magic "SBKI", u32 version,
//   u64 log length covered, u32 CRC seed, u32 CRC of the log's last bytes before that length,
//   u64 superseded frames in that part of the log, u64 key count,
//   per live key in key order: u64 frame offset, u32 frame length, then u8 0 and u32 integer key,
//                              or u8 1, u8 byte count and the UTF-8 bytes of a text key,
//   u32 CRC of every byte before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "stowbox/box/key_load.h"

namespace stowbox {

class File;
class FileSystem;
class LazyKeyTable;

// The keys an index holds: only live keys, in key order, each with its newest frame's place.
struct IndexedKeys {
    KeyLoad keys;
    std::uint64_t end = 0;        // the log length the index covers; later frames are the log's own
    std::size_t superseded = 0;   // frames before `end` that a later one replaced or deleted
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
    // The log's bytes before the covered length that the index's check reads.
    static constexpr std::uint64_t kCheckedLogBytes = 4096;

    // The index at `paths.index` when it describes `log` as it stands under `seed`; none when it
    // is missing, damaged or stale. Reads the index and at most kCheckedLogBytes of the log.
    static std::optional<IndexedKeys> read(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint32_t seed);

    // Writes the index of the first `logLength` bytes of `log`: the live keys of `table`, each
    // placed before `logLength`. The new index is synced, then renamed
    // over the old one, then the folder synced; a crash at any point leaves the old index, the new
    // one, or a temporary file that no open reads.
    static void write(FileSystem& fs, const KeyIndexPaths& paths, File& log, std::uint64_t logLength,
                      std::uint32_t seed, const LazyKeyTable& table);

    // Removes the index, so that nothing reads it once the log changes under it.
    static void remove(FileSystem& fs, const KeyIndexPaths& paths);
};

}  // namespace stowbox
