/*
 * Serves the guests' menu pages and the counters' order calls from one JSON state, held in memory
 * and written whole after a change. A guest's form is checked against the current menu, joined to
 * the table's open visit and stored as a new order; the counter lists orders with their visit's
 * details merged in and posts status, payment or visit changes back. Changes to orders and visits
 * share one pattern: copy the state, edit it in place, then save, which restores the copy if the
 * write fails. Serving must start before a menu link is built, because that sets the base address.
 */
#include "tests/support/demo_back_office/demo_qr_orders.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

#include "tests/support/demo_back_office/demo_form_parts.h"
#include "tests/support/demo_back_office/demo_json_file.h"
#include "tests/support/demo_back_office/demo_mobile.h"
#include "tests/support/demo_back_office/demo_shop.h"

namespace morvane::demo {

using test::RecordedRequest;
using test::ScriptedReply;
using Json = nlohmann::ordered_json;

namespace {

constexpr qsizetype kListedOrders = 300;  // the newest, as a counter needs them
constexpr int kMostOfOneDish = 99;
constexpr qsizetype kTableTextLimit = 20;
constexpr qsizetype kGuestTextLimit = 80;
constexpr qsizetype kNoteLimit = 200;
// The link builder and the path reader share these prefixes, so account 7 is "/menu/shop-7" in
// both directions. Changing either one breaks links that were already handed out.
const QString kPagePrefix = QStringLiteral("/menu/");
const QString kSlugPrefix = QStringLiteral("shop-");

ScriptedReply refused(int status, const char* error) {
    return ScriptedReply::json(status, {{"ok", false}, {"error", error}});
}

// A missing key and a value that is not a string both give an empty text, so callers test for
// emptiness and need no type check of their own.
QString text(const Json& map, const char* key) {
    const auto found = map.find(key);
    return found != map.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// Ids run across all shops in the list, not per shop: entries 1 and 4 give 5, and an empty list
// gives 1. That lets an order name its visit by id alone.
std::int64_t nextId(const Json& list) {
    std::int64_t highest = 0;
    for (const Json& entry : list) highest = std::max(highest, entry.value("id", std::int64_t(0)));
    return highest + 1;
}

// Adds 0 or 1 per entry. The shop's own order and visit numbers are this count plus one, so they
// stay unique only while entries are kept after they are finished.
qsizetype countOf(const Json& list, int accountId) {
    qsizetype count = 0;
    for (const Json& entry : list) count += entry.value("account", 0) == accountId;
    return count;
}

// Whole amounts lose their decimals and others get two: 20 gives "20" and 90.5 gives "90.50". The
// tolerance keeps a sum such as 59.9999 from showing as "60.00".
QString rupees(double amount) {
    return std::abs(amount - std::round(amount)) < 0.005 ? QString::number(std::llround(amount))
                                                         : QString::number(amount, 'f', 2);
}

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Escapes the title but inserts the body as it is, because the body carries markup. Callers must
// escape any guest or product text they put into it.
ScriptedReply page(int status, const QString& title, const QString& body) {
    const QString html = QStringLiteral(
                             "<!doctype html><html><head><meta charset=\"utf-8\">"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                             "<title>%1</title><style>body{font-family:sans-serif;max-width:32em;margin:1em auto;"
                             "padding:0 1em}label{display:block;margin:.6em 0}input{font-size:1em}"
                             "td{padding:.3em}</style></head><body><h1>%1</h1>%2</body></html>")
                             .arg(escaped(title), body);
    return {status, html.toUtf8(), {{"Content-Type", "text/html; charset=utf-8"}}};
}

// The page and the order check both use this test, so a dish that is not shown cannot be ordered
// either. A product without "is_active" counts as active; one without an id or with a blank name
// is left out.
bool isOffered(const Json& product) {
    return product.is_object() && product.value("is_active", true) != false && !text(product, "id").isEmpty() &&
           !text(product, "name").trimmed().isEmpty();
}

double priceOf(const Json& product) {
    const auto found = product.find("price");
    return found != product.end() && found->is_number() ? found->get<double>() : 0;
}

}  // namespace

// The rings get `m_say`, not `say`, which has been moved from by then. This works because `m_say`
// is declared before `m_rings` in the class, and members are initialised in that order; `m_file`
// likewise comes before `m_state`, which is read from it.
DemoQrOrders::DemoQrOrders(const QString& stateFile, const DemoShop& shop, Menu menu,
                           std::function<void(const QString&)> say)
    : m_file(besideStateFile(stateFile, "qr_orders.json")),
      m_shop(shop),
      m_menu(std::move(menu)),
      m_say(std::move(say)),
      m_rings(stateFile, shop, m_say),
      m_state(readListLog(m_file, "orders", "The QR order file")) {
    // A file without visits is accepted and gets an empty list; one whose visits are something
    // else is refused here, since later code loops over them and appends to them as an array.
    if (!m_state.contains("visits")) m_state["visits"] = Json::array();
    if (!m_state["visits"].is_array())
        throw std::runtime_error(("The QR order file is not one this server wrote: " + m_file).toStdString());
}

void DemoQrOrders::serveOn(test::FakeBackOffice& server) {
    // The menu link is resolved against this address, so `publicMenu` gives a complete link only
    // after this call.
    m_base = server.url();
    server.on("GET", QStringLiteral("/api/menu_orders"), [this](const RecordedRequest& r) { return list(r); });
    server.on("POST", QStringLiteral("/api/menu_orders"), [this](const RecordedRequest& r) { return post(r); });
    server.onEveryPathUnder("GET", kPagePrefix, [this](const RecordedRequest& r) { return guestPage(r); });
    server.onEveryPathUnder("POST", kPagePrefix, [this](const RecordedRequest& r) { return guestOrder(r); });
}

Json DemoQrOrders::publicMenu(int accountId) const {
    const QString slug = kSlugPrefix + QString::number(accountId);
    return {{"menu_url", m_base.resolved(QUrl(kPagePrefix + slug)).toString().toStdString()},
            {"menu_slug", slug.toStdString()}};
}

ScriptedReply DemoQrOrders::list(const RecordedRequest& request) const {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    Json listed = Json::array();
    const Json& all = orders();
    // Orders are appended as they arrive, so walking backwards gives the newest first. The limit
    // counts the orders already picked for this shop, so a busy neighbour in the same file does
    // not shorten the list.
    for (auto it = all.rbegin(); it != all.rend() && std::ssize(listed) < kListedOrders; ++it)
        if (it->value("account", 0) == account->id) listed.push_back(outgoing(*it));
    return ScriptedReply::json(200, {{"ok", true}, {"orders", listed}});
}

ScriptedReply DemoQrOrders::post(const RecordedRequest& request) {
    const DemoAccount* account = m_shop.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json body = request.json();
    if (!body.is_object()) return refused(400, "The change is not a JSON object.");
    // The kind picks the handler: "kot_" kinds go to the staff rings with the whole request, the
    // two session kinds end a visit, and a body without a kind changes a single order. The account
    // comes from the session, not from the body, so a counter reaches its own shop's entries only.
    const QString kind = text(body, "kind");
    if (kind.startsWith(QLatin1String("kot_"))) return m_rings.ring(request);
    if (kind == QLatin1String("close_session") || kind == QLatin1String("reset_session"))
        return endVisit(account->id, body);
    if (!kind.isEmpty()) return refused(400, "Unknown kind of change.");
    return setOrder(account->id, body);
}

ScriptedReply DemoQrOrders::setOrder(int accountId, const Json& body) {
    const Json id = body.value("id", Json());
    if (!id.is_number_integer()) return refused(400, "The order's id must be a number.");
    // An order of another shop is answered like one that does not exist, because the lookup
    // matches account and id together.
    Json* order = findOrder(accountId, id.get<std::int64_t>());
    if (!order) return refused(404, "No such order.");
    // Copied before the first edit so that a failed write can be undone. The refusals below return
    // before anything has been changed.
    const Json before = m_state;
    // A body with both fields changes the status only; "paid" is looked at when there is no
    // "status" and must then be a boolean.
    if (const auto status = body.find("status"); status != body.end()) {
        static const QStringList kStatuses{QStringLiteral("new"), QStringLiteral("accepted"), QStringLiteral("done"),
                                           QStringLiteral("rejected")};
        if (!status->is_string() || !kStatuses.contains(QString::fromStdString(status->get<std::string>())))
            return refused(400, "The status must be new, accepted, done or rejected.");
        (*order)["status"] = *status;
    } else if (const auto paid = body.find("paid"); paid != body.end() && paid->is_boolean()) {
        (*order)["paid"] = *paid;
    } else {
        return refused(400, "Send a status or a paid mark.");
    }
    if (!save(before)) return refused(500, "The server could not save.");
    // `order` still points into the state here, because a successful save leaves it in place.
    // After a failed one the state has been replaced and the pointer must not be used.
    m_say(QStringLiteral("QR order %1 is now %2.")
              .arg(text(*order, "order_no"),
                   body.contains("status") ? text(*order, "status")
                                           : QString::fromLatin1((*order)["paid"] == true ? "paid" : "not paid")));
    return ScriptedReply::json(200, {{"ok", true}});
}

// Closing and resetting both mark the visit "CLOSED", so the table's next order opens a new one.
// Only closing also records the bill number and finishes orders.
ScriptedReply DemoQrOrders::endVisit(int accountId, const Json& body) {
    const Json sessionId = body.value("session_id", Json());
    const Json billNo = body.value("bill_no", Json());
    const Json orderIds = body.value("order_ids", Json());
    // All three fields are required for a reset as well, although it uses only the session id.
    if (!sessionId.is_number_integer() || !billNo.is_string() || !orderIds.is_array())
        return refused(400, "A visit change needs session_id, bill_no and order_ids.");
    Json* visit = findVisit(accountId, sessionId.get<std::int64_t>());
    if (!visit) return refused(404, "No such visit.");
    const bool billed = text(body, "kind") == QLatin1String("close_session");
    const Json before = m_state;
    (*visit)["status"] = "CLOSED";
    if (billed) {
        (*visit)["bill_no"] = billNo;
        // Just the orders named by the bill become "done". An id that is not a whole number, is
        // unknown or belongs to another visit is skipped without failing the call, so a visit can
        // close with some orders still "new".
        for (const Json& id : orderIds) {
            Json* order = id.is_number_integer() ? findOrder(accountId, id.get<std::int64_t>()) : nullptr;
            if (order && (*order)["session_id"] == (*visit)["id"]) (*order)["status"] = "done";
        }
    }
    if (!save(before)) return refused(500, "The server could not save.");
    m_say(billed ? QStringLiteral("Visit %1 billed as %2.").arg(text(*visit, "session_no"), text(*visit, "bill_no"))
                 : QStringLiteral("Visit %1 cleared.").arg(text(*visit, "session_no")));
    return ScriptedReply::json(200, {{"ok", true}});
}

// Builds one quantity field per offered dish, named "qty:" plus the product id; `guestOrder` looks
// up the same names. The form has no action, so the browser posts it back to the address it came
// from.
ScriptedReply DemoQrOrders::guestPage(const RecordedRequest& request) const {
    const int accountId = accountOfPage(request.path);
    if (!accountId) return page(404, QStringLiteral("No such menu"), QStringLiteral("<p>This menu link is not known.</p>"));
    QString rows;
    for (const Json& product : m_menu(accountId)) {
        if (!isOffered(product)) continue;
        rows += QStringLiteral("<tr><td>%1</td><td>₹%2</td><td><input name=\"qty:%3\" type=\"number\" min=\"0\" "
                               "max=\"%4\" value=\"0\" aria-label=\"%1\"></td></tr>")
                    .arg(escaped(text(product, "name").trimmed()), rupees(priceOf(product)), escaped(text(product, "id")))
                    .arg(kMostOfOneDish);
    }
    if (rows.isEmpty())
        return page(200, QStringLiteral("Menu"), QStringLiteral("<p>The menu is not ready yet. Please ask the staff.</p>"));
    // A link ending in "?table=5" fills in the table for the guest. The value comes from the
    // address, so it is escaped before it goes into the attribute.
    const QString table = escaped(request.query.queryItemValue(QStringLiteral("table"), QUrl::FullyDecoded));
    return page(200, QStringLiteral("Menu"),
                QStringLiteral("<form method=\"post\" enctype=\"multipart/form-data\"><table>%1</table>"
                               "<label>Table <input name=\"table\" value=\"%2\" required></label>"
                               "<label>Your name <input name=\"name\"></label>"
                               "<label>Mobile <input name=\"mobile\" type=\"tel\" required></label>"
                               "<label>Note for the kitchen <input name=\"note\"></label>"
                               "<button type=\"submit\">Place order</button></form>")
                    .arg(rows, table));
}

// Checks the whole form before touching the state, so a refused order leaves neither an order nor
// an empty visit behind.
ScriptedReply DemoQrOrders::guestOrder(const RecordedRequest& request) {
    const int accountId = accountOfPage(request.path);
    if (!accountId) return page(404, QStringLiteral("No such menu"), QStringLiteral("<p>This menu link is not known.</p>"));
    const auto parts = formParts(request);
    const auto again = [](const char* why) {
        return page(400, QStringLiteral("Order not placed"),
                    QStringLiteral("<p>%1</p><p><a href=\"\">Back to the menu</a></p>").arg(QString::fromUtf8(why)));
    };
    const QString table = formText(parts, "table");
    if (table.isEmpty() || table.size() > kTableTextLimit) return again("Enter your table number.");
    // "91" is the country code given for the guest's number, and a number read as belonging to
    // another country is refused. Only the national part is stored, so the same phone compares
    // equal whether it was typed with or without the prefix.
    const std::optional<DemoMobile> mobile = DemoMobile::read(QStringLiteral("91"), formText(parts, "mobile"));
    if (!mobile || mobile->countryCode != QLatin1String("91")) return again("Enter your 10-digit mobile number.");
    const QString name = formText(parts, "name").left(kGuestTextLimit);
    Json items = Json::array();
    double total = 0;
    // Loops over the menu rather than the form, so names and prices come from the shop's products
    // and fields for unknown or inactive dishes have no effect. Two teas at 20 and one dosa at
    // 90.5 add up to 130.5.
    for (const Json& product : m_menu(accountId)) {
        if (!isOffered(product)) continue;
        const QString id = text(product, "id");
        bool ok = false;
        const int qty = formText(parts, qPrintable(QStringLiteral("qty:") + id)).toInt(&ok);
        // An empty field, text that is not a number and 0 all mean the dish was not picked. A
        // negative number or one above the limit refuses the whole order.
        if (!ok || qty == 0) continue;
        if (qty < 0 || qty > kMostOfOneDish) return again("Pick between 1 and 99 of a dish.");
        const double price = priceOf(product);
        items.push_back({{"id", id.toStdString()},
                         {"name", text(product, "name").trimmed().toStdString()},
                         {"qty", qty},
                         {"price", price},
                         {"amount", qty * price}});
        total += qty * price;
    }
    if (items.empty()) return again("Pick at least one dish.");

    // Must be copied before `openVisit`, which may add a visit. A failed save then removes the new
    // visit together with the order.
    const Json before = m_state;
    Json& visit = openVisit(accountId, table, name, mobile->national);
    // Guests see a number counted within their shop, while "id" is unique across shops. A shop's
    // third order is "3" even if its id is 12. The reference to the visit stays valid through the
    // append, which grows the orders and not the visits.
    const QString orderNo = QString::number(countOf(orders(), accountId) + 1);
    m_state["orders"].push_back({{"id", nextId(orders())},
                                 {"account", accountId},
                                 {"order_no", orderNo.toStdString()},
                                 {"customer_name", name.toStdString()},
                                 {"customer_mobile", mobile->national.toStdString()},
                                 {"table_label", table.toStdString()},
                                 {"note", formText(parts, "note").left(kNoteLimit).toStdString()},
                                 {"items", items},
                                 {"total", total},
                                 {"status", "new"},
                                 {"paid", false},
                                 {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()},
                                 {"session_id", visit["id"]}});
    if (!save(before))
        return page(500, QStringLiteral("Order not placed"), QStringLiteral("<p>Please ask the staff.</p>"));
    m_say(QStringLiteral("QR order %1 from table %2: %3 dishes, ₹%4.")
              .arg(orderNo, table)
              .arg(items.size())
              .arg(rupees(total)));
    return page(200, QStringLiteral("Thank you"),
                QStringLiteral("<p>Your order %1 has reached the counter.</p><p><a href=\"\">Order more</a></p>")
                    .arg(escaped(orderNo)));
}

// Returns 0 unless the slug is the prefix followed by a positive number of a known account:
// "shop-7" gives 7 if that account exists, "shop-x" and "shop-0" give 0. Callers answer 0 with a
// 404 page.
int DemoQrOrders::accountOfPage(const QString& path) const {
    const QString slug = path.mid(kPagePrefix.size());
    if (!slug.startsWith(kSlugPrefix)) return 0;
    bool ok = false;
    const int id = slug.mid(kSlugPrefix.size()).toInt(&ok);
    return ok && id > 0 && m_shop.hasAccount(id) ? id : 0;
}

// The pointer leads into the stored state, so edits through it change what the next save writes.
// It is good only until the orders are appended to or the state is replaced.
Json* DemoQrOrders::findOrder(int accountId, std::int64_t id) {
    for (Json& order : m_state["orders"])
        if (order.value("account", 0) == accountId && order.value("id", std::int64_t(0)) == id) return &order;
    return nullptr;
}

Json* DemoQrOrders::findVisit(int accountId, std::int64_t id) {
    for (Json& visit : m_state["visits"])
        if (visit.value("account", 0) == accountId && visit.value("id", std::int64_t(0)) == id) return &visit;
    return nullptr;
}

// Table labels match without regard to case, so "a1" joins the visit opened as "A1". A joined
// visit keeps the name and mobile of the guest who opened it; a later guest's details are stored
// on the order alone.
Json& DemoQrOrders::openVisit(int accountId, const QString& table, const QString& name, const QString& mobile) {
    Json& visits = m_state["visits"];
    for (Json& visit : visits)
        if (visit.value("account", 0) == accountId && visit.value("status", "") != "CLOSED" &&
            text(visit, "table_label").compare(table, Qt::CaseInsensitive) == 0)
            return visit;
    visits.push_back({{"id", nextId(visits)},
                      {"account", accountId},
                      {"session_no", QStringLiteral("V-%1").arg(countOf(visits, accountId) + 1).toStdString()},
                      {"table_label", table.toStdString()},
                      {"status", "OPEN"},
                      {"customer_name", name.toStdString()},
                      {"customer_mobile", mobile.toStdString()},
                      {"bill_no", ""}});
    return visits.back();
}

// Works on a copy, so the internal "account" is dropped from the reply but stays in the file.
// Without a matching visit the order goes out with no session fields.
Json DemoQrOrders::outgoing(const Json& order) const {
    Json out = order;
    out.erase("account");
    const Json* visit = nullptr;
    for (const Json& candidate : visits())
        if (candidate["id"] == order["session_id"]) visit = &candidate;
    if (!visit) return out;
    const QString visitMobile = text(*visit, "customer_mobile");
    bool mismatch = false;
    // One order with a mobile other than the opener's marks the visit's whole list: if Asha opens
    // table 5 and Ravi orders there from his own phone, her orders show the mismatch too.
    for (const Json& other : orders())
        if (other["session_id"] == (*visit)["id"] && text(other, "customer_mobile") != visitMobile) mismatch = true;
    out["session_no"] = (*visit)["session_no"];
    out["session_status"] = (*visit)["status"];
    out["session_customer_name"] = (*visit)["customer_name"];
    out["session_customer_mobile"] = (*visit)["customer_mobile"];
    out["session_bill_no"] = (*visit)["bill_no"];
    out["guest_mismatch"] = mismatch;
    out["bill_requested"] = false;
    return out;
}

// Takes the earlier state by value so it can be moved back after a failed write. Memory and file
// then agree again, and pointers or references into the replaced state are no longer valid.
bool DemoQrOrders::save(Json before) {
    const auto written = writeJsonFileWhole(m_file, m_state);
    if (written) return true;
    m_state = std::move(before);
    m_say(QStringLiteral("The QR orders could not be saved: ") + written.error());
    return false;
}

}  // namespace morvane::demo
