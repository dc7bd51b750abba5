// Loads the frames of a whole box file held in memory into the box's key index.
#pragma once

#include <cstdint>
#include <span>

#include "stowbox/binary/binary_reader_impl.h"

namespace stowbox {

class Keystore;
class StowboxCipher;
class TypeRegistry;

// Where the valid frames of a file end, and why.
struct LoadResult {
    // The first byte that does not belong to a valid frame; -1 when the whole file is valid.
    std::int64_t recoveryOffset = -1;
    // Why no frame starts at recoveryOffset; meaningless when that is -1.
    FrameEnd end = FrameEnd::ShortHeader;

    bool wholeFileValid() const { return recoveryOffset == -1; }
    // The failing frame's length fits in the file, so it is all there and only its CRC failed:
    // not what a writer that died leaves behind.
    bool frameComplete() const { return !wholeFileValid() && end == FrameEnd::CrcMismatch; }
};

class FrameHelper {
public:
    // Decodes every frame up to the first that is not valid and loads them into the empty index
    // in file order. Decoding errors inside a frame that passed its CRC are raised and load nothing.
    static LoadResult framesFromBytes(std::span<const std::uint8_t> bytes, Keystore& keystore,
                                      const TypeRegistry& registry, StowboxCipher* cipher);
};

}  // namespace stowbox
