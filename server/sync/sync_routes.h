// The sync calls of the program: POST "/api/sync_push", GET "/api/sync_pull" and GET
// "/api/sync_image".
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void serveSyncRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
