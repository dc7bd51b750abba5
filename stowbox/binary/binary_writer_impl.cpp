// The writing half of the box file format: typed values, keys and CRC-guarded frames.
#include "stowbox/binary/binary_writer_impl.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "stowbox/binary/type_byte.h"
#include "stowbox/binary/utf8.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/crypto/stowbox_cipher.h"
#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/registry/record.h"
#include "stowbox/registry/type_name.h"
#include "stowbox/registry/type_registry.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

// A box name's length and a record's field count each take one byte. Both are compared with this
// limit before the cast to a byte, since 256 would wrap to 0.
constexpr std::size_t kMaxByteField = 255;

// Shifting takes the low byte first whatever the byte order of the CPU: 13 becomes 0d 00 00 00.
// The caller must have claimed the four bytes.
void storeUint32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The bit pattern is stored as it is, low byte first: 5.0 has the bits 0x4014000000000000 and ends
// in the bytes 14 40, after six zeros.
void storeDouble(std::uint8_t* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The top bit of each of eight bytes. An ASCII byte has it clear, so a union of words that misses
// this mask holds ASCII alone.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Copies a text and tells whether every byte of it is ASCII, by whole words: nearly every stored
// text is, and then needs no other check. The last word is copied again where it overlaps the one
// before it, which costs less than a loop over the bytes left.
bool copyIsAscii(std::string_view text, std::uint8_t* out) {
    const char* in = text.data();
    const std::size_t size = text.size();
    if (size >= 8) {
        std::uint64_t seen = 0;
        // memcpy makes the loads and stores valid at any alignment; neither the text nor the place
        // in the buffer starts on a word boundary in general.
        const auto copyWord = [&](std::size_t at) {
            std::uint64_t word;
            std::memcpy(&word, in + at, 8);
            std::memcpy(out + at, &word, 8);
            seen |= word;
        };
        std::size_t at = 0;
        for (; at + 8 <= size; at += 8) copyWord(at);
        // With 13 bytes the loop copies 0 to 7 and stops, and this copies 5 to 12. With 16 the
        // loop has ended exactly at the size and nothing is left. Reading at `at` instead would
        // run past the text.
        if (at < size) copyWord(size - 8);
        return (seen & kHighBits) == 0;
    }
    // Four to seven bytes take two words that may overlap: for six bytes, 0 to 3 and 2 to 5.
    if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, in, 4);
        std::memcpy(&last, in + size - 4, 4);
        std::memcpy(out, &first, 4);
        std::memcpy(out + size - 4, &last, 4);
        return ((first | last) & 0x80808080U) == 0;
    }
    // Up to three bytes are left for this loop. An empty text skips it and counts as ASCII.
    unsigned char seen = 0;
    for (std::size_t i = 0; i < size; ++i) {
        out[i] = static_cast<std::uint8_t>(in[i]);
        seen |= out[i];
    }
    return seen < 0x80;
}

// Narrows UTF-16 units to their low bytes and tells whether every unit is ASCII, in one pass:
// ASCII units keep the top nine bits clear, so their union does too. A unit above ASCII leaves
// bytes that the caller drops.
bool narrowIsAsciiByUnits(std::u16string_view units, std::uint8_t* out) {
    char16_t seen = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        seen |= units[i];
        out[i] = static_cast<std::uint8_t>(units[i]);
    }
    return seen < 0x80;
}

