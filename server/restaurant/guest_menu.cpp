/*
 * Answers a guest's browser without a session: builds the order form as HTML, takes the posted
 * form and sends out dish pictures. The handlers take the slug from the path and look up its shop
 * first; a slug that names none gets a 404. guestPage and guestOrder both get the dishes from
 * menuOf, which narrows the live product records by guestDishes and isOffered, so an order is
 * judged by the rules that made the page. The two are tied by field names: the page writes one
 * "qty:<id>" field per dish and the order looks for the same names. Menu, prices and the stored
 * order share one write, and the reply goes out after it.
 */
#include "server/restaurant/guest_menu.h"

#include <cctype>
#include <cmath>
#include <set>

#include "server/accounts/mobile_number.h"
#include "server/http/api_server.h"
#include "server/restaurant/public_menu.h"
#include "server/restaurant/qr_orders.h"
#include "server/server_context.h"
#include "server/storage/database.h"
#include "server/sync/picture_bytes.h"
#include "server/sync/record_kinds.h"

namespace morvane::server {

namespace {

// The refusal text in guestOrder spells out 99 by hand, so the two change together.
constexpr int kMostOfOneDish = 99;
// The text limits count bytes, not characters: of a script with three bytes to a letter, 20 bytes
// hold six letters.
constexpr std::size_t kTableTextLimit = 20;
constexpr std::size_t kGuestTextLimit = 80;
constexpr std::size_t kNoteLimit = 200;
constexpr std::size_t kSlugLimit = 64;

// Takes the forms a flag may come in: true, 1, "1" or "true". Other values, a missing key or a map
// that is no object count as false.
bool truthy(const Json& map, const char* key) {
    if (!map.is_object()) return false;
    const auto found = map.find(key);
    return found != map.end() && (*found == Json(true) || *found == Json(1) || *found == Json("1") || *found == Json("true"));
}

// A product's own ingredient list, a JSON array kept as text: [{"productId": "paneer", "qty": 0.1}].
Json ownIngredients(const Json& product) {
    // Parsing with exceptions off turns broken text into a value that is no array, so a bad list
    // counts as an empty one and the rest of the menu still shows.
    const std::string text = jsonText(product, "recipe_json");
    if (text.empty()) return Json::array();
    Json list = Json::parse(text, nullptr, false);
    return list.is_array() ? list : Json::array();
}

// Only a plain false in is_active hides a product: a missing field or the number 0 leaves it
// offered. A name of blanks alone counts as no name.
bool isOffered(const Json& product) {
    const auto active = product.find("is_active");
    const bool inactive = active != product.end() && *active == Json(false);
    const std::string name = jsonText(product, "name");
    return !inactive && !jsonText(product, "id").empty() && name.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone must leave here, since substr from npos would throw. Past this point a
    // last non-blank character surely exists.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The text as valid UTF-8, cut to at most `limit` bytes on a character's start.
std::string guestText(const std::string& text, std::size_t limit) {
    // Writing the text as JSON with bad bytes replaced, then reading it back, leaves valid UTF-8.
    // A replaced byte can grow to three, so the length is measured only afterwards.
    std::string valid = Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
    if (valid.size() <= limit) return valid;
    // valid[cut] is the first byte left out. While it is a continuation byte the cut would split a
    // character, so it moves back: with limit 20 and a three-byte character starting at byte 19,
    // cut goes from 20 to 19 and the whole character is dropped.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(valid[cut]) & 0xC0) == 0x80) --cut;
    return valid.substr(0, cut);
}

// Quotes are replaced too, because the result also lands inside attribute values such as
// value="...". Going through the text once keeps the "&" of a written entity from being replaced
// again.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Works on bytes, unsigned so that the shift gives an index of 0 to 15: a space (0x20) becomes
// "%20". A "/" in a product's id becomes "%2F", so the id stays one part of the picture's path.
std::string percentEncoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be there and be hex before stoi sees them, or it could throw. A "%"
        // without two hex digits after it is kept as it stands.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Whole rupees without paise, else with both digits: "90", "92.50".
std::string rupees(double amount) {
    // Rounding to whole paise first keeps floating-point remainders out of the text: 92.05 gives
    // 9205, so 92 and 5, and the added zero makes "92.05" rather than "92.5".
    const long long paise = std::llround(amount * 100);
    const long long whole = paise / 100;
    const long long part = std::llabs(paise % 100);
    if (part == 0) return std::to_string(whole);
    return std::to_string(whole) + "." + (part < 10 ? "0" : "") + std::to_string(part);
}

double priceOf(const Json& product) {
    return jsonNumber(product, "price");
}

// The title is escaped here but the body goes in as it is, so a caller must escape any outside
// text it puts into the body.
ApiReply page(int status, const std::string& title, const std::string& body) {
    const std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>" + escaped(title) + "</title><style>body{font-family:sans-serif;max-width:32em;margin:1em auto;"
        "padding:0 1em}label{display:block;margin:.6em 0}input{font-size:1em}td{padding:.3em}"
        "img{width:3.5em;height:3.5em;object-fit:cover;border-radius:.3em}</style></head><body><h1>" +
        escaped(title) + "</h1>" + body + "</body></html>";
    return {status, nullptr, html, "text/html; charset=utf-8"};
}

ApiReply unknownMenu() { return page(404, "No such menu", "<p>This menu link is not known.</p>"); }

// The slug of "/menu/<slug>" (one trailing "/" allowed), or of the first part after "/media/".
std::string slugOfPath(const std::string& path, const std::string& prefix) {
    // The path must start with `prefix`, as the routes see to. A slug over the limit comes back
    // empty instead of being cut, so it cannot turn into another slug.
    std::string rest = path.substr(prefix.size());
    if (prefix == "/menu/" && !rest.empty() && rest.back() == '/') rest.pop_back();
    if (prefix == "/media/") rest = rest.substr(0, rest.find('/'));
    return rest.size() <= kSlugLimit ? rest : std::string();
}

struct ShopMenu {
    std::int64_t shopId = 0;
    Json dishes = Json::array();
    std::set<std::string> pictured;  // products with a picture
};

// The shop's dishes as a guest is offered them; none when the slug names no shop.
std::optional<ShopMenu> menuOf(SqlConnection& sql, const std::string& slug) {
    // Reads through the caller's connection, so guestOrder sees the menu in the same transaction
    // that stores the order.
    const std::optional<std::int64_t> shop = shopOfMenuSlug(sql, slug);
    if (!shop) return std::nullopt;
    ShopMenu menu{.shopId = *shop, .dishes = Json::array(), .pictured = {}};
    const auto live = [&](const char* entity) {
        Json list = Json::array();
        for (const SqlRow& row : sql.exec("SELECT id, payload FROM records WHERE shop_id = ? AND entity = ? AND deleted = 0 ORDER BY seq",
                                          {*shop, std::string(entity)})) {
            Json payload = Json::parse(row.text(1), nullptr, false);
            if (!payload.is_object()) continue;
            // The record's own id replaces whatever the payload holds, so the form's field names,
            // the picture links and the picture lookup all use the same key.
            payload["id"] = row.text(0);
            list.push_back(std::move(payload));
        }
        return list;
    };
    // guestDishes must see the inactive products as well: the ingredient list of a dish switched
    // off still marks paneer as an ingredient. Filtering with isOffered first would put paneer on
    // the menu.
    for (const Json& product : guestDishes(live("product"), live("recipe_doc")))
        if (isOffered(product)) menu.dishes.push_back(product);
    for (const SqlRow& row : sql.exec("SELECT product_id FROM product_pictures WHERE shop_id = ?", {*shop}))
        menu.pictured.insert(row.text(0));
    return menu;
}

// A field of the guest's form, sent as a multipart form or as an encoded one.
std::string field(const ApiCall& call, const std::string& name) {
    if (call.form.contains(name)) return call.formText(name);
    return trimmed(call.queryValue(name));
}

ApiReply guestPage(ServerContext& context, const ApiCall& call) {
    const std::string slug = slugOfPath(call.path, "/menu/");
    std::optional<ShopMenu> menu;
    // The menu is copied out, so the HTML is built after the database read has ended.
    context.database.read([&](SqlConnection& sql) { menu = menuOf(sql, slug); });
    if (!menu) return unknownMenu();
    std::string rows;
    for (const Json& product : menu->dishes) {
        const std::string id = jsonText(product, "id");
        const std::string name = escaped(trimmed(jsonText(product, "name")));
        const std::string picture = menu->pictured.contains(id)
                                        ? "<img src=\"/media/" + slug + "/" + percentEncoded(id) + "\" alt=\"\">"
                                        : std::string();
        rows += "<tr><td>" + picture + "</td><td>" + name + "</td><td>\u20b9" + rupees(priceOf(product)) +
                "</td><td><input name=\"qty:" + escaped(id) + "\" type=\"number\" min=\"0\" max=\"" +
                std::to_string(kMostOfOneDish) + "\" value=\"0\" aria-label=\"" + name + "\"></td></tr>";
    }
    // A known shop with nothing to offer still answers 200, apart from the 404 of an unknown link.
    if (rows.empty()) return page(200, "Menu", "<p>The menu is not ready yet. Please ask the staff.</p>");
    // The form names no action, so the browser posts it to the page's own address, which the POST
    // route answers. The table is filled in from the address and cut to the length guestOrder
    // accepts.
    return page(200, "Menu",
                "<form method=\"post\" enctype=\"multipart/form-data\"><table>" + rows +
                    "</table><label>Table <input name=\"table\" value=\"" + escaped(guestText(call.queryValue("table"), kTableTextLimit)) +
                    "\" required></label><label>Your name <input name=\"name\"></label>"
                    "<label>Mobile <input name=\"mobile\" type=\"tel\" required></label>"
                    "<label>Note for the kitchen <input name=\"note\"></label>"
                    "<button type=\"submit\">Place order</button></form>");
}

ApiReply guestOrder(ServerContext& context, const ApiCall& call) {
    const auto again = [](const char* why) {
        return page(400, "Order not placed", std::string("<p>") + why + "</p><p><a href=\"\">Back to the menu</a></p>");
    };
    const std::string slug = slugOfPath(call.path, "/menu/");
    GuestOrder order{.table = field(call, "table"), .name = {}, .mobile = {}, .note = {}, .items = Json::array(), .total = 0};
    // Checked before the write begins, so a form without a usable table costs one read at most.
    // That read only decides between asking for the table and saying the menu is unknown.
    if (order.table.empty() || order.table.size() > kTableTextLimit) {
        bool known = false;
        context.database.read([&](SqlConnection& sql) { known = shopOfMenuSlug(sql, slug).has_value(); });
        return known ? again("Enter your table number.") : unknownMenu();
    }
    order.table = guestText(order.table, kTableTextLimit);
    // Read here but judged inside the write, after the slug, so an unknown menu is reported ahead
    // of a wrong number.
    const std::optional<MobileNumber> mobile = MobileNumber::read("91", field(call, "mobile"));
    order.name = guestText(field(call, "name"), kGuestTextLimit);
    order.note = guestText(field(call, "note"), kNoteLimit);
    std::optional<std::string> orderNo;
    ApiReply refusal;
    bool known = false;
    // The lambda reports through the captured variables: `known` for the slug, `refusal` for a
    // form turned down, `orderNo` for a stored order. Every early return comes before
    // placeGuestOrder, so nothing of a refused order is stored.
    context.database.write([&](SqlConnection& sql) {
        const std::optional<ShopMenu> menu = menuOf(sql, slug);
        if (!menu) return;
        known = true;
        if (!mobile || mobile->countryCode != "91") {
            refusal = again("Enter your 10-digit mobile number.");
            return;
        }
        order.mobile = mobile->national;
        // Goes through the shop's menu and not through the posted fields, so an id that is not on
        // offer right now is passed over.
        for (const Json& product : menu->dishes) {
            const std::string id = jsonText(product, "id");
            const std::string typed = field(call, "qty:" + id);
            if (typed.empty()) continue;
            std::size_t used = 0;
            int qty = 0;
            try {
                qty = std::stoi(typed, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The whole text must be a number: "2x" reads as 2 with one character used of two and
            // is skipped. Text that makes stoi throw, such as "abc" or a number too large for an
            // int, leaves `used` at 0 and is skipped too.
            if (used != typed.size()) continue;
            if (qty == 0) continue;
            // One quantity out of range refuses the whole order, even when other dishes were
            // already added.
            if (qty < 0 || qty > kMostOfOneDish) {
                refusal = again("Pick between 1 and 99 of a dish.");
                return;
            }
            // The price comes from the shop's record at this moment, not from the form, so a page
            // left open since a price change orders at the new price.
            const double price = priceOf(product);
            order.items.push_back({{"id", id}, {"name", trimmed(jsonText(product, "name"))}, {"qty", qty}, {"price", price},
                                   {"amount", qty * price}});
            order.total += qty * price;
        }
        if (order.items.empty()) {
            refusal = again("Pick at least one dish.");
            return;
        }
        orderNo = placeGuestOrder(sql, menu->shopId, order, context.nowMs());
    });
    if (!known) return unknownMenu();
    if (!orderNo) return refusal;
    context.say("QR order " + *orderNo + " from table " + order.table + ": " + std::to_string(order.items.size()) +
                " dishes, Rs. " + rupees(order.total) + ".");
    // The empty link leads back to the same address, where a GET shows the form again.
    return page(200, "Thank you",
                "<p>Your order " + escaped(*orderNo) + " has reached the counter.</p><p><a href=\"\">Order more</a></p>");
}

ApiReply picture(ServerContext& context, const ApiCall& call) {
    const std::string slug = slugOfPath(call.path, "/media/");
    // Skips the prefix, the slug and the "/" after it: for "/media/ab12/p%201" that is 7 + 4 + 1 =
    // 12 characters, which leaves "p%201" and so the id "p 1".
    const std::string productId = percentDecoded(call.path.substr(std::string("/media/").size() + slug.size() + 1));
    // The 404 stands unless a picture is found: an unknown shop, no matching row or a picture that
    // decodes to nothing all leave it in place.
    ApiReply reply = {404, Json{{"ok", false}, {"error", "No such picture"}}, {}, {}};
    context.database.read([&](SqlConnection& sql) {
        const std::optional<std::int64_t> shop = shopOfMenuSlug(sql, slug);
        if (!shop) return;
        // Only a dish still on the shop's books shows its picture.
        const SqlRows rows = sql.exec(
            "SELECT p.picture_b64 FROM product_pictures p JOIN records r ON r.shop_id = p.shop_id AND r.entity = 'product' "
            "AND r.id = p.product_id AND r.deleted = 0 WHERE p.shop_id = ? AND p.product_id = ?",
            {*shop, productId});
        if (rows.empty()) return;
        const std::string bytes = decodedBase64(rows[0].text(0));
        if (!bytes.empty()) reply = ApiReply{200, nullptr, bytes, "image/jpeg"};
    });
    return reply;
}

}  // namespace

// First gathers two sets of ids, ingredients and dishes, from all recipes and products, and only
// then picks, since a later product can mark an earlier one. With paneer and gravy both used in a
// curry, and gravy having a recipe of its own, paneer goes and gravy stays.
Json guestDishes(const Json& products, const Json& recipeDocs) {
    std::set<std::string> ingredients, dishes;
    for (const Json& doc : recipeDocs) {
        if (!doc.is_object() || truthy(doc, "is_deleted") || jsonText(doc, "status") == "archived") continue;
        // The dish counts even when its recipe has no versions, so this comes before the versions
        // are looked at.
        if (const std::string dish = jsonText(doc, "menuItemId"); !dish.empty()) dishes.insert(dish);
        const auto versions = doc.find("versions");
        if (versions == doc.end() || !versions->is_array()) continue;
        // The lines of every version count, not just those of one in force, so an ingredient
        // dropped from a newer version still stays off the menu.
        for (const Json& version : *versions) {
            if (!version.is_object()) continue;
            const auto lines = version.find("ingredients");
            if (lines == version.end() || !lines->is_array()) continue;
            for (const Json& line : *lines)
                if (!truthy(line, "expand")) ingredients.insert(jsonText(line, "ingredientId"));
        }
    }
    for (const Json& product : products) {
        const Json own = ownIngredients(product);
        if (!own.empty()) dishes.insert(jsonText(product, "id"));
        for (const Json& use : own) ingredients.insert(jsonText(use, "productId"));
    }
    Json offered = Json::array();
    for (const Json& product : products) {
        const std::string id = jsonText(product, "id");
        if (!ingredients.contains(id) || dishes.contains(id)) offered.push_back(product);
    }
    return offered;
}

// The handlers hold `context` by reference, so it must outlive the server's use of them. The menu
// paths allow one trailing "/", which slugOfPath takes off again.
void serveGuestMenuRoutes(ApiServer& server, ServerContext& context) {
    server.on("GET", "/menu/[^/]+/?", [&context](const ApiCall& call) { return guestPage(context, call); });
    server.on("POST", "/menu/[^/]+/?", [&context](const ApiCall& call) { return guestOrder(context, call); });
    server.on("GET", "/media/[^/]+/[^/]+", [&context](const ApiCall& call) { return picture(context, call); });
}

}  // namespace morvane::server
