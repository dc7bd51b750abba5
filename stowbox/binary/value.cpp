// Equality, hashing and debug text of stored values.
#include "stowbox/binary/value.h"

#include <functional>
#include <sstream>

#include "stowbox/object/stowbox_list_impl.h"
#include "stowbox/registry/record.h"

namespace stowbox {

namespace {

// Compares, prints and hashes stored values by switching on a value's kind, and does the look-ups
// of the map kind. ValueMap finds keys with the Value equality defined here, which in turn
// compares nested maps through ValueMap, so the two recurse into each other. ValueHash takes the
// debug text of lists and maps as its input, so a change to toString also changes their hashes.
std::size_t combine(std::size_t seed, std::size_t h) {
    return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Wraps each element in a Value to reuse its toString, so bytes print as numbers: the bytes 1 and
// 255 give "[1, 255]".
template <class List>
std::string listText(const List& list) {
    std::ostringstream out;
    out << '[';
    bool first = true;
    for (const auto& element : list) {
        if (!first) out << ", ";
        first = false;
        out << Value(element).toString();
    }
    out << ']';
    return out.str();
}

}  // namespace

// Goes through set, so a repeated key keeps its first place and takes its last value: {a:1, b:2,
// a:3} becomes {a:3, b:2}.
ValueMap::ValueMap(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) set(entry.first, entry.second);
}

// Nothing checks the keys here: with a duplicate, find and set would reach only the first of the
// two.
ValueMap ValueMap::fromDistinctEntries(std::vector<Entry> entries) {
    ValueMap map;
    map.m_entries = std::move(entries);
    return map;
}

// A linear scan, so filling a map of n new keys this way costs about n²/2 comparisons.
void ValueMap::set(Value key, Value value) {
    for (Entry& entry : m_entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the entry vector, so a later set that appends may leave it dangling.
const Value* ValueMap::find(const Value& key) const {
    for (const Entry& entry : m_entries)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

// Order counts: {a:1, b:2} and {b:2, a:1} are unequal.
bool operator==(const ValueMap& a, const ValueMap& b) { return a.m_entries == b.m_entries; }

bool operator==(const Value& a, const Value& b) {
    // Kinds must match first, so the integer 1 and the real 1.0 differ, also as map keys.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case Value::Kind::Record: {
        const RecordPtr& x = a.as<RecordPtr>();
        const RecordPtr& y = b.as<RecordPtr>();
        // A null pointer equals only another null one; past this line both can be dereferenced.
        if (!x || !y) return x == y;
        return x->equals(*y);
    }
    case Value::Kind::LinkedList: {
        const StowboxListPtr& x = a.as<StowboxListPtr>();
        const StowboxListPtr& y = b.as<StowboxListPtr>();
        if (!x || !y) return x == y;
        return x->boxName() == y->boxName() && x->keys() == y->keys();
    }
    default:
        return a.m_data == b.m_data;
    }
}

std::string Value::toString() const {
    switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Integer: return std::to_string(as<std::int64_t>());
    case Kind::Real: {
        std::ostringstream out;
        // 17 significant digits tell any two different doubles apart; 0.1 prints as
        // 0.10000000000000001.
        out.precision(17);
        out << as<double>();
        return out.str();
    }
    case Kind::Boolean: return as<bool>() ? "true" : "false";
    case Kind::Text: return as<std::string>();
    case Kind::Bytes: return listText(as<Bytes>());
    case Kind::IntegerList: return listText(as<IntList>());
    case Kind::RealList: return listText(as<RealList>());
    case Kind::BooleanList: {
        ValueList copy;
        for (bool b : as<BoolList>()) copy.emplace_back(b);
        return listText(copy);
    }
    case Kind::TextList: return listText(as<TextList>());
    case Kind::List: return listText(as<ValueList>());
    case Kind::Map: {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, value] : as<ValueMap>()) {
            if (!first) text += ", ";
            first = false;
            text += key.toString() + ": " + value.toString();
        }
        return text + "}";
    }
    case Kind::LinkedList: {
        const StowboxListPtr& list = as<StowboxListPtr>();
        if (!list) return "null";
        std::string text = "StowboxList(" + list->boxName() + ": [";
        bool first = true;
        for (const Key& key : list->keys()) {
            if (!first) text += ", ";
            first = false;
            text += key.toString();
        }
        return text + "])";
    }
    case Kind::Record: {
        const RecordPtr& record = as<RecordPtr>();
        return record ? record->toString() : "null";
    }
    }
    return {};
}

std::size_t ValueHash::operator()(const Value& value) const {
    // Seeding with the kind sets apart values whose contents print alike, such as an empty byte
    // list and an empty integer list, both "[]".
    std::size_t seed = static_cast<std::size_t>(value.kind());
    switch (value.kind()) {
    case Value::Kind::Null: return seed;
    case Value::Kind::Integer: return combine(seed, std::hash<std::int64_t>{}(value.as<std::int64_t>()));
    case Value::Kind::Real: return combine(seed, std::hash<double>{}(value.as<double>()));
    case Value::Kind::Boolean: return combine(seed, value.as<bool>());
    case Value::Kind::Text: return combine(seed, std::hash<std::string>{}(value.as<std::string>()));
    case Value::Kind::Record:
    case Value::Kind::LinkedList:
        // Records define equality, not hashing: equal records share the kind's bucket.
        return seed;
    default:
        // Lists and maps hash by their debug text, which follows their elements.
        return combine(seed, std::hash<std::string>{}(value.toString()));
    }
}

}  // namespace stowbox