// As narrowIsAsciiByUnits, where the CPU has SSE2 16 units a step, and the last step again over
// units before it when the count is no multiple: the texts are ids and names of a few dozen units.
bool narrowIsAscii(std::u16string_view units, std::uint8_t* out) {
#if defined(__SSE2__)
    const char16_t* in = units.data();
    const std::size_t size = units.size();
    // The narrowest step below loads four units, so a shorter text would be read past its end.
    if (size < 4) return narrowIsAsciiByUnits(units, out);
    const auto load8 = [in](std::size_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    };
    __m128i seen = _mm_setzero_si128();
    // With 36 units the steps start at 0 and 16, then the last one at 20 covers 20 to 35, writing
    // 20 to 31 a second time with the same bytes. No step reads or writes outside the count.
    if (size >= 16) {
        const auto narrow16 = [&](std::size_t at) {
            const __m128i low = load8(at);
            const __m128i high = load8(at + 8);
            seen = _mm_or_si128(seen, _mm_or_si128(low, high));
            // Packing saturates instead of cutting off the high byte, so units above ASCII may
            // give other bytes here than in the loop version. Those bytes are dropped by the
            // caller; units up to 0x7F come out unchanged in both.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(low, high));
        };
        std::size_t at = 0;
        for (; at + 16 <= size; at += 16) narrow16(at);
        if (at < size) narrow16(size - 16);
    } else if (size >= 8) {
        const auto narrow8 = [&](std::size_t at) {
            const __m128i eight = load8(at);
            seen = _mm_or_si128(seen, eight);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(eight, eight));
        };
        narrow8(0);
        // Eleven units are done as 0 to 7 and 3 to 10. With exactly eight, both steps do the same
        // work, which spares a branch.
        narrow8(size - 8);
    } else {
        const auto narrow4 = [&](std::size_t at) {
            const __m128i four = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
            seen = _mm_or_si128(seen, four);
            const auto bytes = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(four, four)));
            std::memcpy(out + at, &bytes, 4);
        };
        narrow4(0);
        // The same overlap for four to seven units, with four bytes stored a step so that nothing
        // past the claimed room is touched.
        narrow4(size - 4);
    }
    // The mask keeps the top nine bits of each lane. The compare then sets a byte to 0xFF where
    // nothing remained, and all sixteen mask bits are set only if every lane was ASCII. For
    // example, a unit 0x00E9 leaves 0x0080, whose low byte is not zero, so its bit stays clear.
    const __m128i aboveAscii = _mm_and_si128(seen, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(aboveAscii, _mm_setzero_si128())) == 0xFFFF;
#else
    return narrowIsAsciiByUnits(units, out);
#endif
}

[[noreturn, gnu::noinline]] void refuseText() {
    throw StowboxError("Cannot write, text is not valid UTF-8.");
}

// Copies a text and refuses it unless it is valid UTF-8.
void copyUtf8(std::string_view text, std::uint8_t* out) {
    // The bytes are copied before they are checked, and the full check runs only when a byte above
    // ASCII was seen. On a refusal the bad bytes are already in the buffer, so a caller has to set
    // the offset back.
    if (!copyIsAscii(text, out) && !isValidUtf8(text)) refuseText();
}

}  // namespace

// The first buffer is allocated here, uninitialised, so a new writer already holds one and
// adoptBuffer does nothing until takeBuffer has been called.
BinaryWriterImpl::BinaryWriterImpl(const TypeRegistry& registry)
    : m_registry(registry),
      m_buffer(std::make_unique_for_overwrite<std::uint8_t[]>(kInitialBufferSize)),
      m_capacity(kInitialBufferSize) {}

// With 4090 bytes written and 10 more wanted, 4100 are needed, doubled to 8200 and rounded up to
// 16384. Growing moves the buffer, so pointers from claim and spans from toBytes taken earlier no
// longer hold.
void BinaryWriterImpl::grow(std::size_t bytes) {
    const std::size_t needed = m_offset + bytes;
    // A writer whose buffer was handed over starts again at the first size, not at a few bytes.
    const std::size_t capacity = std::max(kInitialBufferSize, std::bit_ceil(2 * needed));
    // Allocated before any member changes: if this throws, the writer still has its old buffer and
    // offset.
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    // Only the written bytes move. After takeBuffer the old pointer is null, but then the offset
    // is 0 and the copy is skipped.
    if (m_offset > 0) std::copy_n(m_buffer.get(), m_offset, grown.get());
    m_buffer = std::move(grown);
    m_capacity = capacity;
}

void BinaryWriterImpl::writeUint32(std::uint32_t value) {
    storeUint32(claim(4), value);
}

