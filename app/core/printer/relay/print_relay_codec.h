// The bill and shop inside a print relay job, as JSON: written exactly on the sending counter,
// read leniently on the one that prints.
#pragma once

#include <nlohmann/json.hpp>

#include "features/order/domain/bill.h"
#include "features/shop/domain/shop.h"

namespace morvane {

// The 36 keys of the bill in field order, camelCase, the time as epoch milliseconds, enums by
// name; each line without its picture path.
nlohmann::ordered_json billToRelay(const Bill& bill);
// The nine texts of the shop; its picture paths name files of the sending computer and stay there.
nlohmann::ordered_json shopToRelay(const Shop& shop);

// A complete record for any value, never an error: a missing, null or mistyped value takes its
// default (a mistyped number, read as 0, is logged). A non-object reads as an empty object.
Bill billFromRelay(const nlohmann::ordered_json& value);
Shop shopFromRelay(const nlohmann::ordered_json& value);

}  // namespace morvane
