// The reading half of the box file format: typed values, keys and CRC-checked frames.
#include "stowbox/binary/binary_reader_impl.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "stowbox/binary/type_byte.h"
#include "stowbox/binary/utf8.h"
#include "stowbox/crypto/crc32.h"
#include "stowbox/crypto/stowbox_cipher.h"
#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/registry/type_registry.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

// Up to this size a map finds duplicate keys by scanning; above it, by a hash index.
constexpr std::size_t kScannedMapSize = 16;

// Assembles the count low byte first whatever the host's byte order, so 0D 00 00 00 gives 13. The
// bytes are widened before shifting because a byte of 0x80 or more, promoted to a signed int,
// would reach the sign bit at 24. The caller has checked that four bytes are there.
std::uint32_t loadUint32(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
           static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}

// Goes from the last byte down, so that in[0] ends up lowest: the eight bytes are little-endian
// too. They must already be within the limit.
double loadDouble(const std::uint8_t* in) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | in[i];
    return std::bit_cast<double>(bits);
}

// Truncates toward zero. Out of range saturates, since the largest integers (2^63 - 1) are
// stored rounded up to 2^63 and must still read back; only NaN has no integer at all.
std::int64_t toInt(double value) {
    // NaN has to go first: both range comparisons below are false for it, and it would reach the
    // cast, which is undefined for NaN.
    if (std::isnan(value)) throw FormatError("Stored integer is not a number.");
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
    // The bounds are not symmetric. -2^63 is itself an int64 and may go through the cast, while
    // +2^63 is one too many and saturates above.
    if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

BinaryReaderImpl::BinaryReaderImpl(std::span<const std::uint8_t> buffer, const TypeRegistry& registry,
                                   std::optional<std::size_t> length)
    : m_buffer(buffer),
      m_registry(registry),
      m_bufferLimit(length.value_or(buffer.size())),
      m_limit(m_bufferLimit) {
    // From here on the limit never exceeds the buffer, which is what lets the reads check against
    // the limit alone.
    if (m_bufferLimit > buffer.size()) throw std::out_of_range("Not enough bytes available.");
}

std::size_t BinaryReaderImpl::availableBytes() const {
    return m_limit - m_offset;
}

std::size_t BinaryReaderImpl::usedBytes() const {
    return m_offset;
}

void BinaryReaderImpl::require(std::size_t bytes) const {
    // Compares with the difference, since m_offset + bytes could wrap for a huge count. The
    // difference cannot, because the offset stays at or below the limit.
    if (bytes > m_limit - m_offset) throw std::out_of_range("Not enough bytes available.");
}

// The check comes before the offset moves, so a refused take consumes nothing. The pointer leads
// into the buffer itself, and callers copy from it or keep a view.
const std::uint8_t* BinaryReaderImpl::take(std::size_t bytes) {
    require(bytes);
    const std::uint8_t* in = m_buffer.data() + m_offset;
    m_offset += bytes;
    return in;
}

void BinaryReaderImpl::skip(std::size_t bytes) {
    take(bytes);
}

std::uint32_t BinaryReaderImpl::readUint32() {
    return loadUint32(take(4));
}

std::uint32_t BinaryReaderImpl::peekUint32() const {
    require(4);
    return loadUint32(m_buffer.data() + m_offset);
}

// Multiplies in size_t, so that a large u32 count does not wrap at 32 bits where size_t is wider.
// Five texts of at least 4 bytes need 20 bytes and are refused with 19 left. The check is only a
// lower bound: the elements still check their own bytes as they are read.
std::uint32_t BinaryReaderImpl::readCount(std::size_t minBytesPerElement) {
    const std::uint32_t count = readUint32();
    require(static_cast<std::size_t>(count) * minBytesPerElement);
    return count;
}

std::uint8_t BinaryReaderImpl::readByte() {
    return *take(1);
}

bool BinaryReaderImpl::readBool() {
    return readByte() != 0;
}

std::int64_t BinaryReaderImpl::readInt() {
    return toInt(readDouble());
}

double BinaryReaderImpl::readDouble() {
    return loadDouble(take(8));
}

std::string BinaryReaderImpl::readString(std::optional<std::size_t> byteCount) {
    // A given count of 0 is still a given count: it yields an empty text and reads no u32.
    const std::size_t count = byteCount ? *byteCount : readUint32();
    const auto* in = reinterpret_cast<const char*>(take(count));
    std::string text(in, count);
    // The text's bytes are already consumed when this raises. Inside a frame, decodeFrame puts the
    // offset back.
    if (!isValidUtf8(text)) throw FormatError("Stored text is not valid UTF-8.");
    return text;
}

Bytes BinaryReaderImpl::readByteList() {
    const std::uint32_t count = readUint32();
    const std::uint8_t* in = take(count);
    return Bytes(in, in + count);
}

IntList BinaryReaderImpl::readIntList() {
    const std::uint32_t count = readUint32();
    // One check covers the whole list and comes before the allocation below, so the loop can walk
    // the raw pointer without checking again.
    const std::uint8_t* in = take(static_cast<std::size_t>(count) * 8);
    IntList list(count);
    for (std::int64_t& value : list) {
        value = toInt(loadDouble(in));
        in += 8;
    }
    return list;
}

RealList BinaryReaderImpl::readDoubleList() {
    const std::uint32_t count = readUint32();
    const std::uint8_t* in = take(static_cast<std::size_t>(count) * 8);
    RealList list(count);
    for (double& value : list) {
        value = loadDouble(in);
        in += 8;
    }
    return list;
}

BoolList BinaryReaderImpl::readBoolList() {
    const std::uint32_t count = readUint32();
    const std::uint8_t* in = take(count);
    BoolList list(count);
    // Any nonzero byte counts as true, as in readBool.
    for (std::size_t i = 0; i < count; ++i) list[i] = in[i] != 0;
    return list;
}

TextList BinaryReaderImpl::readStringList() {
    const std::uint32_t count = readCount(4);  // each text has its own u32 count
    TextList list;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) list.push_back(readString());
    return list;
}

