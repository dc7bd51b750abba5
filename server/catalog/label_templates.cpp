/*
 * Turns stored design rows into JSON, listing them in the order of their ids. The admin list is a
 * statement and a function over its rows, so a caller can send the read along with others, while
 * the catalogue route does its own read.
 */
#include "server/catalog/label_templates.h"

#include "server/http/api_server.h"
#include "server/server_context.h"
#include "server/storage/database.h"

namespace morvane::server {

SqlStatement adminLabelTemplatesQuery(std::int64_t shopId) {
    return {"SELECT id, template, updated_ms, deleted FROM label_templates WHERE shop_id = ? ORDER BY id", {shopId}};
}

Json adminLabelTemplatesOf(const SqlRows& rows) {
    Json list = Json::array();
    for (const SqlRow& row : rows) {
        // Decided before the template is parsed, so what text a removed row still holds does not
        // matter.
        if (row.integer(3) == 1) {
            list.push_back({{"id", row.text(0)}, {"is_deleted", true}, {"updated_at_ms", row.integer(2)}});
            continue;
        }
        Json entry = Json::parse(row.text(1), nullptr, false);
        // The parse does not throw: broken text gives a discarded value, which is no object, so
        // one bad row drops out alone.
        if (!entry.is_object()) continue;
        // Set after the parse, so the columns win over keys of the same name inside the template.
        entry["id"] = row.text(0);
        entry["updated_at_ms"] = row.integer(2);
        list.push_back(std::move(entry));
    }
    return list;
}

void serveStickerCatalogueRoutes(ApiServer& server, ServerContext& context) {
    server.on("GET", "/api/template", [&context](const ApiCall&) {
        Json stickers = Json::array();
        context.database.read([&](SqlConnection& sql) {
            for (const SqlRow& row : sql.exec("SELECT design FROM sticker_designs ORDER BY id")) {
                Json sticker = Json::parse(row.text(0), nullptr, false);
                if (sticker.is_object()) stickers.push_back(std::move(sticker));
            }
        });
        return ApiReply{200, Json{{"data", stickers}}, {}, {}};
    });
}

}  // namespace morvane::server
