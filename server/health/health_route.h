// "GET /health" for a monitor: 200 while the database answers and the disk has room, else 503 and
// which of the two failed. Asks no sign-in and tells nothing of any shop.
#pragma once

namespace morvane::server {

class ApiServer;
class DiskSpace;
struct ServerContext;

void serveHealthRoute(ApiServer& api, ServerContext& context, const DiskSpace& disk);

}  // namespace morvane::server
