// Stores every date-time with its zone flag (type byte 18).
#pragma once

#include "stowbox/adapters/date_time.h"
#include "stowbox/binary/type_byte.h"
#include "stowbox/registry/type_adapter.h"

namespace stowbox {

class DateTimeWithTimezoneAdapter final : public TypeAdapter<DateTime> {
public:
    int typeId() const override { return TypeByte::kDateTimeWithTZ; }
    std::shared_ptr<DateTime> read(BinaryReader& reader) const override;
    void write(BinaryWriter& writer, const DateTime& object) const override;
};

}  // namespace stowbox
