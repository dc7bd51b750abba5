// Points in time as the engine stores them: whole milliseconds since the epoch and a zone flag.
#pragma once

#include <cstdint>
#include <string>

#include "stowbox/registry/record.h"

namespace stowbox {

class DateTime : public Record {
public:
    // The range of representable date-times: 100,000,000 days either side of the epoch.
    static constexpr std::int64_t kMaxMillisecondsSinceEpoch = 8'640'000'000'000'000;

    // Raises std::out_of_range outside ±kMaxMillisecondsSinceEpoch, so that every date-time that
    // is written can be read again.
    DateTime(std::int64_t millisecondsSinceEpoch, bool isUtc);

    std::int64_t millisecondsSinceEpoch() const { return m_millisecondsSinceEpoch; }
    bool isUtc() const { return m_isUtc; }

    // Same class, instant and zone flag: the subtypes are stored differently, so they differ.
    bool equals(const Record& other) const override;
    std::string toString() const override;

private:
    std::int64_t m_millisecondsSinceEpoch;
    bool m_isUtc;
};

// A local date-time that was stored without its zone flag, and is written back the same way.
class DateTimeWithoutTZ final : public DateTime {
public:
    explicit DateTimeWithoutTZ(std::int64_t millisecondsSinceEpoch)
        : DateTime(millisecondsSinceEpoch, false) {}
};

}  // namespace stowbox
