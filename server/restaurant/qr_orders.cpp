/*
 * Keeps the orders guests place from their tables, grouped into visits, and lets signed-in
 * counters list and change them. placeGuestOrder, called inside the guest page's write, joins the
 * table's open visit or opens one and stores the order under it. The counters' POST goes through
 * post, which picks by `kind` between a staff ring, the end of a visit and a change to one order.
 * Each order row carries a `live` mark derived from its status and its visit's open state; code
 * that changes either must set the mark again, because list finds older waiting orders by it
 * alone.
 */
#include "server/restaurant/qr_orders.h"

#include <algorithm>
#include <cctype>

#include "server/http/api_server.h"
#include "server/http/iso_time.h"
#include "server/server_context.h"
#include "server/signed_in_call.h"
#include "server/storage/shop_counters.h"
#include "server/storage/sql_connection.h"

namespace morvane::server {

namespace {

constexpr std::int64_t kListedOrders = 300;  // the newest, and at most as many older live ones
constexpr std::size_t kRingTableLimit = 60;
// The statuses a counter may set. Those that keep an order live, new and accepted, are also
// written out in kLiveOrder, setOrder's SQL and isLiveOrder, so a further live status must go into
// all of them.
constexpr const char* kStatuses[] = {"new", "accepted", "done", "rejected"};

ApiReply refused(int status, const char* error) { return {status, Json{{"ok", false}, {"error", error}}, {}, {}}; }

// An order is live while its visit is open or the shop has not yet done with it.
constexpr const char* kLiveOrder = "CASE WHEN status IN ('new', 'accepted') THEN 1 ELSE 0 END";

// Returns the id of the table's open visit, opening one when there is none. Tables are matched by
// key, so "T4" and "t4" share a visit. The visit keeps the name and number of the guest who opened
// it; later guests' details stand on their own orders.
std::int64_t openVisit(SqlConnection& sql, std::int64_t shopId, const GuestOrder& order, std::int64_t nowMs) {
    const std::string tableKey = tableKeyOf(order.table);
    const SqlRows open = sql.exec("SELECT id, customer_mobile FROM qr_visits WHERE shop_id = ? AND table_key = ? AND is_open = 1",
                                  {shopId, tableKey});
    if (!open.empty()) {
        // Another number joining the table's visit is flagged for the staff to look at.
        if (open[0].text(1) != order.mobile)
            sql.exec("UPDATE qr_visits SET guest_mismatch = 1 WHERE shop_id = ? AND id = ?", {shopId, open[0].integer(0)});
        return open[0].integer(0);
    }
    // Numbers are drawn per shop, so an id means something only together with shop_id, and each
    // query here names both. Visit 12 shows as "V-12".
    const std::int64_t id = nextShopNumber(sql, shopId, "qr_visit");
    sql.exec("INSERT INTO qr_visits (shop_id, id, session_no, table_label, table_key, is_open, customer_name, customer_mobile, "
             "bill_no, guest_mismatch, created_ms) VALUES (?, ?, ?, ?, ?, 1, ?, ?, '', 0, ?)",
             {shopId, id, "V-" + std::to_string(id), order.table, tableKey, order.name, order.mobile, nowMs});
    return id;
}

// The column numbers follow the SELECT in list, where status (6) comes before items (7). A column
// added in the middle there shifts the numbers here.
Json listedOrder(const SqlRow& row) {
    // Stored items that do not parse as an array are listed as none, so one bad row does not fail
    // the whole list.
    Json items = Json::parse(row.text(7), nullptr, false);
    return {{"id", row.integer(0)},
            {"order_no", row.text(1)},
            {"customer_name", row.text(2)},
            {"customer_mobile", row.text(3)},
            {"table_label", row.text(4)},
            {"note", row.text(5)},
            {"items", items.is_array() ? items : Json::array()},
            {"total", row.real(8)},
            {"status", row.text(6)},
            {"paid", row.integer(9) == 1},
            {"created_at", row.text(10)},
            {"session_id", row.integer(11)},
            {"session_no", row.text(12)},
            {"session_status", row.integer(13) == 1 ? "OPEN" : "CLOSED"},
            {"session_customer_name", row.text(14)},
            {"session_customer_mobile", row.text(15)},
            {"session_bill_no", row.text(16)},
            {"guest_mismatch", row.integer(17) == 1},
            {"bill_requested", false}};
}

// The orders as the counters' page lists them: the shop's newest, the finished ones and those of
// closed visits among them, since its filters and visit cards show what was done, rejected and
// billed; and every live order older than those, so no guest still waiting drops off the list.
// Both are read by an index, the newest by the shop's order ids and the older live ones by their
// mark, so a poll never walks the shop's history.
ApiReply list(ServerContext& context, const ApiCall& call) {
    static const std::string kListed =
        "SELECT o.id, o.order_no, o.customer_name, o.customer_mobile, o.table_label, o.note, o.status, o.items, "
        "o.total, o.paid, o.created_at, o.visit_id, v.session_no, v.is_open, v.customer_name, v.customer_mobile, "
        "v.bill_no, v.guest_mismatch FROM qr_orders o "
        "JOIN qr_visits v ON v.shop_id = o.shop_id AND v.id = o.visit_id WHERE o.shop_id = ? ";
    return whenSignedInRead(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        Json orders = Json::array();
        const SqlRows newest = sql.exec(kListed + "ORDER BY o.id DESC LIMIT ?", {in.shopId, kListedOrders});
        for (const SqlRow& row : newest) orders.push_back(listedOrder(row));
        // Fewer rows than the limit means nothing older exists, so the second query is skipped.
        // With orders 1 to 450 the first query gives 450 down to 151, and the second looks only
        // below 151, so no order is listed twice.
        if (static_cast<std::int64_t>(newest.size()) == kListedOrders)
            for (const SqlRow& row : sql.exec(kListed + "AND o.live = 1 AND o.id < ? ORDER BY o.id DESC LIMIT ?",
                                              {in.shopId, newest.back().integer(0), kListedOrders}))
                orders.push_back(listedOrder(row));
        return ApiReply::ok({{"orders", orders}});
    });
}

// Changes one thing about an order: its status, or its paid mark when no status is sent. With both
// in the call the status is set and the paid mark is left as it was.
ApiReply setOrder(ServerContext& context, const ApiCall& call) {
    const auto id = call.body.find("id");
    if (id == call.body.end() || !id->is_number_integer()) return refused(400, "The order's id must be a number.");
    const auto status = call.body.find("status");
    const auto paid = call.body.find("paid");
    if (status != call.body.end()) {
        const bool known = status->is_string() &&
                           std::find(std::begin(kStatuses), std::end(kStatuses), status->get<std::string>()) != std::end(kStatuses);
        if (!known) return refused(400, "The status must be new, accepted, done or rejected.");
    } else if (paid == call.body.end() || !paid->is_boolean()) {
        return refused(400, "Send a status or a paid mark.");
    }
    // Filled in only once the order is found and changed, and spoken after the write returns, so a
    // refused call logs nothing.
    std::string said;
    ApiReply reply = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        const SqlRows found = sql.exec("SELECT order_no, visit_id FROM qr_orders WHERE shop_id = ? AND id = ?",
                                       {in.shopId, id->get<std::int64_t>()});
        if (found.empty()) return refused(404, "No such order.");
        if (status != call.body.end()) {
            // The new status is bound twice because an UPDATE's expressions see the row's old
            // values. An order set to done stays live while its visit is open and stops being live
            // if the visit is closed.
            sql.exec(std::string("UPDATE qr_orders SET status = ?, live = CASE WHEN ? IN ('new', 'accepted') "
                                 "OR EXISTS (SELECT 1 FROM qr_visits v WHERE v.shop_id = qr_orders.shop_id "
                                 "AND v.id = qr_orders.visit_id AND v.is_open = 1) THEN 1 ELSE 0 END "
                                 "WHERE shop_id = ? AND id = ?"),
                     {status->get<std::string>(), status->get<std::string>(), in.shopId, id->get<std::int64_t>()});
            said = "QR order " + found[0].text(0) + " is now " + status->get<std::string>() + ".";
        } else {
            // Being paid has no part in whether an order is live, so the mark is left alone.
            sql.exec("UPDATE qr_orders SET paid = ? WHERE shop_id = ? AND id = ?",
                     {std::int64_t{paid->get<bool>() ? 1 : 0}, in.shopId, id->get<std::int64_t>()});
            said = "QR order " + found[0].text(0) + " is now " + (paid->get<bool>() ? "paid." : "not paid.");
        }
        return ApiReply::ok(Json::object());
    });
    if (!said.empty()) context.say(said);
    return reply;
}