void BinaryWriterImpl::writeByte(std::uint8_t byte) {
    // The growth is the tail of the call, so that a byte written into room already there saves no
    // registers first: a record writes one before each of its fields.
    if (m_offset == m_capacity) return growAndWriteByte(byte);
    // The offset never exceeds the capacity, so not being equal means at least one byte is free. A
    // writer without a buffer has both at 0 and takes the growing path.
    m_buffer[m_offset++] = byte;
}

void BinaryWriterImpl::growAndWriteByte(std::uint8_t byte) {
    *claim(1) = byte;
}

void BinaryWriterImpl::writeBool(bool value) {
    writeByte(value ? 1 : 0);
}

// The conversion rounds to nearest, ties to even: integers beyond 2^53 are stored rounded.
void BinaryWriterImpl::writeInt(std::int64_t value) {
    // For example 9007199254740993, which is 2^53 + 1, is stored as 9007199254740992.
    writeDouble(static_cast<double>(value));
}

void BinaryWriterImpl::writeDouble(double value) {
    storeDouble(claim(8), value);
}

// One claim for both parts: the integer 5 gives its type byte followed by the eight bytes of 5.0.
void BinaryWriterImpl::writeTypedDouble(std::uint8_t typeByte, double value) {
    std::uint8_t* out = claim(9);
    out[0] = typeByte;
    storeDouble(out + 1, value);
}

void BinaryWriterImpl::writeString(std::string_view text, bool writeByteCount) {
    const std::size_t start = m_offset;
    std::uint8_t* out = claim((writeByteCount ? 4 : 0) + text.size());
    if (writeByteCount) {
        storeUint32(out, static_cast<std::uint32_t>(text.size()));
        out += 4;
    }
    try {
        copyUtf8(text, out);
    } catch (...) {
        // claim had already counted the byte count and the text as written, so setting the offset
        // back drops both.
        m_offset = start;
        throw;
    }
}

// Nothing is checked here, and nothing can throw once the room is claimed, so no rollback is
// needed.
void BinaryWriterImpl::writeUtf8(std::string_view text, bool writeByteCount) {
    std::uint8_t* out = claim((writeByteCount ? 4 : 0) + text.size());
    if (writeByteCount) {
        storeUint32(out, static_cast<std::uint32_t>(text.size()));
        out += 4;
    }
    std::copy_n(text.data(), text.size(), out);
}

void BinaryWriterImpl::writeByteList(const Bytes& bytes) {
    std::uint8_t* out = claim(4 + bytes.size());
    storeUint32(out, static_cast<std::uint32_t>(bytes.size()));
    std::copy_n(bytes.data(), bytes.size(), out + 4);
}

void BinaryWriterImpl::writeIntList(const IntList& list) {
    std::uint8_t* out = claim(4 + 8 * list.size());
    storeUint32(out, static_cast<std::uint32_t>(list.size()));
    out += 4;
    for (std::int64_t value : list) {
        // Each item is converted as in writeInt, with the same rounding beyond 2^53. Three items
        // take 4 + 24 bytes.
        storeDouble(out, static_cast<double>(value));
        out += 8;
    }
}

void BinaryWriterImpl::writeDoubleList(const RealList& list) {
    std::uint8_t* out = claim(4 + 8 * list.size());
    storeUint32(out, static_cast<std::uint32_t>(list.size()));
    out += 4;
    for (double value : list) {
        storeDouble(out, value);
        out += 8;
    }
}

void BinaryWriterImpl::writeBoolList(const BoolList& list) {
    std::uint8_t* out = claim(4 + list.size());
    storeUint32(out, static_cast<std::uint32_t>(list.size()));
    out += 4;
    // Each item takes a whole byte; the values are not packed into bits.
    for (bool value : list) *out++ = value ? 1 : 0;
}

