/*
 * Keeps one shop's records in a JSON document and answers its counters' pushes, pulls and history
 * pages from it. A push goes list by list through writeRecord, which accepts each record, drops it
 * or reports a conflict, while logChange numbers each accepted change that has an event type. A
 * pull hands out either a full snapshot or the numbered events after the counter's cursor,
 * building record payloads with outgoing. Product stock is not read from the pushed figure but
 * counted by stockOf from a base plus the stored movements. The cursor saved by a pull is used
 * again by a later push, to work out how much of that stock the pushing counter has already seen.
 */
#include "tests/support/demo_back_office/demo_sync_shop.h"

#include <QUrl>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/change_stamp.h"
#include "core/sync/sync_ids.h"
#include "features/inventory/domain/pulled_stock.h"
#include "tests/support/demo_back_office/demo_floor.h"
#include "tests/support/demo_back_office/demo_guest_menu.h"

namespace morvane::demo {

using Json = nlohmann::ordered_json;

// A kind of record: the list it travels in, the name its versions and conflicts go by, the type
// of its change events (none: it reaches other counters only with a full snapshot) and whether an
// older base version than the server's is a conflict.
struct DemoSyncShop::Kind {
    const char* listKey;
    const char* entity;
    const char* eventType;
    bool versioned;
};

namespace {

// The order is also the order in which push writes the lists and a snapshot fills them. Movements
// must stay ahead of products: a new product's base is its pushed figure less the movements
// already stored, and a product conflict needs the moves this push has brought so far.
constexpr DemoSyncShop::Kind kKinds[] = {
    {"stock_movements", "stock", "stock_movement", false},  // first: product stock counts them
    {"products", "product", "product", true},
    {"bills", "bill", "bill", true},
    {"customers", "customer", "customer", true},
    {"customer_payments", "customer_payment", "customer_payment", true},
    {"expenses", "expense", "expense", false},
    {"suppliers", "supplier", "supplier", false},
    {"purchase_invoices", "purchase", "purchase", false},
    {"supplier_payments", "supplier_payment", "supplier_payment", false},
    {"stock_lots", "stock_lot", "stock_lot", false},
    {"shop_categories", "category", "category", false},
    {"catalog_groups", "catalog_group", nullptr, false},
    {"recipe_docs", "recipe_doc", "recipe_doc", false},
};

// How many answered pushes are remembered by push_id; the oldest goes when another comes in.
constexpr std::size_t kKeptReplies = 64;

// An unknown name falls back to the first row, so callers must pass an entity name found in the
// table.
const DemoSyncShop::Kind& kindNamed(const std::string& entity) {
    for (const DemoSyncShop::Kind& kind : kKinds)
        if (entity == kind.entity) return kind;
    return kKinds[0];
}

// Rows without an event type are skipped before the comparison, since comparing a string with a
// null pointer is undefined. Null comes back for a type outside the table, such as "shop", which
// pull handles before it asks here.
const DemoSyncShop::Kind* kindOfEvent(const std::string& type) {
    for (const DemoSyncShop::Kind& kind : kKinds)
        if (kind.eventType && type == kind.eventType) return &kind;
    return nullptr;
}

// Missing and null both read as empty. A value that is not a string is given as its JSON text, so
// an id sent as the number 42 and one sent as "42" name the same record.
std::string text(const Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

// Anything but a JSON number reads as 0, even digits in a string. Fractions are cut toward zero:
// 12.9 becomes 12.
std::int64_t integer(const Json& map, const char* key) {
    const auto found = map.find(key);
    if (found == map.end() || !found->is_number()) return 0;
    const double value = found->get<double>();
    return std::isfinite(value) ? static_cast<std::int64_t>(value) : 0;
}

double number(const Json& map, const char* key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_number() ? found->get<double>() : 0;
}

// The snake case key wins when both are there, even if its value is no number and so reads as 0.
std::int64_t stampOf(const Json& record) {
    return record.contains("updated_at_ms") ? integer(record, "updated_at_ms") : integer(record, "updatedAtMs");
}

// A flag can come as a boolean, a number or text; these four forms mean deleted, and a missing
// flag or any other value means the record lives.
bool deletion(const Json& record) {
    const auto found = record.find("is_deleted");
    return found != record.end() && (*found == Json(true) || *found == Json(1) || *found == Json("1") ||
                                     *found == Json("true"));
}

// Figures a movement lacks go in as 0.
double deltaOf(const Json& movement) {
    return signedStockDelta(QString::fromStdString(text(movement, "type")), number(movement, "new_stock"),
                            number(movement, "previous_stock"), number(movement, "quantity"));
}

// Keys that tell nothing of a record's own content: where it stands in the sync, and what only the
// counter that sent it knows or the server keeps itself. A product's stock is the server's count.
const std::set<std::string> kNotContent = {"updated_at_ms", "base_version", "version", "bill_no", "settlement_summary"};
// A shop's picture paths are where each counter keeps the pictures it was sent.
const std::set<std::string> kNotTheShopsOwn = {"updated_at_ms", "base_version", "version", "logoPath", "qrImagePath"};
// With stock left out, two counters that each sold some of a product still hold the same product,
// while a changed price makes the two differ.
const std::set<std::string> kNotTheProductsOwn = {"stock",    "updated_at_ms", "base_version", "imagePath",
                                                  "image_cleared", "image_b64", "image_ext", "version",
                                                  "image_version", "image_url"};

// The same record but for those keys: a copy sent again (a live push, then the push itself), or
// for a product sales on two counters, not two edits.
bool sameContent(const Json& a, const Json& b, const std::set<std::string>& ignored) {
    // Copies the record without the ignored keys, so that the sizes compared below count content
    // only.
    const auto own = [&ignored](const Json& record) {
        Json kept = Json::object();
        for (auto it = record.begin(); it != record.end(); ++it)
            if (!ignored.contains(it.key())) kept[it.key()] = it.value();
        return kept;
    };
    const Json ownA = own(a);
    const Json ownB = own(b);
    // Equal sizes together with every key of one found in the other rule out a key that only the
    // second record has. The match goes key by key because ordered_json compares whole objects in
    // key order; objects nested inside a value are still compared that way.
    if (ownA.size() != ownB.size()) return false;
    for (auto it = ownA.begin(); it != ownA.end(); ++it)
        if (!ownB.contains(it.key()) || ownB.at(it.key()) != it.value()) return false;
    return true;
}

// The label a conflict is shown under: the bill number for a bill, otherwise the first of the
// three fields that is not empty, and the id when none is.
QString conflictName(const std::string& entity, const Json& payload) {
    if (entity == "bill") return QStringLiteral("Bill %1").arg(QString::fromStdString(text(payload, "bill_no")));
    for (const char* key : {"name", "title", "invoice_no"})
        if (const std::string named = text(payload, key); !named.empty()) return QString::fromStdString(named);
    return QString::fromStdString(text(payload, "id"));
}

}  // namespace

// Takes over the stored document and gives it the entries the other methods rely on. The const
// methods read them with operator[], which on a const object must not be given a missing key. An
// entry of the wrong type is replaced by an empty one.
DemoSyncShop::DemoSyncShop(Json document, BillNumbers billNumbers)
    : m_doc(std::move(document)), m_billNumbers(std::move(billNumbers)) {
    if (!m_doc.is_object()) m_doc = Json::object();
    for (const char* key : {"records", "stock_base", "pictures", "devices", "replies", "cursors"})
        if (!m_doc.contains(key) || !m_doc[key].is_object()) m_doc[key] = Json::object();
    if (!m_doc.contains("events") || !m_doc["events"].is_array()) m_doc["events"] = Json::array();
    if (!m_doc.contains("seq") || !m_doc["seq"].is_number_integer()) m_doc["seq"] = 0;
}

// Numbers a change and appends it, so the events stand in rising seq order; pull relies on that
// when it takes the last event's seq as the next cursor. With seq at 7, the next event is 8. A
// kind without an event type returns before seq moves.
void DemoSyncShop::logChange(const char* eventType, const QString& id, bool deleted, std::int64_t nowMs) {
    if (!eventType) return;
    const std::int64_t seq = m_doc["seq"].get<std::int64_t>() + 1;
    m_doc["seq"] = seq;
    m_doc["events"].push_back(
        {{"seq", seq}, {"type", eventType}, {"id", id.toStdString()}, {"op", deleted ? "delete" : "update"}, {"at", nowMs}});
}

// Without a view this is the server's full count. With one, it counts only the movements up to the
// view's seq and those the view's own counter sent. With base 10, a move of -2 from counter A at
// seq 5 and one of -1 from B at seq 9, the count is 7 in all, and 7 for B at cursor 5, but 8 for a
// third counter at cursor 5.
double DemoSyncShop::stockOf(const QString& productId, const StockView* view) const {
    const std::string id = productId.toStdString();
    double stock = m_doc["stock_base"].value(id, 0.0);
    const Json& records = m_doc["records"];
    const auto found = records.find("stock");
    if (found == records.end()) return stock;
    for (auto it = found->begin(); it != found->end(); ++it) {
        const Json& record = it.value();
        // A deleted movement stays in the records but no longer counts, so deleting one puts its
        // stock back without touching the base.
        if (record.value("deleted", false) || text(record["payload"], "product_id") != id) continue;
        const bool seen = !view || record.value("seq", std::int64_t(0)) <= view->upToSeq ||
                          record.value("device", std::string()) == view->device.toStdString();
        if (seen) stock += deltaOf(record["payload"]);
    }
    return stock;
}

// Builds the form of a record that leaves the server. The id, stamp and version come from the
// stored entry and overwrite what the payload holds, and a deleted record shrinks to its id, flag
// and stamp.
Json DemoSyncShop::outgoing(const Kind& kind, const QString& id, const Json& record, const StockView* view,
                            double stockAdjustment) const {
    if (record.value("deleted", false))
        return {{"id", id.toStdString()}, {"is_deleted", true}, {"updated_at_ms", record.value("t", std::int64_t{0})}};
    Json payload = record["payload"];
    payload["id"] = id.toStdString();
    payload["updated_at_ms"] = record.value("t", std::int64_t{0});
    payload["version"] = record.value("v", 0);
    if (std::string(kind.entity) == "product") {
        // The figure in the stored payload is only what one counter believed when it pushed; it is
        // replaced on each way out.
        payload["stock"] = stockOf(id, view) - stockAdjustment;
        const Json& pictures = m_doc["pictures"];
        if (pictures.contains(id.toStdString())) {
            payload["image_version"] = pictures[id.toStdString()].value("version", 0);
            // The id becomes part of a query string, so it is escaped: "a b&c" turns into
            // "a%20b%26c" and does not end the parameter early.
            payload["image_url"] = "sync_image?type=product&id=" + QUrl::toPercentEncoding(id).toStdString();
        }
    }
    return payload;
}

// Decides on one pushed record: without an id it is ignored, a stale one is dropped or answered
// with a conflict, and any other is stored under the next version. Results for the counter are
// appended to the reply. The return value is null except for a movement stored for the first time,
// whose product and delta push adds to its running sums. Relies on m_nowMs, so push must have set
// it.
Json DemoSyncShop::writeRecord(const Kind& kind, const Json& incoming, const QString& device, Json& reply,
                               const Json& pushMoves) {
    const QString id = QString::fromStdString(text(incoming, "id"));
    if (id.isEmpty()) return Json();
    Json& records = m_doc["records"][kind.entity];
    Json* stored = records.contains(id.toStdString()) ? &records[id.toStdString()] : nullptr;
    // A counter whose clock runs years ahead would otherwise make every later edit of the record
    // an older copy than the one kept.
    const std::int64_t stamp = trustedPeerStamp(stampOf(incoming), m_nowMs);
    const std::int64_t version = stored ? stored->value("v", 0) : 0;
    const std::string entity = kind.entity;

    // Only the picture, the stamp and the id are taken from such a record; other product fields in
    // it are not stored.
    if (entity == "product" && incoming.contains("image_b64")) {
        // A product photo of an accepted push: the picture, and a new version of its product.
        Json& picture = m_doc["pictures"][id.toStdString()];
        picture["b64"] = incoming["image_b64"];
        picture["version"] = picture.value("version", 0) + 1;
        // A picture may come before its product. It is kept without an event, and outgoing adds
        // its version and address once the product itself is stored.
        if (!stored) return Json();
        (*stored)["v"] = version + 1;
        (*stored)["t"] = std::max(stored->value("t", std::int64_t(0)), stamp);
        // The event makes the other counters fetch the product again, and with it the new
        // image_version.
        logChange(kind.eventType, id, false, m_nowMs);
        reply["entity_versions"].push_back({{"type", entity}, {"id", id.toStdString()}, {"version", version + 1}});
        return Json();
    }

    // A number the server gave the bill before stays; otherwise the next of the shop's series.
    const auto renameTo = [&](const QString& kept) {
        // The rename is reported even when the number was given before, so a counter that still
        // holds the provisional one learns it. Only an empty or provisional kept number draws a
        // new one from the series.
        const QString to =
            !kept.isEmpty() && !SyncIds::isProvisional(kept) ? kept : m_billNumbers(integer(incoming, "created_at_ms"));
        reply["bill_renames"].push_back({{"id", id.toStdString()}, {"to", to.toStdString()}});
        return to;
    };
    if (stored) {
        // Versioned kinds go by base version: against version 3 on the server, a base of 2 is
        // stale and a base of 3 is accepted and becomes 4. A missing base reads as 0. The other
        // kinds go by time, where an equal stamp is not stale and is written again.
        const bool stale = kind.versioned ? integer(incoming, "base_version") < version
                                          : stamp < stored->value("t", std::int64_t(0));
        // A deletion on either side is never the same, so a stale delete of a versioned record is
        // reported as a conflict instead of passing as a copy sent again.
        const bool same = !stored->value("deleted", false) && !deletion(incoming) &&
                          sameContent((*stored)["payload"], incoming,
                                      entity == "product" ? kNotTheProductsOwn : kNotContent);
        // Products are left out here: one that differs only in stock or picture fields falls
        // through and is written as a new version.
        if (stale && same && kind.versioned && entity != "product") {
            // Sent again as it stands here: no change, and no conflict with itself.
            (*stored)["t"] = std::max(stored->value("t", std::int64_t(0)), stamp);
            reply["entity_versions"].push_back({{"type", entity}, {"id", id.toStdString()}, {"version", version}});
            const QString number = QString::fromStdString(text(incoming, "bill_no"));
            if (entity == "bill" && SyncIds::isProvisional(number))
                renameTo(QString::fromStdString(text((*stored)["payload"], "bill_no")));
            return Json();
        }
        if (stale && !(same && entity == "product")) {
            // A copy older by its stamp that says the same is no news; any other loses to the copy
            // the server has.
            if (kind.versioned || !same) {
                // The server keeps the copy it has; the counter is told and takes it. A product's
                // stock is the counter's own view of it, without what this very push brought,
                // which the counter adds itself: the other counters' movements it has not pulled
                // yet come to it with its next pull.
                const double pushed = entity == "product" ? pushMoves.value(id.toStdString(), 0.0) : 0.0;
                // The view stops at the cursor of this counter's last pull, 0 if it never pulled.
                // Example: base 10, another counter's -1 already pulled and a new -2 in this push
                // give 7; taking away the -2 sends 9, and the counter adds its own -2 to reach 7
                // again.
                const StockView view{device, m_doc["cursors"].value(device.toStdString(), std::int64_t(0))};
                reply["conflicts"].push_back({{"type", entity},
                                              {"id", id.toStdString()},
                                              {"version", version},
                                              {"name", conflictName(entity, (*stored)["payload"]).toStdString()},
                                              {"server", outgoing(kind, id, *stored, &view, pushed)}});
            }
            return Json();
        }
    }

    // What only serves the transfer is not stored; the version is kept beside the payload and put
    // back by outgoing.
    Json payload = incoming;
    for (const char* key : {"base_version", "image_b64", "image_ext", "version"}) payload.erase(key);
    if (stamp != stampOf(incoming)) payload["updated_at_ms"] = stamp;
    if (entity == "bill" && !deletion(incoming)) {
        const QString number = QString::fromStdString(text(incoming, "bill_no"));
        if (SyncIds::isProvisional(number)) {
            payload["bill_no"] =
                renameTo(stored ? QString::fromStdString(text((*stored)["payload"], "bill_no")) : QString()).toStdString();
            // The receipt went out with the provisional number: every counter must still find it by it.
            if (text(payload, "provisional_no").empty()) payload["provisional_no"] = number.toStdString();
        }
    }
    // Example: a push brings a movement of -3 and the new product with stock 12. The movement is
    // already stored, so stockOf gives -3, the base becomes 15, and 15 - 3 is the 12 the counter
    // sent.
    if (entity == "product" && !stored) {
        // Its figure holds the movements already counted: the rest of the stock is its base.
        m_doc["stock_base"][id.toStdString()] = number(incoming, "stock") - stockOf(id);
    }
    // Noted before the entry is replaced: a movement that was already there keeps its first seq
    // and device and returns no delta, so sending it twice does not add it twice to this push's
    // sums.
    const bool wasStored = stored != nullptr;
    // A deletion is stored as a flagged entry with the next version rather than removed, so later
    // copies are still compared with it and pulls can pass the deletion on.
    Json written{{"v", version + 1}, {"t", stamp}, {"deleted", deletion(incoming)}, {"payload", payload}};
    // Must come before the movement's seq is set below, which reads the number this call has just
    // given out.
    logChange(kind.eventType, id, deletion(incoming), m_nowMs);
    if (entity == "stock") {
        // When and by whom it came first: the stock each counter sees is counted by it.
        written["seq"] = wasStored ? (*stored).value("seq", m_doc["seq"].get<std::int64_t>()) : m_doc["seq"].get<std::int64_t>();
        written["device"] = wasStored ? (*stored).value("device", device.toStdString()) : device.toStdString();
    }
    records[id.toStdString()] = std::move(written);
    reply["entity_versions"].push_back({{"type", entity}, {"id", id.toStdString()}, {"version", version + 1}});
    if (entity == "stock" && !wasStored) return Json{{"product_id", text(incoming, "product_id")}, {"delta", deltaOf(incoming)}};
    return Json();
}

// Shop details go by version like the versioned records: a stale copy with the same content just
// gets the current version back, and a stale one that differs gets the stored copy as a conflict.
void DemoSyncShop::writeShop(const Json& shop, Json& reply) {
    if (!shop.is_object()) return;
    const Json* stored = m_doc.contains("shop") && m_doc["shop"].is_object() ? &m_doc["shop"] : nullptr;
    const std::int64_t version = stored ? integer(*stored, "version") : 0;
    if (stored && integer(shop, "base_version") < version) {
        if (sameContent(*stored, shop, kNotTheShopsOwn)) {
            reply["entity_versions"].push_back({{"type", "shop"}, {"id", "main"}, {"version", version}});
            return;
        }
        const std::string name = text(*stored, "name");
        reply["conflicts"].push_back({{"type", "shop"},
                                      {"id", "main"},
                                      {"version", version},
                                      {"name", name.empty() ? "Shop details" : name},
                                      {"server", *stored}});
        return;
    }
    keepTheShops("shop", shop, version, reply);
}

// Settings go by stamp, not by base version: an older change loses, and an equal or later one
// replaces the whole entry. An older copy with the same content gets no answer at all.
void DemoSyncShop::writeSettings(const Json& settings, Json& reply) {
    if (!settings.is_object()) return;
    const Json* stored = m_doc.contains("business_profile") && m_doc["business_profile"].is_object()
                             ? &m_doc["business_profile"]
                             : nullptr;
    const std::int64_t version = stored ? integer(*stored, "version") : 0;
    const std::int64_t stamp = trustedPeerStamp(stampOf(settings), m_nowMs);
    if (stored && stamp < stampOf(*stored)) {
        // Changed on another counter after this one's change: the later change stays.
        if (!sameContent(*stored, settings, kNotContent))
            reply["conflicts"].push_back({{"type", "business_profile"},
                                          {"id", "main"},
                                          {"version", version},
                                          {"name", "Shop settings"},
                                          {"server", *stored}});
        return;
    }
    Json kept = settings;
    // The adjusted stamp has to be stored, as the next push is measured against it. It goes under
    // the key stampOf looks at first, so it also overrides one sent as updatedAtMs.
    if (stamp != stampOf(settings)) kept["updated_at_ms"] = stamp;
    keepTheShops("business_profile", kept, version, reply);
}

// Stores an entry of which the shop has just one, under the fixed id "main". The name of the entry
// doubles as its event type, which is how pull finds the content again.
void DemoSyncShop::keepTheShops(const char* entry, const Json& incoming, std::int64_t version, Json& reply) {
    Json kept = incoming;
    kept.erase("base_version");
    kept["version"] = version + 1;
    m_doc[entry] = std::move(kept);
    logChange(entry, QStringLiteral("main"), false, m_nowMs);
    reply["entity_versions"].push_back({{"type", entry}, {"id", "main"}, {"version", version + 1}});
}

std::optional<Json> DemoSyncShop::settings() const {
    const auto found = m_doc.find("business_profile");
    if (found == m_doc.end() || !found->is_object()) return std::nullopt;
    return *found;
}

// Applies a counter's changes and returns what it must take over: bill numbers, new versions and
// conflicts. One record losing does not stop the rest from being written.
Json DemoSyncShop::push(const Json& body, const QString& device, std::int64_t nowMs) {
    m_nowMs = nowMs;
    const std::string pushId = text(body, "push_id");
    // A push sent again after its answer was lost gets that same answer, and nothing is written or
    // numbered twice. A push without an id is not remembered.
    if (!pushId.empty() && m_doc["replies"].contains(pushId)) return m_doc["replies"][pushId];

    Json reply{{"bill_renames", Json::array()}, {"entity_versions", Json::array()}, {"conflicts", Json::array()}};
    Json pushMoves = Json::object();  // product id → the stock this push's new movements moved
    for (const Kind& kind : kKinds) {
        const auto list = body.find(kind.listKey);
        if (list == body.end() || !list->is_array()) continue;
        for (const Json& record : *list) {
            if (!record.is_object()) continue;
            const Json moved = writeRecord(kind, record, device, reply, pushMoves);
            // Only a movement stored for the first time gives an object here; several movements of
            // one product add up, so -2 and -1 leave -3.
            if (moved.is_object()) {
                const std::string product = moved["product_id"].get<std::string>();
                pushMoves[product] = pushMoves.value(product, 0.0) + moved["delta"].get<double>();
            }
        }
    }
    if (const auto shop = body.find("shop"); shop != body.end()) writeShop(*shop, reply);
    if (const auto settings = body.find("business_profile"); settings != body.end()) writeSettings(*settings, reply);
    if (const auto floor = body.find("restaurant"); floor != body.end() && floor->is_object())
        mergeFloor(m_doc["restaurant"], *floor, nowMs);

    if (!pushId.empty()) {
        Json& replies = m_doc["replies"];
        // An ordered_json object keeps its keys in the order they were added, so the first entry
        // is the oldest reply.
        if (replies.size() >= kKeptReplies) replies.erase(replies.begin());
        replies[pushId] = reply;
    }
    return reply;
}

Json DemoSyncShop::products() const {
    Json kept = Json::array();
    // The list also holds deleted records in their short form, which have no place among the
    // products.
    for (const Json& product : list(kindNamed("product")))
        if (!deletion(product)) kept.push_back(product);
    return kept;
}

Json DemoSyncShop::guestMenu() const {
    return guestDishes(products(), list(kindNamed("recipe_doc")));
}

// Takes the entity name, such as "bill", and not the list key "bills"; a name with no records
// gives 0.
std::int64_t DemoSyncShop::count(const char* entity) const {
    const Json& records = m_doc["records"];
    const auto found = records.find(entity);
    if (found == records.end()) return 0;
    return std::count_if(found->begin(), found->end(), [](const Json& record) { return !record.value("deleted", false); });
}

// Deleted records are included, so a snapshot tells a counter about deletions too. Without a view,
// products carry the server's full stock.
Json DemoSyncShop::list(const Kind& kind) const {
    Json out = Json::array();
    const Json& records = m_doc["records"];
    const auto found = records.find(kind.entity);
    if (found == records.end()) return out;
    for (auto it = found->begin(); it != found->end(); ++it)
        out.push_back(outgoing(kind, QString::fromStdString(it.key()), it.value()));
    return out;
}

// Returns the latest records by creation time and, when more remain, notes in the history object
// where the next page starts. With count 3 and records made at 50, 40, 30, 20 and 10, it returns
// 50, 40 and 30 and notes 30 with that record's id.
Json DemoSyncShop::newest(const Kind& kind, std::size_t count, Json& history, const char* beforeMs,
                          const char* beforeId) const {
    Json all = list(kind);
    std::vector<Json> sorted(all.begin(), all.end());
    std::sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
        const auto ta = integer(a, "created_at_ms"), tb = integer(b, "created_at_ms");
        // The id settles equal times, so the order is fixed and a page can end between two records
        // made in the same millisecond.
        return ta != tb ? ta > tb : text(a, "id") > text(b, "id");
    });
    Json out = Json::array();
    for (std::size_t i = 0; i < sorted.size() && i < count; ++i) out.push_back(sorted[i]);
    if (sorted.size() > count && !out.empty()) {
        // At least 1, because history takes a time of 0 or less to mean that no page is wanted.
        history[beforeMs] = std::max<std::int64_t>(1, integer(out.back(), "created_at_ms"));
        history[beforeId] = text(out.back(), "id");
    }
    return out;
}