// Closes a visit, either billed (close_session) or just cleared (reset_session). Both kinds must
// send all three fields, though clearing uses only session_id. Once is_open is 0, the table's next
// order opens a new visit.
ApiReply endVisit(ServerContext& context, const ApiCall& call) {
    const auto sessionId = call.body.find("session_id");
    const auto billNo = call.body.find("bill_no");
    const auto orderIds = call.body.find("order_ids");
    if (sessionId == call.body.end() || !sessionId->is_number_integer() || billNo == call.body.end() || !billNo->is_string() ||
        orderIds == call.body.end() || !orderIds->is_array())
        return refused(400, "A visit change needs session_id, bill_no and order_ids.");
    const bool billed = call.text("kind") == "close_session";
    std::string said;
    ApiReply reply = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        const std::int64_t visit = sessionId->get<std::int64_t>();
        const SqlRows found = sql.exec("SELECT session_no FROM qr_visits WHERE shop_id = ? AND id = ?", {in.shopId, visit});
        if (found.empty()) return refused(404, "No such visit.");
        if (billed) {
            sql.exec("UPDATE qr_visits SET is_open = 0, bill_no = ? WHERE shop_id = ? AND id = ?",
                     {billNo->get<std::string>(), in.shopId, visit});
            // Only the visit's own orders are marked billed, whatever ids the call names.
            for (const Json& order : *orderIds)
                if (order.is_number_integer())
                    sql.exec("UPDATE qr_orders SET status = 'done' WHERE shop_id = ? AND id = ? AND visit_id = ?",
                             {in.shopId, order.get<std::int64_t>(), visit});
            said = "Visit " + found[0].text(0) + " billed as " + billNo->get<std::string>() + ".";
        } else {
            sql.exec("UPDATE qr_visits SET is_open = 0 WHERE shop_id = ? AND id = ?", {in.shopId, visit});
            said = "Visit " + found[0].text(0) + " cleared.";
        }
        // Must come after the visit is closed and the billed orders are done, since it reads the
        // status just written. An accepted order named in the bill becomes done and gets 0; a new
        // one the bill left out keeps 1 and stays on the list.
        sql.exec(std::string("UPDATE qr_orders SET live = ") + kLiveOrder + " WHERE shop_id = ? AND visit_id = ?",
                 {in.shopId, visit});
        return ApiReply::ok(Json::object());
    });
    if (!said.empty()) context.say(said);
    return reply;
}

