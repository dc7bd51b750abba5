// The account calls of the program: sign-in by password and by OTP, the account's status, the
// profile of a new shop, the business types, sign-out, and the signed-in devices.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void serveAccountRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
