// JSON to stored values and back.
#include "core/data/stored_json.h"

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace morvane {

using Json = nlohmann::ordered_json;
using stowbox::Value;

// Converts between JSON documents and stored values, one function for each direction. Each
// switches on the kind of the value in hand and calls itself for the items of arrays, lists and
// maps, so a nested document is rebuilt from the inside out. Kinds without a counterpart fall out
// of the switch and become null instead of raising an error.
Value storedValueFromJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::boolean:
            return Value(json.get<bool>());
        case Json::value_t::number_integer:
            return Value(json.get<std::int64_t>());
        // The parser gives a whole number without a minus sign this type, so an ordinary 2 arrives
        // here and must still end up as an integer.
        case Json::value_t::number_unsigned: {
            const std::uint64_t number = json.get<std::uint64_t>();
            // 9223372036854775807 still fits and stays an integer. 9223372036854775808 would not
            // survive the signed cast, so it becomes a real, rounded to the nearest double.
            if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return Value(static_cast<std::int64_t>(number));
            return Value(static_cast<double>(number));
        }
        case Json::value_t::number_float:
            return Value(json.get<double>());
        case Json::value_t::string:
            return Value(json.get<std::string>());
        case Json::value_t::array: {
            stowbox::ValueList list;
            list.reserve(json.size());
            for (const Json& item : json) list.push_back(storedValueFromJson(item));
            return Value(std::move(list));
        }
        case Json::value_t::object: {
            stowbox::ValueMap map;
            map.reserve(json.size());
            // ordered_json hands out its members in document order, and the map is filled in that
            // same order.
            for (const auto& [key, item] : json.items()) map.set(Value(key), storedValueFromJson(item));
            return Value(std::move(map));
        }
        case Json::value_t::null:
        case Json::value_t::binary:  // no parsed text holds one
        case Json::value_t::discarded:
            break;
    }
    return Value();
}

namespace {

template <class List>
Json arrayOf(const List& list) {
    // Starts as an explicit array because a default Json is null: an empty list would otherwise
    // come out as null instead of [].
    Json array = Json::array();
    for (const auto& item : list) array.push_back(item);
    return array;
}

}  // namespace

Json jsonFromStoredValue(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Integer:
            return value.as<std::int64_t>();
        case Value::Kind::Real:
            return value.as<double>();
        case Value::Kind::Boolean:
            return value.as<bool>();
        case Value::Kind::Text:
            return value.as<std::string>();
        case Value::Kind::IntegerList:
            return arrayOf(value.as<stowbox::IntList>());
        case Value::Kind::RealList:
            return arrayOf(value.as<stowbox::RealList>());
        case Value::Kind::BooleanList:
            return arrayOf(value.as<stowbox::BoolList>());
        case Value::Kind::TextList:
            return arrayOf(value.as<stowbox::TextList>());
        case Value::Kind::List: {
            Json array = Json::array();
            for (const Value& item : value.as<stowbox::ValueList>()) array.push_back(jsonFromStoredValue(item));
            return array;
        }
        case Value::Kind::Map: {
            Json object = Json::object();
            for (const auto& [key, item] : value.as<stowbox::ValueMap>()) {
                const std::string* text = key.tryAs<std::string>();
                // JSON keys must be texts, so another key uses its own JSON text: the integer 7
                // becomes "7". If the map also holds the text "7", both land on one member and the
                // later value replaces the earlier.
                object[text ? *text : jsonFromStoredValue(key).dump()] = jsonFromStoredValue(item);
            }
            return object;
        }
        case Value::Kind::Null:
        case Value::Kind::Bytes:
        case Value::Kind::LinkedList:
        case Value::Kind::Record:
            break;
    }
    // nullptr converts to a JSON null, so a list item or map entry without a JSON form keeps its
    // place.
    return nullptr;
}

}  // namespace morvane
