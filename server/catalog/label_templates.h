// Label designs kept by the server: the templates a shop's admin keeps for every counter of the
// shop, which each pull carries, and the sticker catalogue that "/api/template" serves to anyone,
// as the catalogue is open.
#pragma once

#include <cstdint>

#include "server/http/api_call.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

class ApiServer;
struct ServerContext;

// The shop's admin templates as the pull's "label_templates": each template object with its
// "updated_at_ms", a removed one as its id, "is_deleted" and its stamp; in the order of their ids.
// The statement that reads them, and the list its rows make, sent with the pull's other reads.
SqlStatement adminLabelTemplatesQuery(std::int64_t shopId);
Json adminLabelTemplatesOf(const SqlRows& rows);

void serveStickerCatalogueRoutes(ApiServer& server, ServerContext& context);

}  // namespace morvane::server
