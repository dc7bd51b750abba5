// Field look-up of a record payload as read.
#include "stowbox/binary/record_fields.h"

namespace stowbox {

// A replaced field keeps its first position; a new index goes to the end.
void RecordFields::set(std::uint8_t index, Value value) {
    for (auto& field : m_fields) {
        if (field.first == index) {
            field.second = std::move(value);
            return;
        }
    }
    m_fields.emplace_back(index, std::move(value));
}

// The pointer leads into the vector, so a later set may invalidate it.
const Value* RecordFields::get(std::uint8_t index) const {
    for (const auto& field : m_fields)
        if (field.first == index) return &field.second;
    return nullptr;
}

}  // namespace stowbox