Json DemoSyncShop::peers(const QString& device) const {
    Json out = Json::array();
    const Json& devices = m_doc["devices"];
    for (auto it = devices.begin(); it != devices.end(); ++it)
        if (it.key() != device.toStdString())
            out.push_back({{"device_id", it.key()},
                           {"device_name", it.value().value("name", "")},
                           {"last_sync_ms", it.value().value("last_sync_ms", std::int64_t{0})}});
    return out;
}

// Answers with a full snapshot when the counter gives neither a time nor a cursor, otherwise with
// one page of events. Also registers the counter and saves its new cursor, so it changes the
// document and not just reads it.
Json DemoSyncShop::pull(const DemoPullQuery& query, const QString& device, std::int64_t nowMs) {
    Json& self = m_doc["devices"][device.toStdString()];
    // The line above has already added the counter, so the first one is "Counter 1".
    if (!self.contains("name")) self["name"] = QStringLiteral("Counter %1").arg(m_doc["devices"].size()).toStdString();
    self["last_sync_ms"] = nowMs;

    Json reply{{"ok", true}};
    if (query.sinceMs <= 0 && query.cursor <= 0) {
        Json history = Json::object();
        for (const Kind& kind : kKinds) {
            const std::string key = kind.listKey;
            // A fast pull shortens only the two lists that history can page through; the others
            // come whole.
            if (query.fast && key == "bills")
                reply[key] = newest(kind, kFastRecords, history, "bills_before_ms", "bills_before_id");
            else if (query.fast && key == "stock_movements")
                reply[key] = newest(kind, kFastRecords, history, "movements_before_ms", "movements_before_id");
            else
                reply[key] = list(kind);
        }
        if (!history.empty()) reply["history"] = history;
        if (m_doc.contains("shop")) reply["shop"] = m_doc["shop"];
        if (const std::optional<Json> stored = settings()) reply["business_profile"] = *stored;
        Json imageIds = Json::array();
        for (auto it = m_doc["pictures"].begin(); it != m_doc["pictures"].end(); ++it) imageIds.push_back(it.key());
        reply["image_ids"] = imageIds;
    } else {
        // The changes after the cursor (or, without one, after the time), each record once, as
        // it stands now.
        std::vector<const Json*> taken;
        for (const Json& event : m_doc["events"]) {
            // A cursor outranks the time when both are given.
            const bool after = query.cursor > 0 ? integer(event, "seq") > query.cursor : integer(event, "at") > query.sinceMs;
            if (!after) continue;
            // The events left over are not lost: the cursor returned is that of the last one
            // taken, and the next pull goes on from there.
            if (taken.size() >= kEventsPerPull) break;
            taken.push_back(&event);
        }
        const std::int64_t end = taken.empty() ? std::max(query.cursor, m_doc["seq"].get<std::int64_t>())
                                               : integer(*taken.back(), "seq");
        // Stock stops at the end of this page as well. If the page ends at seq 40, another
        // counter's movement at 41 is not yet in the product's figure; it arrives with the next
        // page, and counting it now would count it twice.
        const StockView view{device, end};
        std::map<std::pair<std::string, std::string>, std::size_t> lastOf;
        // Later positions overwrite earlier ones, leaving the last event of each record. A bill
        // changed at seq 3 and 7 within one page is sent once, in the place of 7.
        for (std::size_t i = 0; i < taken.size(); ++i) lastOf[{text(*taken[i], "type"), text(*taken[i], "id")}] = i;
        Json events = Json::array();
        for (std::size_t i = 0; i < taken.size(); ++i) {
            const Json& event = *taken[i];
            const std::string type = text(event, "type");
            const std::string id = text(event, "id");
            if (lastOf[{type, id}] != i) continue;
            Json payload;
            if (type == "shop" || type == "business_profile") {
                payload = m_doc.value(type, Json::object());
            } else if (const Kind* kind = kindOfEvent(type)) {
                payload = outgoing(*kind, QString::fromStdString(id), m_doc["records"][kind->entity][id], &view);
            }
            events.push_back({{"entity_type", type}, {"entity_id", id}, {"operation", text(event, "op")}, {"payload", payload}});
        }
        reply["events"] = events;
        reply["next_cursor"] = end;
    }
    // A snapshot holds everything up to now, so the counter goes on from the current seq.
    if (!reply.contains("next_cursor")) reply["next_cursor"] = m_doc["seq"];
    m_doc["cursors"][device.toStdString()] = reply["next_cursor"];
    reply["peer_devices"] = peers(device);
    reply["server_time_ms"] = nowMs;
    return reply;
}

