// Stores big integers as their decimal text (type byte 17).
#pragma once

#include "stowbox/adapters/big_int.h"
#include "stowbox/binary/type_byte.h"
#include "stowbox/registry/type_adapter.h"

namespace stowbox {

class BigIntAdapter final : public TypeAdapter<BigInt> {
public:
    int typeId() const override { return TypeByte::kBigInt; }
    std::shared_ptr<BigInt> read(BinaryReader& reader) const override;
    // A decimal text over 255 characters does not fit its length byte and is refused.
    void write(BinaryWriter& writer, const BigInt& object) const override;
};

}  // namespace stowbox
