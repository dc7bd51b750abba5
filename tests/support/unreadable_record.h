// A table check for adapter tests: each damaged field makes a record unreadable, and the error
// names the record and the field.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "stowbox/stowbox_error.h"
#include "tests/support/record_bytes.h"

namespace morvane::test {

// One field of a valid payload replaced by a value, or left out when the value is none.
struct FieldChange {
    std::uint8_t index;
    std::optional<stowbox::Value> value;
};

// Each change, applied alone to the `valid` fields, makes `adapter` refuse the record with a
// stowbox::StowboxError whose message begins with the record and field ("BillModel: field 3 ").
template <class T>
void expectEachUnreadable(const stowbox::TypeAdapter<T>& adapter, const std::string& recordName,
                          const std::vector<Field>& valid, const std::vector<FieldChange>& changes,
                          const stowbox::TypeRegistry& registry = noAdapters()) {
    for (const FieldChange& change : changes) {
        SCOPED_TRACE(::testing::Message() << "field " << int(change.index) << " = "
                                          << (change.value ? change.value->toString() : "left out"));
        std::vector<Field> changed = valid;
        std::erase_if(changed, [&](const Field& field) { return field.index == change.index; });
        if (change.value) changed.emplace_back(change.index, *change.value);
        const std::string where = recordName + ": field " + std::to_string(change.index) + " ";
        try {
            readWithAdapter(adapter, fieldBytes(changed, registry), registry);
            ADD_FAILURE() << "the record was read";
        } catch (const stowbox::StowboxError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(where, 0), 0u) << error.what();
        }
    }
}

}  // namespace morvane::test
