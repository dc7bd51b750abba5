// The writing half of the box file format: typed values, keys and CRC-guarded frames.
#include "stowbox/binary/binary_writer_impl.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <string>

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

constexpr std::size_t kMaxByteField = 255;

void storeUint32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void storeDouble(std::uint8_t* out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void requireUtf8(std::string_view text) {
    if (!isValidUtf8(text)) throw StowboxError("Cannot write, text is not valid UTF-8.");
}

}  // namespace

BinaryWriterImpl::BinaryWriterImpl(const TypeRegistry& registry)
    : m_registry(registry),
      m_buffer(std::make_unique_for_overwrite<std::uint8_t[]>(kInitialBufferSize)),
      m_capacity(kInitialBufferSize) {}

void BinaryWriterImpl::reserve(std::size_t bytes) {
    const std::size_t needed = m_offset + bytes;
    if (needed <= m_capacity) return;
    // A writer whose buffer was handed over starts again at the first size, not at a few bytes.
    const std::size_t capacity = std::max(kInitialBufferSize, std::bit_ceil(2 * needed));
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (m_offset > 0) std::copy_n(m_buffer.get(), m_offset, grown.get());
    m_buffer = std::move(grown);
    m_capacity = capacity;
}

std::uint8_t* BinaryWriterImpl::claim(std::size_t bytes) {
    reserve(bytes);
    std::uint8_t* out = m_buffer.get() + m_offset;
    m_offset += bytes;
    return out;
}

void BinaryWriterImpl::writeUint32(std::uint32_t value) {
    storeUint32(claim(4), value);
}

void BinaryWriterImpl::writeByte(std::uint8_t byte) {
    *claim(1) = byte;
}

void BinaryWriterImpl::writeBool(bool value) {
    writeByte(value ? 1 : 0);
}

// The conversion rounds to nearest, ties to even: integers beyond 2^53 are stored rounded.
void BinaryWriterImpl::writeInt(std::int64_t value) {
    writeDouble(static_cast<double>(value));
}

void BinaryWriterImpl::writeDouble(double value) {
    storeDouble(claim(8), value);
}

void BinaryWriterImpl::writeTypedDouble(std::uint8_t typeByte, double value) {
    std::uint8_t* out = claim(9);
    out[0] = typeByte;
    storeDouble(out + 1, value);
}

void BinaryWriterImpl::writeString(std::string_view text, bool writeByteCount) {
    requireUtf8(text);
    writeUtf8(text, writeByteCount);
}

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
    for (bool value : list) *out++ = value ? 1 : 0;
}

void BinaryWriterImpl::writeStringList(const TextList& list) {
    // Checked and measured first, then written into room claimed once for the whole list.
    std::size_t bytes = 4;
    for (const std::string& text : list) {
        requireUtf8(text);
        bytes += 4 + text.size();
    }
    std::uint8_t* out = claim(bytes);
    storeUint32(out, static_cast<std::uint32_t>(list.size()));
    out += 4;
    for (const std::string& text : list) {
        storeUint32(out, static_cast<std::uint32_t>(text.size()));
        out = std::copy_n(text.data(), text.size(), out + 4);
    }
}

void BinaryWriterImpl::writeList(const ValueList& list) {
    writeUint32(static_cast<std::uint32_t>(list.size()));
    for (const Value& value : list) write(value);
}

void BinaryWriterImpl::writeMap(const ValueMap& map) {
    writeUint32(static_cast<std::uint32_t>(map.size()));
    for (const auto& [key, value] : map) {
        write(key);
        write(value);
    }
}

void BinaryWriterImpl::writeStowboxList(const StowboxListImpl& list) {
    const std::string& boxName = list.boxName();
    if (boxName.size() > kMaxByteField)
        throw StowboxError("Cannot write, box names of object lists need to be at most 255 bytes long.");
    const std::vector<Key> keys = list.keys();
    writeUint32(static_cast<std::uint32_t>(keys.size()));
    writeByte(static_cast<std::uint8_t>(boxName.size()));
    writeUtf8(boxName, false);
    for (const Key& key : keys) writeKey(key);
}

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
    std::copy_n(text.data(), text.size(), out + 2);
}

void BinaryWriterImpl::writeFieldCount(std::size_t count) {
    if (count > kMaxByteField) throw StowboxError("Cannot write, records can have at most 255 fields.");
    writeByte(static_cast<std::uint8_t>(count));
}

