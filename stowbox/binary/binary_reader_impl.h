// Reads values and frames from a byte buffer, within a limit that every read checks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/frame.h"

namespace stowbox {

class StowboxCipher;
class TypeRegistry;

// Why no frame starts at a position: the valid data of the log ends there.
enum class FrameEnd {
    ShortHeader,   // fewer than 4 bytes left
    BadLength,     // a length below 8
    Truncated,     // a length beyond the bytes left
    CrcMismatch,   // the whole frame is there, its CRC does not match
};

// A frame's key as it lies in the buffer, with what a load of keys keeps of the frame.
struct FrameKey {
    bool text = false;
    std::uint32_t intKey = 0;
    std::string_view textKey;  // valid UTF-8, into the reader's buffer
    bool deleted = false;
    std::uint32_t length = 0;  // of the whole frame
};

class BinaryReaderImpl final : public BinaryReader {
public:
    // The buffer and the registry must outlive the reader. `length` defaults to the whole buffer.
    BinaryReaderImpl(std::span<const std::uint8_t> buffer, const TypeRegistry& registry,
                     std::optional<std::size_t> length = std::nullopt);

    std::size_t availableBytes() const override;
    std::size_t usedBytes() const override;  // the read offset
    void skip(std::size_t bytes) override;

    std::uint8_t readByte() override;
    bool readBool() override;
    std::int64_t readInt() override;
    double readDouble() override;
    std::string readString(std::optional<std::size_t> byteCount = std::nullopt) override;
    Bytes readByteList() override;
    IntList readIntList() override;
    RealList readDoubleList() override;
    BoolList readBoolList() override;
    TextList readStringList() override;
    ValueList readList() override;
    ValueMap readMap() override;
    StowboxListPtr readStowboxList() override;
    Key readKey() override;
    Value read() override;
    RecordFields readFields() override;

    // The u32 at the read offset without consuming it; raises when fewer than 4 bytes remain.
    std::uint32_t peekUint32() const;

    // The frame at the read offset, or none when the valid data ends there (`end` says why).
    // Decoding errors inside a frame that passed its CRC are raised.
    std::optional<Frame> readFrame(StowboxCipher* cipher = nullptr, bool lazy = false,
                                   std::int64_t frameOffset = 0, FrameEnd* end = nullptr);
    // As readFrame for a lazy frame, with the same checks and errors, but nothing allocated:
    // a load of keys reads hundreds of thousands of them.
    std::optional<FrameKey> readFrameKey(StowboxCipher* cipher, FrameEnd* end);

private:
    // The length of a whole frame at the read offset whose CRC matches; otherwise why there is none.
    std::optional<std::uint32_t> checkedFrameLength(StowboxCipher* cipher, FrameEnd* end) const;
    // Runs `decode` inside the checked frame at the read offset and steps over the frame.
    template <class Decode>
    auto decodeFrame(std::uint32_t length, Decode decode);
    // The key at the read offset; a text stays in the buffer.
    FrameKey readKeyInPlace();
    // Raises std::out_of_range unless `bytes` more lie within the limit.
    void require(std::size_t bytes) const;
    // Checks `bytes`, consumes them and returns where they start.
    const std::uint8_t* take(std::size_t bytes);
    std::uint32_t readUint32();
    // A u32 count of elements of variable size, checked against the bytes left before anything is
    // allocated for it. Lists of fixed-size elements take their bytes at once instead.
    std::uint32_t readCount(std::size_t minBytesPerElement);

    std::span<const std::uint8_t> m_buffer;
    const TypeRegistry& m_registry;
    std::size_t m_bufferLimit;  // the reader's length
    std::size_t m_limit;        // narrowed to a frame's value part while it is decoded
    std::size_t m_offset = 0;
};

}  // namespace stowbox
