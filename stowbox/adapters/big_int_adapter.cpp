// Payload of a big integer: one length byte, then the decimal text without a u32 count.
#include "stowbox/adapters/big_int_adapter.h"

#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"
#include "stowbox/stowbox_error.h"

namespace stowbox {

namespace {

constexpr std::size_t kMaxDecimalLength = 255;

}  // namespace

std::shared_ptr<BigInt> BigIntAdapter::read(BinaryReader& reader) const {
    const std::uint8_t length = reader.readByte();
    return std::make_shared<BigInt>(reader.readString(length));
}

void BigIntAdapter::write(BinaryWriter& writer, const BigInt& object) const {
    const std::string& decimal = object.decimal();
    if (decimal.size() > kMaxDecimalLength)
        throw StowboxError("Cannot write, big integers can have at most 255 characters.");
    writer.writeByte(static_cast<std::uint8_t>(decimal.size()));
    writer.writeString(decimal, false);
}

}  // namespace stowbox
