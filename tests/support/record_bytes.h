// Record payloads as bytes for adapter tests: hand-made field lists (short, old, damaged
// records), what an adapter writes, and reading either back the way a box does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/data/stored_fields.h"
#include "stowbox/binary/binary_reader_impl.h"
#include "stowbox/binary/binary_writer_impl.h"
#include "stowbox/binary/record_fields.h"
#include "stowbox/binary/value.h"
#include "stowbox/registry/type_adapter.h"
#include "stowbox/registry/type_registry_impl.h"

namespace morvane::test {

using Bytes = std::vector<std::uint8_t>;
using Field = StoredField;

// A registry without adapters, for records that hold no records of their own. Records that do
// (a bill and its lines) take a registry that knows the inner records' adapters.
const stowbox::TypeRegistry& noAdapters();

// A payload of exactly these fields, in this order; repeats and unknown indices as given.
Bytes fieldBytes(const std::vector<Field>& fields, const stowbox::TypeRegistry& registry = noAdapters());

// The fields with `index` left out, or with its value replaced: a stored layout turned into an
// older or damaged one.
std::vector<Field> without(std::vector<Field> fields, std::uint8_t index);
std::vector<Field> replaced(std::vector<Field> fields, std::uint8_t index, const stowbox::Value& value);

// The fields of a payload as the box reads them, to check what a writer laid out.
stowbox::RecordFields readFieldBytes(const Bytes& bytes,
                                     const stowbox::TypeRegistry& registry = noAdapters());

// The field indices of a payload in the order written.
std::vector<int> writtenIndices(const Bytes& bytes, const stowbox::TypeRegistry& registry = noAdapters());

// Each field's index and value kind in the order written, to check that every field is written,
// in field order, with its kind.
std::vector<std::pair<int, stowbox::Value::Kind>> writtenLayout(const Bytes& bytes);
// The layout of fields 0, 1, 2, ... of these kinds.
std::vector<std::pair<int, stowbox::Value::Kind>> inFieldOrder(
    std::initializer_list<stowbox::Value::Kind> kinds);

// The payload `adapter` writes for `record`.
template <class T>
Bytes adapterBytes(const stowbox::TypeAdapter<T>& adapter, const T& record,
                   const stowbox::TypeRegistry& registry = noAdapters()) {
    stowbox::BinaryWriterImpl writer(registry);
    adapter.write(writer, record);
    return writer.takeBytes();
}

// `adapter` reading a payload; it must use every byte.
template <class T>
std::shared_ptr<T> readWithAdapter(const stowbox::TypeAdapter<T>& adapter, const Bytes& bytes,
                                   const stowbox::TypeRegistry& registry = noAdapters()) {
    stowbox::BinaryReaderImpl reader(bytes, registry);
    std::shared_ptr<T> record = adapter.read(reader);
    if (reader.availableBytes() != 0) throw std::logic_error("the adapter left bytes of its record unread");
    return record;
}

// A record written as a typed value through `registry`, which knows its adapter, and read back as
// one: the way a box stores it.
template <class T>
std::shared_ptr<T> storedRoundTrip(const stowbox::TypeRegistry& registry, const T& record) {
    stowbox::BinaryWriterImpl writer(registry);
    writer.write(stowbox::Value(std::make_shared<T>(record)));
    const Bytes bytes = writer.takeBytes();
    stowbox::BinaryReaderImpl reader(bytes, registry);
    return reader.read().template asRecord<T>();
}

template <class T>
std::shared_ptr<T> storedRoundTrip(std::type_identity_t<std::shared_ptr<stowbox::TypeAdapter<T>>> adapter,
                                   const T& record) {
    stowbox::TypeRegistryImpl registry;
    registry.registerAdapter<T>(adapter);
    return storedRoundTrip(registry, record);
}

}  // namespace morvane::test
