#include "server/restaurant/public_menu.h"

#include "server/accounts/secrets.h"
#include "server/storage/database.h"

namespace morvane::server {

namespace {

constexpr std::size_t kSlugLength = 12;  // 36^12 pages: none found by trying

}  // namespace

SqlStatement menuSlugQuery(std::int64_t shopId) { return {"SELECT slug FROM public_menus WHERE shop_id = ?", {shopId}}; }

std::optional<std::string> menuSlugIn(const SqlRows& rows) {
    if (rows.empty()) return std::nullopt;
    return rows[0].text(0);
}

std::optional<std::string> menuSlugOf(SqlConnection& sql, std::int64_t shopId) {
    const SqlStatement query = menuSlugQuery(shopId);
    return menuSlugIn(sql.exec(query.sql, query.params));
}

std::string ensureMenuSlug(Database& database, std::int64_t shopId) {
    std::optional<std::string> slug;
    database.read([&](SqlConnection& sql) { slug = menuSlugOf(sql, shopId); });
    if (slug) return *slug;
    database.write([&](SqlConnection& sql) {
        // Two pulls at once draw two slugs: the first kept is the shop's, and the other reads it
        // back. A slug another shop holds is drawn again.
        for (int draw = 0; draw < 4 && !slug; ++draw) {
            sql.exec("INSERT INTO public_menus (shop_id, slug) VALUES (?, ?) ON CONFLICT DO NOTHING",
                     {shopId, randomText("abcdefghijklmnopqrstuvwxyz0123456789", kSlugLength)});
            slug = menuSlugOf(sql, shopId);
        }
    });
    return slug.value_or(std::string());
}

std::optional<std::int64_t> shopOfMenuSlug(SqlConnection& sql, const std::string& slug) {
    const SqlRows rows = sql.exec("SELECT shop_id FROM public_menus WHERE slug = ?", {slug});
    if (rows.empty()) return std::nullopt;
    return rows[0].integer(0);
}

Json publicMenuJson(const std::string& origin, const std::string& slug) {
    return {{"menu_url", origin + "/menu/" + slug}, {"menu_slug", slug}};
}

}  // namespace morvane::server
