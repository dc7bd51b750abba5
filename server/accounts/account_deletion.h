// "/api/account_delete": the owner deletes the whole shop. The preview shows what would go, with
// the shop's real counts; the owner confirms with an OTP sent to their mobile (the password
// account with its password), and the page's next question erases the shop, its records, staff
// logins and sessions in one transaction: that answer is the last its tokens get. Only the
// owner may ask; a staff login is refused.
#pragma once

namespace morvane::server {

class ApiServer;
struct ServerContext;

void serveAccountDeletionRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
