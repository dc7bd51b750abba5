// Record payloads as bytes for adapter tests.
#include "tests/support/record_bytes.h"

namespace morvane::test {

Bytes fieldBytes(std::initializer_list<std::pair<std::uint8_t, stowbox::Value>> fields) {
    const stowbox::TypeRegistryImpl registry;
    stowbox::BinaryWriterImpl writer(registry);
    writer.writeFieldCount(fields.size());
    for (const auto& [index, value] : fields) {
        writer.writeByte(index);
        writer.write(value);
    }
    return writer.takeBytes();
}

stowbox::RecordFields readFieldBytes(const Bytes& bytes) {
    const stowbox::TypeRegistryImpl registry;
    stowbox::BinaryReaderImpl reader(bytes, registry);
    return reader.readFields();
}

std::vector<int> writtenIndices(const Bytes& bytes) {
    const stowbox::TypeRegistryImpl registry;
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
