// Loads a box file from disk: all values for a normal box, keys and places only for a lazy one.
#pragma once

#include <optional>
#include <string>

#include "stowbox/io/frame_helper.h"
#include "stowbox/io/key_index_file.h"

namespace stowbox {

class FileSystem;
class LazyKeyTable;

class FrameIoHelper : public FrameHelper {
public:
    // The file system must outlive the helper.
    explicit FrameIoHelper(FileSystem& fs) : m_fs(fs) {}

    // Reads the whole file in one read and decodes it (a normal box).
    LoadResult framesFromFile(const std::string& path, Keystore& keystore, const TypeRegistry& registry,
                              StowboxCipher* cipher);

    // Streams the file through a 64,000-byte buffer and loads lazy frames (key, length, offset);
    // every frame's CRC is checked, no value is deciphered or decoded. With `indexed`, the keys a
    // key index kept of the file's first part, only the frames from its end on are read.
    LoadResult keysFromFile(const std::string& path, LazyKeyTable& table, StowboxCipher* cipher,
                            std::optional<IndexedKeys> indexed = std::nullopt);

private:
    class KeyReader;

    FileSystem& m_fs;
};

}  // namespace stowbox
