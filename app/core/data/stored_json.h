// JSON documents from outside (the server's pulls) as values an untyped box can hold, and back.
#pragma once

#include <nlohmann/json.hpp>

#include "stowbox/binary/value.h"

namespace morvane {

// Objects become maps with text keys in their order, arrays lists, and numbers keep their kind:
// 2 stays an integer, 2.0 a real. An unsigned number beyond the integer range becomes a real.
stowbox::Value storedValueFromJson(const nlohmann::ordered_json& json);

// The other way, for documents that go to the server or through a JSON reader: maps become
// objects (a key that is not a text by its text form), every kind of list an array, numbers keep
// their kind. Bytes and records have no JSON form and become null.
nlohmann::ordered_json jsonFromStoredValue(const stowbox::Value& value);

}  // namespace morvane
