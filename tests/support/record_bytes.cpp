// Record payloads as bytes for adapter tests.
#include "tests/support/record_bytes.h"

namespace morvane::test {

// One shared registry that lives until the program ends, so readers and writers may keep a
// reference to it.
const stowbox::TypeRegistry& noAdapters() {
    static const stowbox::TypeRegistryImpl registry;
    return registry;
}

Bytes fieldBytes(const std::vector<Field>& fields, const stowbox::TypeRegistry& registry) {
    stowbox::BinaryWriterImpl writer(registry);
    writeStoredFields(writer, fields);
    return writer.takeBytes();
}

// Works on its own copy and drops every field with the index, repeats included; an absent index
// changes nothing.
std::vector<Field> without(std::vector<Field> fields, std::uint8_t index) {
    std::erase_if(fields, [index](const Field& field) { return field.index == index; });
    return fields;
}

// Position and index stay as they were, and only the value differs. An absent index adds no field.
std::vector<Field> replaced(std::vector<Field> fields, std::uint8_t index, const stowbox::Value& value) {
    for (Field& field : fields)
        if (field.index == index) field = Field(index, value);
    return fields;
}

stowbox::RecordFields readFieldBytes(const Bytes& bytes, const stowbox::TypeRegistry& registry) {
    stowbox::BinaryReaderImpl reader(bytes, registry);
    return reader.readFields();
}

// A payload starts with a byte for the field count, then holds an index byte and a value for each
// field.
std::vector<int> writtenIndices(const Bytes& bytes, const stowbox::TypeRegistry& registry) {
    stowbox::BinaryReaderImpl reader(bytes, registry);
    std::vector<int> indices;
    const int count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        indices.push_back(reader.readByte());
        // The value is not wanted, but reading it is what brings the reader to the next index.
        reader.read();
    }
    return indices;
}

std::vector<std::pair<int, stowbox::Value::Kind>> writtenLayout(const Bytes& bytes) {
    stowbox::BinaryReaderImpl reader(bytes, noAdapters());
    std::vector<std::pair<int, stowbox::Value::Kind>> layout;
    const int count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        // Read in a statement of its own: the order in which call arguments are evaluated is not
        // fixed, and the index must come off before the value.
        const int index = reader.readByte();
        layout.emplace_back(index, reader.read().kind());
    }
    return layout;
}

std::vector<std::pair<int, stowbox::Value::Kind>> inFieldOrder(
    std::initializer_list<stowbox::Value::Kind> kinds) {
    std::vector<std::pair<int, stowbox::Value::Kind>> layout;
    // The size before each append is the next index, so three kinds get 0, 1 and 2.
    for (stowbox::Value::Kind kind : kinds) layout.emplace_back(static_cast<int>(layout.size()), kind);
    return layout;
}

}  // namespace morvane::test
