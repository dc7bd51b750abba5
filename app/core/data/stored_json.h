// JSON documents from outside (the server's pulls) as values an untyped box can hold.
#pragma once

#include <nlohmann/json.hpp>

#include "stowbox/binary/value.h"

namespace morvane {

// Objects become maps with text keys in their order, arrays lists, and numbers keep their kind:
// 2 stays an integer, 2.0 a real. An unsigned number beyond the integer range becomes a real.
stowbox::Value storedValueFromJson(const nlohmann::ordered_json& json);

}  // namespace morvane