void BinaryWriterImpl::writeStringList(const TextList& list) {
    // Measured first, then checked as each text is copied into room claimed once for the list.
    std::size_t bytes = 4;
    // Each text has its own byte count: "a" and "bcd" come to 4 + 5 + 7 = 16 bytes. The sum must
    // match what the loop below writes, since that loop advances `out` without checking for room.
    for (const std::string& text : list) bytes += 4 + text.size();
    const std::size_t start = m_offset;
    std::uint8_t* out = claim(bytes);
    storeUint32(out, static_cast<std::uint32_t>(list.size()));
    out += 4;
    try {
        for (const std::string& text : list) {
            storeUint32(out, static_cast<std::uint32_t>(text.size()));
            copyUtf8(text, out + 4);
            out += 4 + text.size();
        }
    } catch (...) {
        // A bad text anywhere in the list drops the count and the good texts before it as well.
        m_offset = start;
        throw;
    }
}

void BinaryWriterImpl::writeList(const ValueList& list) {
    writeUint32(static_cast<std::uint32_t>(list.size()));
    // A false from writeScalar means that nothing was written, so `write` can begin with the
    // item's own type byte. When an item is refused, the enclosing `write` drops the count and the
    // items before it.
    for (const Value& value : list)
        if (!writeScalar(value)) write(value);
}

void BinaryWriterImpl::writeMap(const ValueMap& map) {
    writeUint32(static_cast<std::uint32_t>(map.size()));
    // Map keys are ordinary values here and carry a type byte, unlike the keys that writeKey
    // stores. Each key comes directly before its value.
    for (const auto& [key, value] : map) {
        if (!writeScalar(key)) write(key);
        if (!writeScalar(value)) write(value);
    }
}

void BinaryWriterImpl::writeStowboxList(const StowboxListImpl& list) {
    const std::string& boxName = list.boxName();
    // Checked before the first byte is written, because the name's length is stored in one byte.
    if (boxName.size() > kMaxByteField)
        throw StowboxError("Cannot write, box names of object lists need to be at most 255 bytes long.");
    // Taken once, so that the count written and the keys that follow come from the same list.
    const std::vector<Key> keys = list.keys();
    writeUint32(static_cast<std::uint32_t>(keys.size()));
    writeByte(static_cast<std::uint8_t>(boxName.size()));
    // No u32 count, since the length byte just written takes its place. A name of three bytes and
    // two integer keys make 4 + 1 + 3 + 2 * 5 = 18 bytes.
    writeUtf8(boxName, false);
    for (const Key& key : keys) writeKey(key);
}

// The first byte tells the two kinds apart: key 7 becomes 00 07 00 00 00, and key "a" becomes 01
// 01 61.
void BinaryWriterImpl::writeKey(const Key& key) {
    if (key.isInt()) {
        std::uint8_t* out = claim(5);
        out[0] = 0;
        storeUint32(out + 1, key.asInt());
        return;
    }
    const std::string& text = key.asText();
    std::uint8_t* out = claim(2 + text.size());
    out[0] = 1;
    out[1] = static_cast<std::uint8_t>(text.size());
    std::memcpy(out + 2, text.data(), text.size());
}

void BinaryWriterImpl::writeFieldCount(std::size_t count) {
    if (count > kMaxByteField) throw StowboxError("Cannot write, records can have at most 255 fields.");
    writeByte(static_cast<std::uint8_t>(count));
}

bool BinaryWriterImpl::writeAsciiText(std::u16string_view units) {
    // As in writeByte, the growth is the tail of the call; the bytes count as written once all
    // units proved ASCII.
    const std::size_t bytes = 5 + units.size();
    // Subtracting from the capacity cannot wrap, since the offset is never above it. The 5 bytes
    // are the type byte and the u32 count; ASCII units take one byte each, so their number is also
    // the byte count.
    if (m_capacity - m_offset < bytes) return growAndWriteAsciiText(units);
    std::uint8_t* out = m_buffer.get() + m_offset;
    out[0] = TypeByte::kString;
    storeUint32(out + 1, static_cast<std::uint32_t>(units.size()));
    // The offset has not moved yet, so the header and the bytes narrowed so far do not count, and
    // the next write goes over them.
    if (!narrowIsAscii(units, out + 5)) return false;
    m_offset += bytes;
    return true;
}

