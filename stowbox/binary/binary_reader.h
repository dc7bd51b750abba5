// What a type adapter reads its record with. Every read checks the bytes left first and raises
// std::out_of_range("Not enough bytes available.") past the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "stowbox/binary/key.h"
#include "stowbox/binary/record_fields.h"
#include "stowbox/binary/value.h"

namespace stowbox {

class BinaryReader {
public:
    virtual ~BinaryReader() = default;

    virtual std::size_t availableBytes() const = 0;
    virtual std::size_t usedBytes() const = 0;
    virtual void skip(std::size_t bytes) = 0;

    virtual std::uint8_t readByte() = 0;
    virtual bool readBool() = 0;
    virtual std::int64_t readInt() = 0;  // binary64 truncated toward zero
    virtual double readDouble() = 0;
    // Strict UTF-8; malformed bytes raise stowbox::FormatError. Without a byte count the u32
    // count is read first.
    virtual std::string readString(std::optional<std::size_t> byteCount = std::nullopt) = 0;
    virtual Bytes readByteList() = 0;
    virtual IntList readIntList() = 0;
    virtual RealList readDoubleList() = 0;
    virtual BoolList readBoolList() = 0;
    virtual TextList readStringList() = 0;
    virtual ValueList readList() = 0;
    virtual ValueMap readMap() = 0;
    virtual StowboxListPtr readStowboxList() = 0;
    virtual Key readKey() = 0;

    // A type byte and its payload.
    virtual Value read() = 0;

    // A record payload: the field count byte, then index bytes with their values.
    virtual RecordFields readFields() = 0;
};

}  // namespace stowbox
