// Loads a box file from disk: all values for a normal box, keys and places only for a lazy one.
#pragma once

#include <string>

#include "stowbox/io/frame_helper.h"

namespace stowbox {

class FileSystem;

class FrameIoHelper : public FrameHelper {
public:
    // The file system must outlive the helper.
    explicit FrameIoHelper(FileSystem& fs) : m_fs(fs) {}

    // Reads the whole file in one read and decodes it (a normal box).
    LoadResult framesFromFile(const std::string& path, Keystore& keystore, const TypeRegistry& registry,
                              StowboxCipher* cipher);

    // Streams the file through a 64,000-byte buffer and loads lazy frames (key, length, offset);
    // every frame's CRC is checked, no value is deciphered or decoded.
    LoadResult keysFromFile(const std::string& path, Keystore& keystore, StowboxCipher* cipher);

private:
    class KeyReader;

    FileSystem& m_fs;
};

}  // namespace stowbox
