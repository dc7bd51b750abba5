// The fields of one record payload as read: index to value, a later duplicate index replacing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "stowbox/binary/value.h"

namespace stowbox {

class RecordFields {
public:
    void set(std::uint8_t index, Value value);
    // nullptr when the payload had no field of that index; the adapter then uses its default.
    const Value* get(std::uint8_t index) const;
    std::size_t size() const { return m_fields.size(); }

private:
    std::vector<std::pair<std::uint8_t, Value>> m_fields;
};

}  // namespace stowbox
