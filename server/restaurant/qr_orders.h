// The orders guests place from the shop's public menu, and "/api/menu_orders", where the shop's
// counters read them and write back what the shop did with them: an order's status or paid mark,
// the billing or clearing of a table's visit, and a ring about a kitchen ticket. Orders from one
// table form a visit until a counter closes or clears it. A poll reads the shop's newest orders,
// done and rejected ones and closed visits among them, and every older live order (of an open
// visit, or still new or accepted), each by an index, never the shop's past orders.
#pragma once

#include <cstdint>
#include <string>

#include "server/http/api_call.h"

namespace morvane::server {

class ApiServer;
class SqlConnection;
struct ServerContext;

struct GuestOrder {
    std::string table;
    std::string name;
    std::string mobile;  // ten digits
    std::string note;
    Json items;          // [{"id", "name", "qty", "price", "amount"}]
    double total = 0;
};

// The key a table's open visit is found by: its label in lower case, so "t4" joins "T4".
std::string tableKeyOf(const std::string& tableLabel);

// Whether an order is still the counters' to deal with: its visit is open, or it is new or accepted.
bool isLiveOrder(const std::string& status, bool visitOpen);

// Stores the order in the table's open visit (a new visit when it has none) and returns its
// number, "1" for the shop's first.
std::string placeGuestOrder(SqlConnection& sql, std::int64_t shopId, const GuestOrder& order, std::int64_t nowMs);

void serveQrOrderRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
