// "/api/menu_scan": a counter sends a photo of its menu card or price list to have its items
// read. This server has no reader of photos: it checks the upload as a reader would take it and
// says plainly that it cannot read it, so the shop adds its items by hand; it never answers with
// items of its own making, which would land in the shop's catalogue as if read off its card.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void serveMenuScanRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
