// "/api/fcm_register": the push-messaging token of a signed-in device, kept on its session, so
// a message for the shop reaches the devices signed in to it and none that signed out.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void servePushTokenRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