ValueList BinaryReaderImpl::readList() {
    const std::uint32_t count = readCount(1);  // each value has at least its type byte
    ValueList list;
    list.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) list.push_back(read());
    return list;
}

ValueMap BinaryReaderImpl::readMap() {
    const std::uint32_t count = readCount(2);  // a key and a value of at least a type byte each
    std::vector<ValueMap::Entry> entries;
    entries.reserve(count);
    std::unordered_map<Value, std::size_t, ValueHash> index;  // key to entry, for big maps only
    const bool indexed = count > kScannedMapSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Key and value are read in two statements to fix their order in the buffer; as arguments
        // of one call they could be evaluated either way round.
        Value key = read();
        Value value = read();
        // The position past the last entry stands for a key not seen yet, in both branches below.
        std::size_t at = entries.size();
        if (indexed) {
            // For a new key this records the place the entry is about to take; for a known one it
            // changes nothing and returns the first place. The key is copied here because the
            // entry still needs it.
            at = index.try_emplace(key, at).first->second;
        } else {
            at = std::find_if(entries.begin(), entries.end(),
                              [&](const ValueMap::Entry& entry) { return entry.first == key; }) -
                 entries.begin();
        }
        // A later duplicate key replaces the value and keeps the first one's place.
        if (at < entries.size())
            entries[at].second = std::move(value);
        else
            entries.emplace_back(std::move(key), std::move(value));
    }
    // The loop has merged the duplicates, so the entries meet the distinctness that this factory's
    // name asks for.
    return ValueMap::fromDistinctEntries(std::move(entries));
}