// Returns the next older page of bills and of movements, each from its own cursor. The reply has a
// history entry only while at least one of the two has more to give.
Json DemoSyncShop::history(const DemoHistoryCursor& cursor) const {
    Json reply{{"ok", true}};
    Json next = Json::object();
    const auto older = [this, &next](const Kind& kind, std::int64_t beforeMs, const QString& beforeId,
                                     const char* msKey, const char* idKey) {
        Json page = Json::array();
        // No cursor for this list means it is finished or was not asked for, so its page stays
        // empty.
        if (beforeMs <= 0) return page;
        Json all = list(kind);
        std::vector<Json> sorted;
        for (const Json& record : all) {
            const std::int64_t at = integer(record, "created_at_ms");
            // Mirrors the sort order: at the same millisecond, only smaller ids come after the
            // cursor, so the record the last page ended on is not sent again.
            if (at < beforeMs || (at == beforeMs && text(record, "id") < beforeId.toStdString())) sorted.push_back(record);
        }
        std::sort(sorted.begin(), sorted.end(), [](const Json& a, const Json& b) {
            const auto ta = integer(a, "created_at_ms"), tb = integer(b, "created_at_ms");
            return ta != tb ? ta > tb : text(a, "id") > text(b, "id");
        });
        for (std::size_t i = 0; i < sorted.size() && i < kFastRecords; ++i) page.push_back(sorted[i]);
        if (sorted.size() > kFastRecords) {
            next[msKey] = std::max<std::int64_t>(1, integer(page.back(), "created_at_ms"));
            next[idKey] = text(page.back(), "id");
        }
        return page;
    };
    reply["bills"] = older(kindNamed("bill"), cursor.billsBeforeMs, cursor.billsBeforeId, "bills_before_ms",
                           "bills_before_id");
    reply["stock_movements"] = older(kindNamed("stock"), cursor.movesBeforeMs, cursor.movesBeforeId,
                                     "movements_before_ms", "movements_before_id");
    if (!next.empty()) reply["history"] = next;
    return reply;
}

// Gives an empty object until a counter has pushed a floor, since the entry is created by the
// first merge.
Json DemoSyncShop::restaurant(std::int64_t sinceMs) const {
    const auto floor = m_doc.find("restaurant");
    return floor == m_doc.end() ? Json::object() : floorChangedAfter(*floor, sinceMs);
}

// Pictures are stored as the base64 text they came in and decoded on each request. A product
// without one gives nullopt.
std::optional<QByteArray> DemoSyncShop::picture(const QString& productId) const {
    const Json& pictures = m_doc["pictures"];
    const std::string id = productId.toStdString();
    if (!pictures.contains(id)) return std::nullopt;
    return QByteArray::fromBase64(QByteArray::fromStdString(text(pictures[id], "b64")));
}

}  // namespace morvane::demo
