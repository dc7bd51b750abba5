// "/api/whatsapp_bill": a counter hands over a saved bill's receipt picture for the customer's
// WhatsApp. The server checks the form and the picture, hands the bill to the sender its
// configuration names (without one, the line is said to whoever runs the server) and notes each
// bill it handed over in the shop's outbox.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void serveWhatsAppBillRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