// Stores a ring for the staff about a kitchen ticket. The fields are all checked before the write;
// an empty table is allowed and is logged as a takeaway.
ApiReply ring(ServerContext& context, const ApiCall& call) {
    const std::string kind = call.text("kind");
    if (kind != "kot_new" && kind != "kot_void" && kind != "kot_ready")
        return refused(400, "The ring's kind must be kot_new, kot_void or kot_ready.");
    const auto table = call.body.find("table");
    if (table == call.body.end() || !table->is_string() || table->get<std::string>().size() > kRingTableLimit)
        return refused(400, "The ring's table must be a short text.");
    const auto ticket = call.body.find("ticket");
    if (ticket == call.body.end() || !ticket->is_number_integer() || ticket->get<std::int64_t>() < 1)
        return refused(400, "The ring's ticket must be a ticket number.");
    // Set only after the row is inserted, so a call turned away before that, such as one not
    // signed in, logs no ring.
    bool rung = false;
    ApiReply reply = whenSignedInWrite(context, call, [&](SqlConnection& sql, const SignedIn& in) {
        sql.exec("INSERT INTO staff_rings (shop_id, id, kind, table_label, ticket, created_ms) VALUES (?, ?, ?, ?, ?, ?)",
                 {in.shopId, nextShopNumber(sql, in.shopId, "staff_ring"), kind, table->get<std::string>(),
                  ticket->get<std::int64_t>(), context.nowMs()});
        rung = true;
        return ApiReply::ok(Json::object());
    });
    if (rung) {
        const std::string where = table->get<std::string>().empty() ? "a takeaway" : table->get<std::string>();
        context.say("Staff ring " + kind + ": ticket " + std::to_string(ticket->get<std::int64_t>()) + " of " + where + ".");
    }
    return reply;
}

