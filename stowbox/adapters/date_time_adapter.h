// Stores date-times that were read without a zone flag the same way again (type byte 16).
#pragma once

#include "stowbox/adapters/date_time.h"
#include "stowbox/binary/type_byte.h"
#include "stowbox/registry/type_adapter.h"

namespace stowbox {

class DateTimeAdapter final : public TypeAdapter<DateTimeWithoutTZ> {
public:
    int typeId() const override { return TypeByte::kDateTimeWithoutTZ; }
    std::shared_ptr<DateTimeWithoutTZ> read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const DateTimeWithoutTZ& object) const override;
};

}  // namespace stowbox
