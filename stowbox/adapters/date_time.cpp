// Range check, equality and debug text of date-times.
#include "stowbox/adapters/date_time.h"

#include <stdexcept>
#include <typeinfo>

#include "stowbox/registry/type_name.h"

namespace stowbox {

DateTime::DateTime(std::int64_t millisecondsSinceEpoch, bool isUtc)
    : m_millisecondsSinceEpoch(millisecondsSinceEpoch), m_isUtc(isUtc) {
    // Both limits are inclusive. The adapters' read methods construct through here, so stored
    // values are checked as well.
    if (millisecondsSinceEpoch < -kMaxMillisecondsSinceEpoch ||
        millisecondsSinceEpoch > kMaxMillisecondsSinceEpoch)
        throw std::out_of_range(
            "DateTime is outside the valid range: " + std::to_string(millisecondsSinceEpoch) + " ms.");
}

bool DateTime::equals(const Record& other) const {
    // Comparing exact types keeps equality the same in both directions; a dynamic_cast would
    // accept a DateTimeWithoutTZ as a DateTime. It also makes the static_cast below valid.
    if (typeid(other) != typeid(*this)) return false;
    const auto& that = static_cast<const DateTime&>(other);
    return m_millisecondsSinceEpoch == that.m_millisecondsSinceEpoch && m_isUtc == that.m_isUtc;
}

// typeid of *this gives the runtime class, so a subclass shows its own name.
std::string DateTime::toString() const {
    return typeName(typeid(*this)) + "(" + std::to_string(m_millisecondsSinceEpoch) + " ms, " +
           (m_isUtc ? "UTC" : "local") + ")";
}

}  // namespace stowbox
