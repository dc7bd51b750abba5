// The full load of a normal box: every frame decoded in memory.
#include "stowbox/io/frame_helper.h"

#include <vector>

#include "stowbox/box/keystore.h"

namespace stowbox {

// Decodes frames until the bytes run out or one cannot be read. In the second case the result
// carries that frame's start and the reason, while a complete pass returns the default result.
LoadResult FrameHelper::framesFromBytes(std::span<const std::uint8_t> bytes, Keystore& keystore,
                                        const TypeRegistry& registry, StowboxCipher* cipher) {
    BinaryReaderImpl reader(bytes, registry);
    std::vector<Frame> frames;
    LoadResult result;
    while (reader.availableBytes() > 0) {
        const auto frameOffset = static_cast<std::int64_t>(reader.usedBytes());
        FrameEnd end{};
        std::optional<Frame> frame = reader.readFrame(cipher, false, frameOffset, &end);
        if (!frame) {
            result = {frameOffset, end};
            break;
        }
        frames.push_back(std::move(*frame));
    }
    // Runs after an early stop too, so the frames decoded before the unreadable one still reach
    // the keystore.
    keystore.loadFrames(std::move(frames), false);
    return result;
}

}  // namespace stowbox
