/*
 * Copies one shop's token series, table visits, QR orders and waiting print jobs from the demo
 * folder's data into SQL rows. Visits go first, because an order takes from its visit both the
 * mobile number it is compared with and the open flag that helps decide whether it is live.
 * Differing numbers are collected while the orders are written and flagged on their visits
 * afterwards. Entries of other accounts are passed over, and the shop's counters are raised for
 * the ids written, while the summary gathers tallies and notes.
 */
#include "server/import/demo_orders_import.h"

#include <map>
#include <set>
#include <string>

#include "server/import/demo_import.h"
#include "server/restaurant/qr_orders.h"
#include "server/storage/shop_counters.h"
#include "server/storage/sql_connection.h"
#include "server/sync/record_kinds.h"

namespace morvane::server {

namespace {

// The object test comes first, so fields are read only from an object. An id of zero or below is
// refused along with another shop's entry.
bool isOfShop(const Json& entry, std::int64_t shopId) {
    return entry.is_object() && jsonInteger(entry, "account") == shopId && jsonInteger(entry, "id") > 0;
}

struct Visit {
    bool open = false;
    std::string mobile;
};

}  // namespace

void importDemoOrders(SqlConnection& sql, std::int64_t shopId, const DemoFolder& demo, std::int64_t nowMs,
                      DemoImportSummary& summary) {
    const std::string account = std::to_string(shopId);
    // The series are keyed by the shop id as text, so shop 12 looks up "12"; without a day no row
    // is written.
    if (const auto series = demo.tokenSeries.find(account); series != demo.tokenSeries.end() && series->is_object())
        if (const std::string day = jsonText(*series, "day"); !day.empty())
            sql.exec("INSERT INTO token_series (shop_id, day, last_number) VALUES (?, ?, ?)",
                     {shopId, day, jsonInteger(*series, "last")});

    std::map<std::int64_t, Visit> visits;
    for (const Json& visit : demo.qrVisits) {
        if (!isOfShop(visit, shopId)) continue;
        const std::int64_t id = jsonInteger(visit, "id");
        // Only the exact text CLOSED closes a visit; any other status, an empty one included,
        // leaves it open.
        const Visit kept{.open = jsonText(visit, "status") != "CLOSED", .mobile = jsonText(visit, "customer_mobile")};
        sql.exec("INSERT INTO qr_visits (shop_id, id, session_no, table_label, table_key, is_open, customer_name, customer_mobile, "
                 "bill_no, guest_mismatch, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)",
                 {shopId, id, jsonText(visit, "session_no"), jsonText(visit, "table_label"),
                  tableKeyOf(jsonText(visit, "table_label")), std::int64_t{kept.open ? 1 : 0}, jsonText(visit, "customer_name"),
                  kept.mobile, jsonText(visit, "bill_no"), nowMs});
        visits[id] = kept;
        raiseShopNumber(sql, shopId, "qr_visit", id);
    }

    std::set<std::int64_t> mismatched;  // visits another number joined
    for (const Json& order : demo.qrOrders) {
        if (!isOfShop(order, shopId)) continue;
        const std::int64_t id = jsonInteger(order, "id");
        const auto visit = visits.find(jsonInteger(order, "session_id"));
        // The map holds only this shop's visits, so an order that names another shop's visit is
        // left out too, with a note, and the import goes on.
        if (visit == visits.end()) {
            summary.notes.push_back("Left out QR order " + jsonText(order, "order_no") + ": the demo kept no visit of it");
            continue;
        }
        const std::string mobile = jsonText(order, "customer_mobile");
        // A set, so that two orders from other numbers at visit 7 lead to one update of it. An
        // empty number differs from a filled one and counts as well.
        if (mobile != visit->second.mobile) mismatched.insert(visit->first);
        const std::string status = jsonText(order, "status");
        // Items that are missing or no array are stored as an empty array, and a total that is
        // missing or no number as 0.0.
        const auto items = order.find("items");
        const std::string createdAt = jsonText(order, "created_at");
        // A result of zero or below makes created_ms fall back to the import's own time, while
        // created_at keeps the text as read.
        const std::int64_t createdMs = epochMsOfIso(createdAt);
        const auto total = order.find("total");
        sql.exec("INSERT INTO qr_orders (shop_id, id, order_no, visit_id, customer_name, customer_mobile, table_label, note, items, "
                 "total, status, paid, created_at, created_ms, live) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {shopId, id, jsonText(order, "order_no"), visit->first, jsonText(order, "customer_name"), mobile,
                  jsonText(order, "table_label"), jsonText(order, "note"),
                  (items != order.end() && items->is_array() ? *items : Json::array()).dump(),
                  total != order.end() && total->is_number() ? total->get<double>() : 0.0, status,
                  std::int64_t{order.value("paid", false) == true ? 1 : 0}, createdAt, createdMs > 0 ? createdMs : nowMs,
                  std::int64_t{isLiveOrder(status, visit->second.open) ? 1 : 0}});
        raiseShopNumber(sql, shopId, "qr_order", id);
        ++summary.qrOrders;
    }
    for (const std::int64_t visit : mismatched)
        sql.exec("UPDATE qr_visits SET guest_mismatch = 1 WHERE shop_id = ? AND id = ?", {shopId, visit});

    // The demo dropped a job once its printing counter acknowledged it: every job it kept still waits.
    for (const Json& job : demo.printJobs) {
        if (!isOfShop(job, shopId)) continue;
        const auto payload = job.find("payload");
        sql.exec("INSERT INTO print_jobs (shop_id, id, kind, client_key, payload, created_ms) VALUES (?, ?, ?, ?, ?, ?)",
                 {shopId, jsonInteger(job, "id"), jsonText(job, "kind"), jsonText(job, "client_key"),
                  (payload != job.end() && payload->is_object() ? *payload : Json::object()).dump(), nowMs});
        raiseShopNumber(sql, shopId, "print_job", jsonInteger(job, "id"));
        ++summary.printJobs;
    }
}

}  // namespace morvane::server
