#include "server/sync/sync_routes.h"

#include <charconv>

#include "server/accounts/known_sessions.h"
#include "server/accounts/sessions.h"
#include "server/http/api_server.h"
#include "server/restaurant/public_menu.h"
#include "server/server_context.h"
#include "server/storage/database.h"
#include "server/sync/picture_bytes.h"
#include "server/sync/restaurant_floor.h"
#include "server/sync/stock_floors.h"
#include "server/sync/sync_pull.h"
#include "server/sync/sync_push.h"

namespace morvane::server {

namespace {

// A push id's reply is kept this long, for a counter that retries a push it saw no answer to.
constexpr std::int64_t kKeptRepliesMs = 7LL * 24 * 60 * 60 * 1000;

std::int64_t queryNumber(const ApiCall& call, const char* key) {
    const std::string text = call.queryValue(key);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

// A push already answered, found once its statements ahead wrote again: thrown to roll them back.
struct AnsweredBefore {
    Json reply;
};

// One push in one transaction: of a session this process knows, its check goes with the shop's
// lock and the statements ahead, in one round trip; else it is checked first.
ApiReply pushOnce(ServerContext& context, const ApiCall& call, const std::string& pushId, bool useKnown) {
    ApiReply reply = sessionEnded();
    context.database.write([&](SqlConnection& sql) {
        const std::int64_t now = context.nowMs();
        const std::optional<SignedIn> known = useKnown ? context.sessions.find(call.token) : std::nullopt;
        std::optional<SignedIn> in = known;
        if (!known) {
            in = signedIn(sql, call.token, now);
            if (!in) {
                reply = notSignedIn(sql, call.token);
                return;
            }
            context.sessions.remember(call.token, *in);
        }
        // The lock is taken before the push id is looked up, so a retry that arrives while its
        // first copy is being written waits for it and gets its answer; the look-up goes with it
        // in one trip, and runs once the lock is held. So do the push's statements ahead, which a
        // push sent again runs for nothing and rolls back.
        SyncPush written(sql.dialect(), in->shopId, in->sessionId, call.body, now);
        std::vector<SqlStatement> statements = {lockShopChangesQuery(sql.dialect(), in->shopId)};
        if (!pushId.empty())
            statements.push_back({"SELECT reply FROM push_replies WHERE shop_id = ? AND push_id = ?", {in->shopId, pushId}});
        const std::size_t own = statements.size();
        std::vector<SqlStatement> ahead = written.statementsAhead();
        statements.insert(statements.end(), std::make_move_iterator(ahead.begin()), std::make_move_iterator(ahead.end()));
        std::vector<SqlRows> rows = known ? execForKnownSession(sql, context.sessions, call.token, now, *known, std::move(statements))
                                          : sql.execAll(statements);
        const std::int64_t lastChange = rows[0].at(0).integer(0);
        if (!pushId.empty() && !rows[1].empty()) throw AnsweredBefore{Json::parse(rows[1][0].text(0), nullptr, false)};
        rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(own));
        Json answer = written.write(sql, lastChange, std::move(rows));
        if (!pushId.empty()) {
            sql.execLater("DELETE FROM push_replies WHERE shop_id = ? AND created_ms < ?", {in->shopId, now - kKeptRepliesMs});
            sql.execLater("INSERT INTO push_replies (shop_id, push_id, reply, created_ms) VALUES (?, ?, ?, ?)",
                          {in->shopId, pushId, answer.dump(-1, ' ', false, Json::error_handler_t::replace), now});
        }
        reply = ApiReply::ok(std::move(answer));
    });
    return reply;
}

ApiReply push(ServerContext& context, const ApiCall& call) {
    if (!call.body.is_object()) {
        // The session is checked first: a counter signed out is told so, whatever it sent.
        bool known = false;
        context.database.read([&](SqlConnection& sql) { known = signedIn(sql, call.token, context.nowMs()).has_value(); });
        if (!known) return sessionEnded();
        return ApiReply::refused(400, "The push is not a JSON object", "BAD_PUSH");
    }
    std::string pushId = call.text("push_id");
    if (pushId.empty()) pushId = call.pushId;
    try {
        return withKnownSession([&](bool useKnown) { return pushOnce(context, call, pushId, useKnown); });
    } catch (AnsweredBefore& before) {
        return ApiReply::ok(std::move(before.reply));
    }
}

// One pull: of a session this process knows, a pull of changes sends the check of its session
// with its reads, in one round trip; else it is checked first. Where the counter now stands, for
// the others' list of peers, is noted in the pull's own transaction: one row, nothing else.
ApiReply pullOnce(ServerContext& context, const ApiCall& call, bool useKnown) {
    const std::string section = call.queryValue("section");
    const std::int64_t sinceMs = queryNumber(call, "since_ms");
    const std::int64_t now = context.nowMs();
    std::optional<SignedIn> in;
    Json body;
    std::optional<std::string> menuSlug;
    ApiReply refused = sessionEnded();
    const auto read = [&](SqlConnection& sql) -> std::optional<Database::Commit> {
        // Read again from the start when the transaction runs again.
        body = Json();
        menuSlug.reset();
        const bool ofChanges = section != "restaurant" && section != "history";
        const std::optional<SignedIn> known = useKnown && ofChanges ? context.sessions.find(call.token) : std::nullopt;
        in = known;
        if (!known) {
            in = signedIn(sql, call.token, context.nowMs());
            if (!in) {
                refused = notSignedIn(sql, call.token);
                return std::nullopt;
            }
            context.sessions.remember(call.token, *in);
        }
        if (section == "restaurant") {
            const SqlRows floor =
                sql.exec("SELECT payload FROM records WHERE shop_id = ? AND entity = 'restaurant' AND id = 'main'", {in->shopId});
            body = {{"restaurant", floor.empty() ? Json::object()
                                                 : floorChangedAfter(Json::parse(floor[0].text(0), nullptr, false), sinceMs)}};
            return std::nullopt;
        }
        if (section == "history") {
            body = readHistory(sql, in->shopId,
                               {.billsBeforeMs = queryNumber(call, "before_bills_ms"),
                                .billsBeforeId = call.queryValue("before_bills_id"),
                                .movesBeforeMs = queryNumber(call, "before_moves_ms"),
                                .movesBeforeId = call.queryValue("before_moves_id")});
            return std::nullopt;
        }
        // The counter's peers, the day's stock notices and the menu's slug are read with the pull's
        // own reads, in one round trip.
        std::vector<SqlStatement> alongside = {
            // This counter's own row comes along for where it stood before this pull.
            {"SELECT id, device_id, device_name, last_pull_ms, pull_cursor FROM sessions "
             "WHERE shop_id = ? AND (id = ? OR last_pull_ms > 0) ORDER BY id",
             {in->shopId, in->sessionId}},
            todaysStockFloorsQuery(in->shopId, now)};
        if (!call.origin.empty()) alongside.push_back(menuSlugQuery(in->shopId));
        if (known) alongside.push_back(signedInQuery(call.token, now));
        std::vector<SqlRows> rows;
        body = readPull(sql, in->shopId,
                        {.sinceMs = sinceMs,
                         .cursor = queryNumber(call, "cursor"),
                         .fast = call.queryValue("fast") == "1",
                         .sessionId = in->sessionId},
                        alongside, rows);
        if (known) {
            confirmKnownSession(context.sessions, call.token, *known, rows.back());
            rows.pop_back();
        }
        std::int64_t cursorBefore = -1;  // where the counter stood before this pull
        Json peers = Json::array();
        for (const SqlRow& row : rows.at(0)) {
            if (row.integer(0) == in->sessionId)
                cursorBefore = row.integer(4);
            else
                peers.push_back({{"device_id", row.text(1)}, {"device_name", row.text(2)}, {"last_sync_ms", row.integer(3)}});
        }
        body["peer_devices"] = peers;
        body["stock_floors"] = stockFloorsOf(rows.at(1));
        body["server_time_ms"] = now;
        if (!call.origin.empty()) menuSlug = menuSlugIn(rows.at(2));
        // A pull that took no change notes only the times, which its next pull notes again: that
        // note does not wait for the disk, so a shop whose counters pull every few seconds with
        // nothing to take costs the disk no sync for it.
        return body["next_cursor"].get<std::int64_t>() == cursorBefore ? Database::Commit::asNote : Database::Commit::synced;
    };
    const auto noteWhereItStands = [&](SqlConnection& sql) {
        sql.execLater("UPDATE sessions SET last_pull_ms = ?, last_seen_ms = ?, pull_cursor = ? WHERE id = ?",
                      {now, now, body["next_cursor"].get<std::int64_t>(), in->sessionId});
    };
    context.database.readThenWrite(read, noteWhereItStands);
    if (!in) return refused;
    if (body.contains("next_cursor") && !call.origin.empty())
        body["public_menu"] = publicMenuJson(call.origin, menuSlug ? *menuSlug : ensureMenuSlug(context.database, in->shopId));
    return ApiReply::ok(std::move(body));
}

ApiReply pull(ServerContext& context, const ApiCall& call) {
    return withKnownSession([&](bool useKnown) { return pullOnce(context, call, useKnown); });
}

ApiReply image(ServerContext& context, const ApiCall& call) {
    ApiReply reply = sessionEnded();
    context.database.read([&](SqlConnection& sql) {
        const std::optional<SignedIn> in = signedIn(sql, call.token, context.nowMs());
        if (!in) return;
        const SqlRows picture = sql.exec("SELECT picture_b64 FROM product_pictures WHERE shop_id = ? AND product_id = ?",
                                         {in->shopId, call.queryValue("id")});
        const std::string bytes = picture.empty() ? std::string() : decodedBase64(picture[0].text(0));
        if (bytes.empty() || call.queryValue("type") != "product") {
            reply = ApiReply::refused(404, "No such picture", "NO_PICTURE");
            return;
        }
        reply = ApiReply{200, nullptr, bytes, "image/jpeg"};
    });
    return reply;
}

}  // namespace

void serveSyncRoutes(ApiServer& server, ServerContext& context) {
    server.on("POST", "/api/sync_push", [&context](const ApiCall& call) { return push(context, call); });
    server.on("GET", "/api/sync_pull", [&context](const ApiCall& call) { return pull(context, call); });
    server.on("GET", "/api/sync_image", [&context](const ApiCall& call) { return image(context, call); });
}

}  // namespace morvane::server
