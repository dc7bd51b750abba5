// Record payloads as bytes for adapter tests.
#include "tests/support/record_bytes.h"

namespace morvane::test {

const stowbox::TypeRegistry& noAdapters() {
    static const stowbox::TypeRegistryImpl registry;
    return registry;
}

Bytes fieldBytes(const std::vector<Field>& fields, const stowbox::TypeRegistry& registry) {
    stowbox::BinaryWriterImpl writer(registry);
    writer.writeFieldCount(fields.size());
    for (const auto& [index, value] : fields) {
        writer.writeByte(index);
        writer.write(value);
    }
    return writer.takeBytes();
}

stowbox::RecordFields readFieldBytes(const Bytes& bytes, const stowbox::TypeRegistry& registry) {
    stowbox::BinaryReaderImpl reader(bytes, registry);
    return reader.readFields();
}

std::vector<int> writtenIndices(const Bytes& bytes, const stowbox::TypeRegistry& registry) {
    stowbox::BinaryReaderImpl reader(bytes, registry);
    std::vector<int> indices;
    const int count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        indices.push_back(reader.readByte());
        reader.read();
    }
    return indices;
}

}  // namespace morvane::test
