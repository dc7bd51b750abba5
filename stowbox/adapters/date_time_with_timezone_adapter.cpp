// Payload of a zoned date-time: the milliseconds as binary64, then 1 for UTC or 0 for local.
#include "stowbox/adapters/date_time_with_timezone_adapter.h"

#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace stowbox {

std::shared_ptr<DateTime> DateTimeWithTimezoneAdapter::read(BinaryReader& reader) const {
    const std::int64_t milliseconds = reader.readInt();
    const bool isUtc = reader.readBool();
    return std::make_shared<DateTime>(milliseconds, isUtc);
}

void DateTimeWithTimezoneAdapter::write(BinaryWriter& writer, const DateTime& object) const {
    writer.writeInt(object.millisecondsSinceEpoch());
    writer.writeBool(object.isUtc());
}

}  // namespace stowbox
