// A stored value: one of the value kinds the box file can hold, as a tagged variant.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace stowbox {

class Record;
class StowboxListImpl;
class Value;

using Bytes = std::vector<std::uint8_t>;
using IntList = std::vector<std::int64_t>;
using RealList = std::vector<double>;
using BoolList = std::vector<bool>;
using TextList = std::vector<std::string>;
using ValueList = std::vector<Value>;
using RecordPtr = std::shared_ptr<Record>;
using StowboxListPtr = std::shared_ptr<StowboxListImpl>;

// A map of values that keeps insertion order; setting a present key replaces its value in place.
class ValueMap {
public:
    using Entry = std::pair<Value, Value>;

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);
    // Takes entries whose keys are already distinct without comparing them again, so that a
    // reader that deduplicated with a hash index builds a big map in linear time.
    static ValueMap fromDistinctEntries(std::vector<Entry> entries);

    void set(Value key, Value value);
    const Value* find(const Value& key) const;
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void reserve(std::size_t n) { m_entries.reserve(n); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    friend bool operator==(const ValueMap&, const ValueMap&);

private:
    std::vector<Entry> m_entries;
};

class Value {
public:
    // In the order of the stored kinds; Record covers every value written through an adapter
    // (the engine's date-times and big integers as well as the app's records).
    enum class Kind {
        Null, Integer, Real, Boolean, Text, Bytes,
        IntegerList, RealList, BooleanList, TextList, List, Map, LinkedList, Record,
    };

    Value() = default;
    Value(std::nullptr_t) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T v) : m_data(static_cast<std::int64_t>(v)) {}
    template <std::floating_point T>
    Value(T v) : m_data(static_cast<double>(v)) {}
    template <std::same_as<bool> T>
    Value(T v) : m_data(v) {}
    Value(std::string v) : m_data(std::move(v)) {}
    Value(std::string_view v) : m_data(std::string(v)) {}
    Value(const char* v) : m_data(std::string(v)) {}
    Value(Bytes v) : m_data(std::move(v)) {}
    Value(IntList v) : m_data(std::move(v)) {}
    Value(RealList v) : m_data(std::move(v)) {}
    Value(BoolList v) : m_data(std::move(v)) {}
    Value(TextList v) : m_data(std::move(v)) {}
    Value(ValueList v) : m_data(std::move(v)) {}
    Value(ValueMap v) : m_data(std::move(v)) {}
    Value(StowboxListPtr v) : m_data(std::move(v)) {}
    template <std::derived_from<Record> R>
    Value(std::shared_ptr<R> v) : m_data(RecordPtr(std::move(v))) {}

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Typed access: `is<T>()`, `as<T>()` (throws std::bad_variant_access on another kind),
    // `tryAs<T>()` (nullptr on another kind). T is one of the variant's types above.
    template <class T> bool is() const { return std::holds_alternative<T>(m_data); }
    template <class T> const T& as() const { return std::get<T>(m_data); }
    template <class T> T& as() { return std::get<T>(m_data); }
    template <class T> const T* tryAs() const { return std::get_if<T>(&m_data); }

    // The record held, cast to R; nullptr when the value is no record or not an R.
    template <std::derived_from<Record> R>
    std::shared_ptr<R> asRecord() const {
        const RecordPtr* record = std::get_if<RecordPtr>(&m_data);
        return record ? std::dynamic_pointer_cast<R>(*record) : nullptr;
    }

    // Deep equality; records compare through Record::equals, linked lists by box name and keys.
    friend bool operator==(const Value&, const Value&);

    // Debug text for logs and test failures.
    std::string toString() const;

private:
    std::variant<std::monostate, std::int64_t, double, bool, std::string, Bytes, IntList, RealList,
                 BoolList, TextList, ValueList, ValueMap, StowboxListPtr, RecordPtr>
        m_data;
};

struct ValueHash {
    std::size_t operator()(const Value& value) const;
};

}  // namespace stowbox
