// What a type adapter writes its record with: the payload layouts of the box file, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"

namespace stowbox {

class BinaryWriter {
public:
    virtual ~BinaryWriter() = default;

    virtual void writeByte(std::uint8_t byte) = 0;
    virtual void writeBool(bool value) = 0;
    virtual void writeInt(std::int64_t value) = 0;  // as binary64
    virtual void writeDouble(double value) = 0;
    // A u32 byte count, unless writeByteCount is false, then the UTF-8 bytes. Text that is not
    // valid UTF-8 is refused with StowboxError: a reader could never decode it again.
    virtual void writeString(std::string_view text, bool writeByteCount = true) = 0;
    virtual void writeByteList(const Bytes& bytes) = 0;
    virtual void writeIntList(const IntList& list) = 0;
    virtual void writeDoubleList(const RealList& list) = 0;
    virtual void writeBoolList(const BoolList& list) = 0;
    virtual void writeStringList(const TextList& list) = 0;
    virtual void writeList(const ValueList& list) = 0;
    virtual void writeMap(const ValueMap& map) = 0;
    virtual void writeStowboxList(const StowboxListImpl& list) = 0;
    virtual void writeKey(const Key& key) = 0;

    // The type byte of the value's kind (or of its adapter), then its payload.
    virtual void write(const Value& value) = 0;
    // What `write` of a text value writes, taken from UTF-16 units when every one of them is
    // ASCII, so that a caller holding its texts as UTF-16 needs no UTF-8 copy of each. Otherwise
    // writes nothing and returns false, and the caller converts the text itself.
    virtual bool writeAsciiText(std::u16string_view units) = 0;

    // A record's field count byte; more than 255 fields are refused with StowboxError.
    // Each field then follows as its index byte and `write` of its value.
    virtual void writeFieldCount(std::size_t count) = 0;
};

}  // namespace stowbox