// After growing there is room, so the second call cannot come back here. If the text turns out not
// to be ASCII, the larger buffer stays but no byte counts as written.
bool BinaryWriterImpl::growAndWriteAsciiText(std::u16string_view units) {
    grow(5 + units.size());
    return writeAsciiText(units);
}

inline bool BinaryWriterImpl::writeScalar(const Value& value) {
    // The type byte and the payload are claimed in one: records are made of these, and each claim
    // checks the room left.
    switch (value.kind()) {
        case Value::Kind::Null:
            *claim(1) = TypeByte::kNull;
            return true;
        case Value::Kind::Integer:
            writeTypedDouble(TypeByte::kInt, static_cast<double>(*value.tryAs<std::int64_t>()));
            return true;
        case Value::Kind::Real:
            writeTypedDouble(TypeByte::kDouble, *value.tryAs<double>());
            return true;
        case Value::Kind::Boolean: {
            std::uint8_t* out = claim(2);
            out[0] = TypeByte::kBool;
            out[1] = *value.tryAs<bool>() ? 1 : 0;
            return true;
        }
        case Value::Kind::Text: {
            const std::string& text = *value.tryAs<std::string>();
            std::uint8_t* out = claim(5 + text.size());
            out[0] = TypeByte::kString;
            storeUint32(out + 1, static_cast<std::uint32_t>(text.size()));
            // This can throw with the claim already counted. There is no rollback at this level;
            // the catch in `write` does it, also when the value is an item of a list or map.
            copyUtf8(text, out + 5);
            return true;
        }
        default:
            // Nothing has been claimed for these kinds, which the callers rely on.
            return false;
    }
}

void BinaryWriterImpl::write(const Value& value) {
    // A value that is refused half-way leaves none of its bytes behind.
    const std::size_t start = m_offset;
    try {
        if (writeScalar(value)) return;
        switch (value.kind()) {
            case Value::Kind::Null:
            case Value::Kind::Integer:
            case Value::Kind::Real:
            case Value::Kind::Boolean:
            case Value::Kind::Text:
                break;  // written above
            case Value::Kind::LinkedList:
                // A null list pointer is stored as a plain null value, as is a null record pointer
                // below.
                if (const StowboxListPtr& list = value.as<StowboxListPtr>()) {
                    writeByte(TypeByte::kStowboxList);
                    writeStowboxList(*list);
                } else {
                    writeByte(TypeByte::kNull);
                }
                break;
            case Value::Kind::Bytes:
                writeByte(TypeByte::kByteList);
                writeByteList(value.as<Bytes>());
                break;
            case Value::Kind::IntegerList:
                writeByte(TypeByte::kIntList);
                writeIntList(value.as<IntList>());
                break;
            case Value::Kind::RealList:
                writeByte(TypeByte::kDoubleList);
                writeDoubleList(value.as<RealList>());
                break;
            case Value::Kind::BooleanList:
                writeByte(TypeByte::kBoolList);
                writeBoolList(value.as<BoolList>());
                break;
            case Value::Kind::TextList:
                writeByte(TypeByte::kStringList);
                writeStringList(value.as<TextList>());
                break;
            case Value::Kind::List:
                writeByte(TypeByte::kList);
                writeList(value.as<ValueList>());
                break;
            case Value::Kind::Map:
                writeByte(TypeByte::kMap);
                writeMap(value.as<ValueMap>());
                break;
            case Value::Kind::Record: {
                const RecordPtr& record = value.as<RecordPtr>();
                if (!record) {
                    writeByte(TypeByte::kNull);
                    break;
                }
                // The adapter is looked up for the record object itself, and before the type byte
                // is written, as that byte is the adapter's id.
                const ResolvedAdapter* resolved = m_registry.findAdapterForValue(*record);
                if (!resolved)
                    throw StowboxError("Cannot write, unknown type: " + typeName(typeid(*record)) +
                                       ". Did you forget to register an adapter?");
                writeByte(static_cast<std::uint8_t>(resolved->typeId));
                // The adapter calls back into this writer, so `write` can nest through records,
                // lists and maps. Each level that fails resets to its own start and rethrows, and
                // the outermost reset removes the whole value.
                resolved->adapter->writeRecord(*this, *record);
                break;
            }
        }
    } catch (...) {
        m_offset = start;
        throw;
    }
}

