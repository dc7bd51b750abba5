// The JSON form of dining tables, table sessions and their order lines: the stored floor, the
// restaurant section of sync and the kitchen display all read and write this one form.
#pragma once

#include <nlohmann/json.hpp>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/restaurant_json_fields.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// Every key, in field order, absent values as null.
nlohmann::ordered_json diningTableToJson(const DiningTable& table);
nlohmann::ordered_json tableOrderLineToJson(const TableOrderLine& line);
nlohmann::ordered_json tableSessionToJson(const TableSession& session);

// Missing keys and nulls take the defaults, unknown enum names the first value. A line without
// "lineId" is a line of an older version: its id is "legacy-" + product id + "-" + note. The sent
// quantity is held within 0 and the quantity. Throws RestaurantJsonError for a record that is no
// object or holds a value of the wrong type, also in one of its children.
DiningTable diningTableFromJson(const nlohmann::ordered_json& json);
TableOrderLine tableOrderLineFromJson(const nlohmann::ordered_json& json);
TableSession tableSessionFromJson(const nlohmann::ordered_json& json);

QString tableStatusName(TableStatus status);
QString tableSessionStatusName(TableSessionStatus status);

}  // namespace morvane
