// Payload of a date-time without zone: the milliseconds as binary64 alone; it reads as local time.
#include "stowbox/adapters/date_time_adapter.h"

#include "stowbox/binary/binary_reader.h"
#include "stowbox/binary/binary_writer.h"

namespace stowbox {

std::shared_ptr<DateTimeWithoutTZ> DateTimeAdapter::read(BinaryReader& reader) const {
    return std::make_shared<DateTimeWithoutTZ>(reader.readInt());
}

void DateTimeAdapter::write(BinaryWriter& writer, const DateTimeWithoutTZ& object) const {
    writer.writeInt(object.millisecondsSinceEpoch());
}

}  // namespace stowbox
