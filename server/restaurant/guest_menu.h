// The shop's public menu page under "/menu/<slug>", where a guest at a table picks dishes and
// orders, and the dishes' pictures under "/media/<slug>/<product>". Nothing here needs a session:
// the slug alone names the shop, and a guest sees only what the shop offers.
#pragma once

#include "server/http/api_call.h"

namespace morvane::server {

class ApiServer;
struct ServerContext;

// The products, as the counters pushed them, that a guest is offered: the active, named ones but
// the ingredients of the shop's recipes. An ingredient is a product named by a line of a recipe
// that is not archived (a line that stands for another dish's recipe names no ingredient) or by
// a product's own ingredient list; one that is itself a dish, with a recipe or an ingredient list
// of its own, stays on the menu. Deleted recipes count for nothing.
Json guestDishes(const Json& products, const Json& recipeDocs);

void serveGuestMenuRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
