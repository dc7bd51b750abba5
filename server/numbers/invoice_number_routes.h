// "/api/invoice_number": a counter online asks for the next number of the shop's series before it
// prints a bill, and gives back one it did not use.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void serveInvoiceNumberRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
