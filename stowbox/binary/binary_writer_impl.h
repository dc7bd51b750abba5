// Writes values and whole frames into one growable buffer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "stowbox/binary/binary_writer.h"
#include "stowbox/binary/frame.h"

namespace stowbox {

class StowboxCipher;
class TypeRegistry;

class BinaryWriterImpl final : public BinaryWriter {
public:
    static constexpr std::size_t kInitialBufferSize = 4096;
    // A buffer grown past this for one large write goes back to the heap after it.
    static constexpr std::size_t kLargestAdoptedBuffer = 64 * 1024;

    // The registry must outlive the writer.
    explicit BinaryWriterImpl(const TypeRegistry& registry);

    void writeByte(std::uint8_t byte) override;
    void writeBool(bool value) override;
    void writeInt(std::int64_t value) override;
    void writeDouble(double value) override;
    void writeString(std::string_view text, bool writeByteCount = true) override;
    void writeByteList(const Bytes& bytes) override;
    void writeIntList(const IntList& list) override;
    void writeDoubleList(const RealList& list) override;
    void writeBoolList(const BoolList& list) override;
    void writeStringList(const TextList& list) override;
    void writeList(const ValueList& list) override;
    void writeMap(const ValueMap& map) override;
    void writeStowboxList(const StowboxListImpl& list) override;
    void writeKey(const Key& key) override;
    void write(const Value& value) override;
    bool writeAsciiText(std::u16string_view units) override;
    void writeFieldCount(std::size_t count) override;

    // Appends one frame (length, key, value part, CRC seeded with the cipher's key CRC or 0)
    // and returns its length L. With a cipher the typed value is enciphered as the value part.
    // A value that cannot be written raises before the frame's bytes count as written.
    std::uint32_t writeFrame(const Frame& frame, StowboxCipher* cipher = nullptr);

    // The bytes written so far; valid until the next write.
    std::span<const std::uint8_t> toBytes() const;
    // Hands over the bytes written so far and leaves the writer empty.
    std::vector<std::uint8_t> takeBytes();
    // Hands over the buffer whose first bytes toBytes() showed, uncopied, and leaves the writer
    // empty.
    std::unique_ptr<std::uint8_t[]> takeBuffer();
    // Bytes the buffer holds, written or not.
    std::size_t capacity() const { return m_capacity; }
    // Takes back a buffer of `capacity` bytes that takeBuffer() handed over, to write into next,
    // unless the writer holds one already or the buffer is larger than a writer keeps between
    // writes.
    void adoptBuffer(std::unique_ptr<std::uint8_t[]> buffer, std::size_t capacity);

private:
    static constexpr std::size_t kCipherOverhead = 32;  // the IV and at most one block of padding

    // Makes room for `bytes` more bytes, growing to the smallest power of two that is at least
    // twice what is then needed, and never to less than kInitialBufferSize.
    void reserve(std::size_t bytes) {
        if (m_capacity - m_offset < bytes) grow(bytes);
    }
    // Reserves `bytes`, counts them as written and returns where they go. Inline, and the growth
    // apart, since a record's every field and type byte claims its room.
    std::uint8_t* claim(std::size_t bytes) {
        reserve(bytes);
        std::uint8_t* out = m_buffer.get() + m_offset;
        m_offset += bytes;
        return out;
    }
    // What reserve does when the buffer is too small; never inlined, so that the claims stay small.
    [[gnu::noinline]] void grow(std::size_t bytes);
    // writeByte and writeAsciiText when the buffer lacks room.
    [[gnu::noinline]] void growAndWriteByte(std::uint8_t byte);
    [[gnu::noinline]] bool growAndWriteAsciiText(std::u16string_view units);
    void writeUint32(std::uint32_t value);
    // A null, number, yes/no or text value whole, or false for a value that holds others (or a
    // record), which `write` goes on with: lists and maps write their plain items without a call.
    bool writeScalar(const Value& value);
    // A type byte and a binary64 payload.
    void writeTypedDouble(std::uint8_t typeByte, double value);
    // A text already known to be valid UTF-8.
    void writeUtf8(std::string_view text, bool writeByteCount);

    const TypeRegistry& m_registry;
    // Grows to powers of two and is never zero-filled: every byte below m_offset was written.
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_capacity = 0;  // bytes m_buffer holds
    std::size_t m_offset = 0;    // bytes written
    // The typed value of an enciphered frame before the cipher; kept for the next frame.
    std::unique_ptr<BinaryWriterImpl> m_plain;
};

}  // namespace stowbox