bool BinaryWriterImpl::writeAsciiText(std::u16string_view units) {
    // Narrowed as it is checked, in one pass: ASCII units keep the top nine bits clear, so their
    // union does too.
    const std::size_t bytes = 5 + units.size();
    std::uint8_t* out = claim(bytes);
    out[0] = TypeByte::kString;
    storeUint32(out + 1, static_cast<std::uint32_t>(units.size()));
    char16_t seen = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        seen |= units[i];
        out[5 + i] = static_cast<std::uint8_t>(units[i]);
    }
    if (seen < 0x80) return true;
    m_offset -= bytes;
    return false;
}

void BinaryWriterImpl::write(const Value& value) {
    // A value that is refused half-way leaves none of its bytes behind.
    const std::size_t start = m_offset;
    try {
        switch (value.kind()) {
            case Value::Kind::Null:
                writeByte(TypeByte::kNull);
                break;
            // The type byte and the payload of a scalar or a text are claimed in one: records are
            // made of them, and each claim checks the room left.
            case Value::Kind::Integer:
                writeTypedDouble(TypeByte::kInt, static_cast<double>(value.as<std::int64_t>()));
                break;
            case Value::Kind::Real:
                writeTypedDouble(TypeByte::kDouble, value.as<double>());
                break;
            case Value::Kind::Boolean: {
                std::uint8_t* out = claim(2);
                out[0] = TypeByte::kBool;
                out[1] = value.as<bool>() ? 1 : 0;
                break;
            }
            case Value::Kind::Text: {
                const std::string& text = value.as<std::string>();
                requireUtf8(text);
                std::uint8_t* out = claim(5 + text.size());
                out[0] = TypeByte::kString;
                storeUint32(out + 1, static_cast<std::uint32_t>(text.size()));
                std::copy_n(text.data(), text.size(), out + 5);
                break;
            }
            case Value::Kind::LinkedList:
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
                const ResolvedAdapter* resolved = m_registry.findAdapterForValue(*record);
                if (!resolved)
                    throw StowboxError("Cannot write, unknown type: " + typeName(typeid(*record)) +
                                       ". Did you forget to register an adapter?");
                writeByte(static_cast<std::uint8_t>(resolved->typeId));
                resolved->adapter->writeRecord(*this, *record);
                break;
            }
        }
    } catch (...) {
        m_offset = start;
        throw;
    }
}

std::uint32_t BinaryWriterImpl::writeFrame(const Frame& frame, StowboxCipher* cipher) {
    const std::size_t start = m_offset;
    try {
        claim(4);  // the length, stored once it is known
        writeKey(frame.key);
        if (!frame.deleted) {
            if (!cipher) {
                write(frame.value);
            } else {
                if (!m_plain) m_plain = std::make_unique<BinaryWriterImpl>(m_registry);
                BinaryWriterImpl& plain = *m_plain;
                plain.m_offset = 0;
                plain.write(frame.value);
                reserve(plain.m_offset + kCipherOverhead);
                m_offset += cipher->encrypt(plain.m_buffer.get(), plain.m_offset, m_buffer.get(), m_offset);
            }
        }
        const auto length = static_cast<std::uint32_t>(m_offset - start + 4);
        storeUint32(m_buffer.get() + start, length);
        writeUint32(Crc32::compute(toBytes(), start, m_offset - start, cipher ? cipher->keyCrc() : 0));
        return length;
    } catch (...) {
        m_offset = start;
        throw;
    }
}

std::span<const std::uint8_t> BinaryWriterImpl::toBytes() const {
    return {m_buffer.get(), m_offset};
}

std::vector<std::uint8_t> BinaryWriterImpl::takeBytes() {
    std::vector<std::uint8_t> bytes(m_buffer.get(), m_buffer.get() + m_offset);
    m_offset = 0;
    return bytes;
}

void BinaryWriterImpl::adoptBuffer(std::unique_ptr<std::uint8_t[]> buffer, std::size_t capacity) {
    if (!buffer || m_capacity != 0 || capacity > kLargestAdoptedBuffer) return;
    assert(m_offset == 0);
    m_buffer = std::move(buffer);
    m_capacity = capacity;
}

std::unique_ptr<std::uint8_t[]> BinaryWriterImpl::takeBuffer() {
    // The next write, if any, allocates afresh: reserve grows from nothing.
    m_capacity = 0;
    m_offset = 0;
    return std::move(m_buffer);
}

}  // namespace stowbox
