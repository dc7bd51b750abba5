// JSON to stored values.
#include "core/data/stored_json.h"

#include <cstdint>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

namespace morvane {

using Json = nlohmann::ordered_json;
using stowbox::Value;

Value storedValueFromJson(const Json& json) {
    switch (json.type()) {
        case Json::value_t::boolean:
            return Value(json.get<bool>());
        case Json::value_t::number_integer:
            return Value(json.get<std::int64_t>());
        case Json::value_t::number_unsigned: {
            const std::uint64_t number = json.get<std::uint64_t>();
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

}  // namespace morvane
