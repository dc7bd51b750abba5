// "/api/print_relay": a waiter's or cashier's counter posts its receipts and kitchen tickets, and
// the shop's printing counter fetches, prints and acknowledges them. A job sent again under its
// client key (a retry after a lost reply) is the same job; a poll reads only the jobs still
// waiting, by their index, however many the shop printed before.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void servePrintRelayRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