// The length counts itself and the CRC: "a" set to true takes 4 + 3 + 2 + 4 = 13 bytes, and "a"
// deleted, which has no value part, takes 11. The key is written in plain form even with a cipher.
std::uint32_t BinaryWriterImpl::writeFrame(const Frame& frame, StowboxCipher* cipher) {
    const std::size_t start = m_offset;
    try {
        // The returned pointer is dropped on purpose: later writes may move the buffer, so the
        // length is stored through `start` instead.
        claim(4);  // the length, stored once it is known
        writeKey(frame.key);
        if (!frame.deleted) {
            if (!cipher) {
                write(frame.value);
            } else {
                if (!m_plain) m_plain = std::make_unique<BinaryWriterImpl>(m_registry);
                BinaryWriterImpl& plain = *m_plain;
                // Starts the side buffer over, keeping its memory from the previous enciphered
                // frame.
                plain.m_offset = 0;
                plain.write(frame.value);
                // The cipher writes straight into the buffer and does not go through claim, so the
                // room for its largest output must exist first. The buffer pointer is fetched only
                // after this, as reserve may replace it.
                reserve(plain.m_offset + kCipherOverhead);
                m_offset += cipher->encrypt(plain.m_buffer.get(), plain.m_offset, m_buffer.get(), m_offset);
            }
        }
        // The 4 stands for the CRC, which has not been written yet.
        const auto length = static_cast<std::uint32_t>(m_offset - start + 4);
        // Must come before the CRC, which covers the length bytes too.
        storeUint32(m_buffer.get() + start, length);
        // The CRC is computed over this frame alone, from its length to the end of its value part,
        // before writeUint32 claims room for the result. With a cipher it covers the enciphered
        // bytes.
        writeUint32(Crc32::compute(toBytes(), start, m_offset - start, cipher ? cipher->keyCrc() : 0));
        return length;
    } catch (...) {
        // Also undoes the length and key, so frames written earlier stay intact and the next one
        // follows them directly.
        m_offset = start;
        throw;
    }
}

std::span<const std::uint8_t> BinaryWriterImpl::toBytes() const {
    return {m_buffer.get(), m_offset};
}

std::vector<std::uint8_t> BinaryWriterImpl::takeBytes() {
    // A copy: the writer keeps its buffer and capacity for the next write, unlike with takeBuffer.
    std::vector<std::uint8_t> bytes(m_buffer.get(), m_buffer.get() + m_offset);
    m_offset = 0;
    return bytes;
}

void BinaryWriterImpl::adoptBuffer(std::unique_ptr<std::uint8_t[]> buffer, std::size_t capacity) {
    // The buffer is taken by value, so one that is turned down is freed on return. A capacity
    // other than 0 means that the writer already holds a buffer.
    if (!buffer || m_capacity != 0 || capacity > kLargestAdoptedBuffer) return;
    // takeBuffer sets capacity and offset to 0 together, so a writer without a buffer has nothing
    // written.
    assert(m_offset == 0);
    m_buffer = std::move(buffer);
    m_capacity = capacity;
}

std::unique_ptr<std::uint8_t[]> BinaryWriterImpl::takeBuffer() {
    // The next write, if any, allocates afresh: reserve grows from nothing.
    m_capacity = 0;
    m_offset = 0;
    // The move leaves the member null, in step with the capacity of 0. A caller that wants to give
    // the buffer back later must read capacity() before this call.
    return std::move(m_buffer);
}

}  // namespace stowbox
