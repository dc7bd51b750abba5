// "/api/staff": the shop's staff logins, which the owner or a manager keeps (each a mobile number
// that signs in by OTP, a name and a role), their counter PINs, and the switch of a counter to the
// person whose PIN is typed.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void serveStaffRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