// The layout is the u32 count, a length byte with the box name, then the keys. Only the keys are
// read here, not the objects they stand for; the list gets the registry along with them.
StowboxListPtr BinaryReaderImpl::readStowboxList() {
    const std::uint32_t count = readCount(2);  // the shortest key is an empty text: 2 bytes
    const std::uint8_t nameLength = readByte();
    const auto* name = reinterpret_cast<const char*>(take(nameLength));
    std::string boxName(name, nameLength);
    std::vector<Key> keys;
    keys.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) keys.push_back(readKey());
    return std::make_shared<StowboxListImpl>(m_registry, std::move(boxName), std::move(keys));
}

// Type 0 is followed by a u32 and type 1 by a length byte and text, so 01 01 61 is the text key
// "a". The text is only a view, so the result must not be used after the buffer is gone.
FrameKey BinaryReaderImpl::readKeyInPlace() {
    FrameKey key;
    switch (readByte()) {
        case 0:
            key.intKey = readUint32();
            return key;
        case 1: {
            const std::uint8_t length = readByte();
            key.text = true;
            key.textKey = std::string_view(reinterpret_cast<const char*>(take(length)), length);
            if (!isValidUtf8(key.textKey)) throw FormatError("Stored text is not valid UTF-8.");
            return key;
        }
        default:
            throw StowboxError("Unsupported key type. Frame might be corrupted.");
    }
}

// Copies a text key out of the buffer, so the Key may outlive it.
Key BinaryReaderImpl::readKey() {
    const FrameKey key = readKeyInPlace();
    return key.text ? Key(std::string(key.textKey)) : Key(key.intKey);
}

// The type byte selects the payload reader. Lists, maps and record fields come back here for each
// value they hold, all on the same offset and limit.
Value BinaryReaderImpl::read() {
    const std::uint8_t type = readByte();
    switch (type) {
        case TypeByte::kNull:
            return Value();
        case TypeByte::kInt:
            return readInt();
        case TypeByte::kDouble:
            return readDouble();
        case TypeByte::kBool:
            return readBool();
        case TypeByte::kString:
            return readString();
        case TypeByte::kByteList:
            return readByteList();
        case TypeByte::kIntList:
            return readIntList();
        case TypeByte::kDoubleList:
            return readDoubleList();
        case TypeByte::kBoolList:
            return readBoolList();
        case TypeByte::kStringList:
            return readStringList();
        case TypeByte::kList:
            return readList();
        case TypeByte::kMap:
            return readMap();
        case TypeByte::kStowboxList:
            return readStowboxList();
        default: {
            // A byte that is none of the built-in kinds is looked up as an adapter's type id. The
            // adapter reads from this same reader, so the next value starts wherever it stops.
            const ResolvedAdapter* resolved = m_registry.findAdapterForTypeId(type);
            if (!resolved)
                throw StowboxError("Cannot read, unknown typeId: " + std::to_string(type) +
                                   ". Did you forget to register an adapter?");
            return resolved->adapter->readRecord(*this);
        }
    }
}

RecordFields BinaryReaderImpl::readFields() {
    const std::uint8_t count = readByte();
    RecordFields fields;
    for (std::uint8_t i = 0; i < count; ++i) {
        // The index gets a statement of its own because it precedes its value in the buffer, and
        // the order in which arguments are evaluated is not fixed.
        const std::uint8_t index = readByte();
        fields.set(index, read());
    }
    return fields;
}

// Leaves the offset alone, so a caller that gets no frame still stands where the valid data ends.
// The order of the checks matters: each one makes the arithmetic or the buffer access of the next
// one valid.
std::optional<std::uint32_t> BinaryReaderImpl::checkedFrameLength(StowboxCipher* cipher, FrameEnd* end) const {
    auto noFrame = [end](FrameEnd reason) -> std::optional<std::uint32_t> {
        if (end) *end = reason;
        return std::nullopt;
    };
    const std::size_t start = m_offset;
    const std::size_t left = m_limit - start;
    if (left < 4) return noFrame(FrameEnd::ShortHeader);
    const std::uint32_t length = peekUint32();
    // The length counts itself and the CRC, 4 bytes each. Anything smaller would put the CRC
    // inside the length field or make length - 4 wrap.
    if (length < 8) return noFrame(FrameEnd::BadLength);
    if (length > left) return noFrame(FrameEnd::Truncated);
    // The CRC covers the length field, key and value, which is 9 bytes of a 13-byte frame. Seeding
    // it with the cipher's key CRC makes a frame written under another key show up as a mismatch
    // before anything is decrypted.
    const std::uint32_t crc = Crc32::compute(m_buffer, start, length - 4, cipher ? cipher->keyCrc() : 0);
    if (crc != loadUint32(m_buffer.data() + start + length - 4)) return noFrame(FrameEnd::CrcMismatch);
    return length;
}