ApiReply post(ServerContext& context, const ApiCall& call) {
    if (!call.body.is_object()) return refused(400, "The change is not a JSON object.");
    const std::string kind = call.text("kind");
    // Any kind starting with "kot_" goes to ring, which knows the exact ones, so a misspelt ring
    // gets ring's own message. An empty kind falls through to setOrder, and other unknown kinds
    // are refused.
    if (kind.rfind("kot_", 0) == 0) return ring(context, call);
    if (kind == "close_session" || kind == "reset_session") return endVisit(context, call);
    if (!kind.empty()) return refused(400, "Unknown kind of change.");
    return setOrder(context, call);
}

}  // namespace

// Lowers the case byte by byte and changes nothing else, so "T 4" and "T4" remain two tables. The
// key is stored with each visit: under a changed rule, visits already open would no longer be
// found.
std::string tableKeyOf(const std::string& tableLabel) {
    std::string key = tableLabel;
    // tolower is undefined for negative values, so the bytes of non-ASCII letters must come in as
    // unsigned.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return key;
}

// The full rule for the `live` column, to be kept in step with the SQL in setOrder and endVisit.
bool isLiveOrder(const std::string& status, bool visitOpen) { return visitOpen || status == "new" || status == "accepted"; }

// Runs in the caller's transaction, so the visit, the drawn numbers and the order are kept or lost
// together. It checks nothing: table, number and items must already have been judged, as
// guestOrder does.
std::string placeGuestOrder(SqlConnection& sql, std::int64_t shopId, const GuestOrder& order, std::int64_t nowMs) {
    const std::int64_t visit = openVisit(sql, shopId, order, nowMs);
    const std::int64_t id = nextShopNumber(sql, shopId, "qr_order");
    const std::string orderNo = std::to_string(id);
    // `live` can be written as a plain 1, since the order is new and its visit is open. The time
    // is stored twice, as ISO text for the list and as milliseconds.
    sql.exec("INSERT INTO qr_orders (shop_id, id, order_no, visit_id, customer_name, customer_mobile, table_label, note, items, "
             "total, status, paid, created_at, created_ms, live) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'new', 0, ?, ?, 1)",
             {shopId, id, orderNo, visit, order.name, order.mobile, order.table, order.note, order.items.dump(), order.total,
              isoUtc(nowMs), nowMs});
    return orderNo;
}

// The handlers keep a reference to `context`, which must live as long as the server may call them.
void serveQrOrderRoutes(ApiServer& server, ServerContext& context) {
    server.on("GET", "/api/menu_orders", [&context](const ApiCall& call) { return list(context, call); });
    server.on("POST", "/api/menu_orders", [&context](const ApiCall& call) { return post(context, call); });
}

}  // namespace morvane::server
