// The JSON form of kitchen tickets, their lines and printer jobs: how tables keep them and how
// the print relay carries a ticket from a waiter's counter to the one that prints it.
#pragma once

#include <nlohmann/json.hpp>

#include "features/restaurant/domain/kot_ticket.h"
#include "features/restaurant/domain/restaurant_json_fields.h"

namespace morvane {

// Keys in field order; times as epoch milliseconds under keys ending in "AtMs", enums by name.
nlohmann::ordered_json kotTicketLineToJson(const KotTicketLine& line);
nlohmann::ordered_json kotPrinterJobToJson(const KotPrinterJob& job);
nlohmann::ordered_json kotTicketToJson(const KotTicket& ticket);

// A missing key or null takes the field's default, an unknown enum name the enum's first value,
// and list elements that are no objects are skipped. Throws RestaurantJsonError for a record that is
// no object or holds a value of a wrong type (text for a number, a number for a text).
KotTicketLine kotTicketLineFromJson(const nlohmann::ordered_json& json);
KotPrinterJob kotPrinterJobFromJson(const nlohmann::ordered_json& json);
KotTicket kotTicketFromJson(const nlohmann::ordered_json& json);

// The stored name: "pending", "preparing", "ready" or "served".
QString kotPrepStatusName(KotPrepStatus status);
// The stored name: "pending", "printed", "failed" or "cancelled".
QString kotPrintStatusName(KotPrintStatus status);

}  // namespace morvane