// While `decode` runs, the limit is the start of the CRC, so a read cannot stray into it, and an
// offset equal to the limit means the frame is used up. A 13-byte frame at 0 gives `decode` the
// bytes from 4 to 9. The length must come from checkedFrameLength. The return type is deduced, so
// this definition has to stand before its callers.
template <class Decode>
auto BinaryReaderImpl::decodeFrame(std::uint32_t length, Decode decode) {
    // The frame is sound: what does not decode is raised, and the reader is left at the frame's
    // start with its full limit.
    const std::size_t start = m_offset;
    const std::size_t crcAt = start + length - 4;
    try {
        m_offset = start + 4;
        m_limit = crcAt;
        auto decoded = decode();
        // The offset is set from the length, not from where `decode` stopped; this is how lazy and
        // enciphered values, and unused bytes, are stepped over.
        m_offset = crcAt + 4;
        m_limit = m_bufferLimit;
        return decoded;
    } catch (...) {
        m_offset = start;
        m_limit = m_bufferLimit;
        throw;
    }
}

std::optional<FrameKey> BinaryReaderImpl::readFrameKey(StowboxCipher* cipher, FrameEnd* end) {
    const std::optional<std::uint32_t> length = checkedFrameLength(cipher, end);
    if (!length) return std::nullopt;
    return decodeFrame(*length, [&] {
        FrameKey key = readKeyInPlace();
        // A frame that ends right after its key is a deletion, since even a null value takes a
        // type byte.
        key.deleted = m_offset == m_limit;
        key.length = *length;
        return std::optional<FrameKey>(key);
    });
}

std::optional<Frame> BinaryReaderImpl::readFrame(StowboxCipher* cipher, bool lazy, std::int64_t frameOffset,
                                                 FrameEnd* end) {
    const std::optional<std::uint32_t> length = checkedFrameLength(cipher, end);
    if (!length) return std::nullopt;
    return decodeFrame(*length, [&] {
        Key key = readKey();
        std::optional<Frame> frame;
        // Tested before `lazy`, so a deletion is reported as one even when values are not wanted.
        if (m_offset == m_limit) {
            frame = Frame::deletedFrame(std::move(key));
        } else if (lazy) {
            frame = Frame::lazyFrame(std::move(key), *length, frameOffset);
        } else if (!cipher) {
            frame = Frame::valueFrame(std::move(key), read());
        } else {
            // The buffer is sized by the enciphered bytes, and decrypt returns how many of them
            // are plain text. That length becomes the limit of the inner reader, so the tail is
            // not read as data.
            std::vector<std::uint8_t> plain(m_limit - m_offset);
            const std::size_t plainLength =
                cipher->decrypt(m_buffer.data(), m_offset, plain.size(), plain.data());
            BinaryReaderImpl plainReader(plain, m_registry, plainLength);
            // The inner reader has its own offset; this one is moved past the frame by
            // decodeFrame, which also restores it if the inner read raises.
            frame = Frame::valueFrame(std::move(key), plainReader.read());
        }
        frame->length = *length;
        // Stored as the caller passed it. The reader does not compare it with its own offset,
        // which counts from the start of the buffer.
        frame->offset = frameOffset;
        return frame;
    });
}

}  // namespace stowbox
