#include "server/sync/sync_pull.h"

#include <climits>
#include <map>
#include <vector>

#include "server/catalog/label_templates.h"
#include "server/http/json_building.h"
#include "server/storage/sql_connection.h"
#include "server/sync/record_kinds.h"
#include "server/sync/synced_record.h"

namespace morvane::server {

namespace {

// The shop's records with what the server keeps beside its products, in the order of its changes.
// The restaurant floor is not among them: a counter takes it by its own pull, and one handed it
// here too would date its floor by the server's merge and send it straight back.
// Each product's stock and photo are looked up by their keys for the rows read: as joins,
// PostgreSQL hashed the stock of every product of the shop for each pull of a few changes.
constexpr const char* kRecordsWithExtras =
    "SELECT r.entity, r.id, r.version, r.stamp_ms, r.deleted, r.payload, r.seq, "
    "CASE WHEN r.entity = 'product' THEN "
    "(SELECT ps.stock FROM product_stock ps WHERE ps.shop_id = r.shop_id AND ps.product_id = r.id) END, "
    "CASE WHEN r.entity = 'product' THEN "
    "(SELECT pp.version FROM product_pictures pp WHERE pp.shop_id = r.shop_id AND pp.product_id = r.id) END, "
    "r.created_ms "
    "FROM records r "
    "WHERE r.shop_id = ? AND r.entity <> 'restaurant' ";

// A pull of changes' reply: its events, cursor and label templates, then the route's peers, stock
// notices, time and menu, all of them added without the events being copied.
constexpr std::size_t kPullMembers = 7;

struct PulledRow {
    SyncedRecord record;
    ProductExtras extras;
};

PulledRow pulledRow(const SqlRow& row) {
    Json payload = parsedJson(row.text(5), kOutgoingMembers);
    if (!payload.is_object()) payload = Json::object();
    PulledRow pulled{{row.text(0), row.text(1), row.integer(2), row.integer(3), row.integer(4) == 1, std::move(payload),
                      row.integer(6)},
                     {}};
    if (!row.isNull(7)) pulled.extras.stock = row.real(7);
    if (!row.isNull(8)) pulled.extras.pictureVersion = row.integer(8);
    return pulled;
}

// The event type of an entity: a kind's own, else the entity (the shop's one records).
std::string eventTypeOf(const std::string& entity) {
    const RecordKind* kind = kindOfEntity(entity);
    return kind ? kind->eventType : entity;
}

// One page of `entity` older than (beforeMs, beforeId), newest first; where the next one starts
// goes into `history` under the two keys.
Json olderPage(SqlConnection& sql, std::int64_t shopId, const char* entity, std::int64_t beforeMs, const std::string& beforeId,
               Json& history, const char* msKey, const char* idKey) {
    const SqlRows rows = sql.exec(std::string(kRecordsWithExtras) +
                                      "AND r.entity = ? AND (r.created_ms < ? OR (r.created_ms = ? AND r.id < ?)) "
                                      "ORDER BY r.created_ms DESC, r.id DESC LIMIT ?",
                                  {shopId, std::string(entity), beforeMs, beforeMs, beforeId, kRecordsPerPage + 1});
    Json page = Json::array();
    for (std::size_t i = 0; i < rows.size() && i < static_cast<std::size_t>(kRecordsPerPage); ++i) {
        PulledRow pulled = pulledRow(rows[i]);
        page.push_back(outgoingRecord(std::move(pulled.record), pulled.extras));
    }
    if (static_cast<std::int64_t>(rows.size()) > kRecordsPerPage) {
        const SqlRow& last = rows[static_cast<std::size_t>(kRecordsPerPage - 1)];
        // A mark of 0 reads as "no more" on the counter: a record made at 0 is paged from 1.
        history[msKey] = std::max<std::int64_t>(1, last.integer(9));
        history[idKey] = last.text(1);
    }
    return page;
}

Json snapshot(SqlConnection& sql, std::int64_t shopId, bool fast) {
    Json reply = Json::object();
    std::map<std::string, const char*> lists;  // entity → the list it travels in
    for (const RecordKind& kind : recordKinds()) {
        reply[kind.listKey] = Json::array();
        lists[kind.entity] = kind.listKey;
    }
    Json imageIds = Json::array();
    // A fast pull leaves the bills and movements to their pages: the rest of the shop is read as
    // the ranges of kinds on either side of them, each by the index of the shop's records by kind.
    // One filter of "not a bill, not a movement" walked every change the shop ever made.
    static const std::vector<std::string> kWhole = {""};
    static const std::vector<std::string> kBesidePaged = {"AND r.entity < 'bill' ", "AND r.entity > 'bill' AND r.entity < 'stock' ",
                                                          "AND r.entity > 'stock' "};
    for (const std::string& kinds : fast ? kBesidePaged : kWhole)
        for (const SqlRow& row : sql.exec(std::string(kRecordsWithExtras) + kinds + "ORDER BY r.seq", {shopId})) {
            const PulledRow pulled = pulledRow(row);
            const std::string& entity = pulled.record.entity;
            if (const auto list = lists.find(entity); list != lists.end())
                reply[list->second].push_back(outgoingRecord(pulled.record, pulled.extras));
            else if (!pulled.record.deleted)
                reply[entity] = outgoingRecord(pulled.record);  // "shop", "business_profile"
            if (entity == "product" && pulled.extras.pictureVersion && !pulled.record.deleted)
                imageIds.push_back(pulled.record.id);
        }
    reply["image_ids"] = imageIds;
    if (fast) {
        constexpr std::int64_t kNewest = INT64_MAX;
        Json history = Json::object();
        reply["bills"] = olderPage(sql, shopId, "bill", kNewest, "", history, "bills_before_ms", "bills_before_id");
        reply["stock_movements"] =
            olderPage(sql, shopId, "stock", kNewest, "", history, "movements_before_ms", "movements_before_id");
        if (!history.empty()) reply["history"] = history;
    }
    return reply;
}

}  // namespace

Json readPull(SqlConnection& sql, std::int64_t shopId, const PullQuery& query, const std::vector<SqlStatement>& alongside,
              std::vector<SqlRows>& alongsideRows) {
    const bool whole = query.sinceMs <= 0 && query.cursor <= 0;
    std::vector<SqlStatement> reads = {{"SELECT change_seq FROM shop_changes WHERE shop_id = ?", {shopId}},
                                       adminLabelTemplatesQuery(shopId)};
    // Handing a counter back what it just pushed cost each of its pulls the records of its last push.
    static const std::string kNotItsOwn = "AND (r.sent_by IS NULL OR r.sent_by <> ?) ";
    if (query.cursor > 0)
        reads.push_back({std::string(kRecordsWithExtras) + kNotItsOwn + "AND r.seq > ? ORDER BY r.seq LIMIT ?",
                         {shopId, query.sessionId, query.cursor, kChangesPerPull}});
    else if (!whole)
        reads.push_back({std::string(kRecordsWithExtras) + kNotItsOwn + "AND r.changed_ms > ? ORDER BY r.seq LIMIT ?",
                         {shopId, query.sessionId, query.sinceMs, kChangesPerPull}});
    const std::size_t own = reads.size();
    reads.insert(reads.end(), alongside.begin(), alongside.end());
    std::vector<SqlRows> read = sql.execAll(reads);
    alongsideRows.assign(std::make_move_iterator(read.begin() + static_cast<std::ptrdiff_t>(own)), std::make_move_iterator(read.end()));
    const std::int64_t last = read[0].at(0).integer(0);
    if (whole) {
        Json reply = snapshot(sql, shopId, query.fast);
        reply["next_cursor"] = last;
        reply["label_templates"] = adminLabelTemplatesOf(read[1]);
        return reply;
    }
    const SqlRows& rows = read[2];
    Json events = Json::array();
    std::int64_t end = std::max(query.cursor, last);
    for (const SqlRow& row : rows) {
        PulledRow pulled = pulledRow(row);
        // Member by member: a list of members would copy the payload once more.
        Json event = Json::object();
        makeRoomFor(event, 4);
        event["entity_type"] = eventTypeOf(pulled.record.entity);
        event["entity_id"] = pulled.record.id;
        event["operation"] = pulled.record.deleted ? "delete" : "update";
        event["payload"] = outgoingRecord(std::move(pulled.record), pulled.extras);
        events.push_back(std::move(event));
    }
    // A full page ends at its last change; the counter asks again from there.
    if (static_cast<std::int64_t>(rows.size()) == kChangesPerPull) end = rows.back().integer(6);
    Json reply = Json::object();
    makeRoomFor(reply, kPullMembers);
    reply["events"] = std::move(events);  // a list of members would copy every event once more
    reply["next_cursor"] = end;
    reply["label_templates"] = adminLabelTemplatesOf(read[1]);
    return reply;
}

Json readHistory(SqlConnection& sql, std::int64_t shopId, const HistoryCursor& cursor) {
    Json history = Json::object();
    Json reply = Json::object();
    reply["bills"] = cursor.billsBeforeMs > 0 ? olderPage(sql, shopId, "bill", cursor.billsBeforeMs, cursor.billsBeforeId, history,
                                                         "bills_before_ms", "bills_before_id")
                                              : Json::array();
    reply["stock_movements"] = cursor.movesBeforeMs > 0
                                   ? olderPage(sql, shopId, "stock", cursor.movesBeforeMs, cursor.movesBeforeId, history,
                                               "movements_before_ms", "movements_before_id")
                                   : Json::array();
    if (!history.empty()) reply["history"] = history;
    return reply;
}

}  // namespace morvane::server
