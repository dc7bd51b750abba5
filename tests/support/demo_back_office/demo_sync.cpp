/*
 * Keeps one synced shop per account and answers the counters' push, pull and picture calls from
 * it. The shops are read from one file at construction and written back whole by save(), whichever
 * of them changed. Each call first finds the account behind its session, then hands the work to
 * that account's DemoSyncShop. push() and forget() undo their change in memory when it cannot be
 * saved, so that memory and file stay alike. The label and QR order parts are optional and only
 * add to a full pull.
 */
#include "tests/support/demo_back_office/demo_sync.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <stdexcept>

#include "tests/support/demo_back_office/demo_json_file.h"

namespace morvane::demo {

using Json = nlohmann::ordered_json;
using test::RecordedRequest;
using test::ScriptedReply;

namespace {

// A counter is known by its session: each sign-in is another counter.
QString deviceOf(const RecordedRequest& request) {
    // Twelve hex digits of the digest, so the token itself never gets into the shop's data. The
    // callers have checked the session before they come here, so the empty fallback is not what
    // they rely on.
    const QByteArray token = request.header("X-Api-Token").value_or(QByteArray());
    return QString::fromLatin1(QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex().left(12));
}

// A missing or unreadable number gives 0, so a call without since_ms or cursor is answered as one
// that sends 0.
std::int64_t queryNumber(const RecordedRequest& request, const char* key) {
    return request.query.queryItemValue(QString::fromLatin1(key)).toLongLong();
}

ScriptedReply badBody() {
    return ScriptedReply::json(400, {{"ok", false}, {"error", "The push is not a JSON object"}, {"code", "BAD_PUSH"}});
}

}  // namespace

DemoSync::DemoSync(QString file, const DemoShop& accounts, DemoInvoiceNumbers& billNumbers,
                   std::function<void(const QString&)> say, Clock clock)
    : m_file(std::move(file)),
      m_accounts(accounts),
      m_billNumbers(billNumbers),
      m_say(std::move(say)),
      m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); }) {
    const auto read = readJsonFile(m_file);
    // A file that is there but cannot be read stops the start, as going on empty would let the
    // next save() write over it.
    if (!read) throw std::runtime_error(read.error().toStdString());
    if (!*read) return;
    const Json& shops = (**read).value("shops", Json::object());
    // The keys are account ids as text, as save() writes them: "7" becomes account 7.
    for (auto it = shops.begin(); it != shops.end(); ++it) shopOf(std::stoi(it.key()), it.value());
}

void DemoSync::serveOn(test::FakeBackOffice& server) {
    server.on("POST", QStringLiteral("/api/sync_push"), [this](const RecordedRequest& r) { return push(r); });
    server.on("GET", QStringLiteral("/api/sync_pull"), [this](const RecordedRequest& r) { return pull(r); });
    server.on("GET", QStringLiteral("/api/sync_image"), [this](const RecordedRequest& r) { return image(r); });
}

// Finds the shop of the account or makes it from the document. For a shop that is already there
// the document is ignored, so it matters only while the file is being loaded.
DemoSyncShop& DemoSync::shopOf(int accountId, Json document) {
    const auto found = m_shops.find(accountId);
    if (found != m_shops.end()) return found->second;
    // A bill takes the number of its own day's financial year, as the invoice it is.
    DemoSyncShop::BillNumbers numbers = [this, accountId](std::int64_t billMs) {
        // A time of 0 or less counts as no time, and the bill is numbered under today's date. The
        // day is taken in the local time zone.
        const QDate day = billMs > 0 ? QDateTime::fromMSecsSinceEpoch(billMs).date() : QDate::currentDate();
        return m_billNumbers.take(accountId, day);
    };
    return m_shops.emplace(accountId, DemoSyncShop(std::move(document), std::move(numbers))).first->second;
}

// Writes every shop, not just the changed one. A failure is told through m_say and returned, and
// undoing the change is left to the caller.
bool DemoSync::save() {
    Json shops = Json::object();
    for (const auto& [id, shop] : m_shops) shops[std::to_string(id)] = shop.document();
    const auto written = writeJsonFileWhole(m_file, {{"shops", shops}});
    if (!written) m_say(written.error());
    return bool(written);
}

ScriptedReply DemoSync::push(const RecordedRequest& request) {
    const DemoAccount* account = m_accounts.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const Json body = request.json();
    if (!body.is_object()) return badBody();
    DemoSyncShop& shop = shopOf(account->id);
    // A push is kept whole or not at all, as a server's transaction is.
    const DemoSyncShop before = shop;
    // Stays null when the push throws, which is how the check below tells a failed push from an
    // answered one.
    Json reply;
    try {
        reply = shop.push(body, deviceOf(request), m_clock());
    } catch (const std::runtime_error& error) {
        m_say(QString::fromUtf8(error.what()));
    }
    // The order matters: after a failed push save() is not called, so a half-applied shop never
    // reaches the file.
    if (reply.is_null() || !save()) {
        shop = before;
        return ScriptedReply::json(503, {{"ok", false}, {"error", "The demo server could not save"}, {"code", "NOT_SAVED"}});
    }
    reply["ok"] = true;
    return ScriptedReply::json(200, reply);
}

// Answers one of three things by the section parameter: the restaurant data, a page of older bills
// and moves, or the full pull when it names neither. The first two return before save().
ScriptedReply DemoSync::pull(const RecordedRequest& request) {
    const DemoAccount* account = m_accounts.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    // An account that has not synced yet gets its shop here, so its first pull is answered like
    // the others.
    DemoSyncShop& shop = shopOf(account->id);
    const QString section = request.query.queryItemValue(QStringLiteral("section"));
    if (section == QLatin1String("restaurant"))
        return ScriptedReply::json(200, {{"ok", true}, {"restaurant", shop.restaurant(queryNumber(request, "since_ms"))}});
    // Bills and moves are paged apart, each by a time and an id; the id can tell apart entries
    // that share one time.
    if (section == QLatin1String("history"))
        return ScriptedReply::json(
            200, shop.history({.billsBeforeMs = queryNumber(request, "before_bills_ms"),
                               .billsBeforeId = request.query.queryItemValue(QStringLiteral("before_bills_id")),
                               .movesBeforeMs = queryNumber(request, "before_moves_ms"),
                               .movesBeforeId = request.query.queryItemValue(QStringLiteral("before_moves_id"))}));
    Json reply = shop.pull({.sinceMs = queryNumber(request, "since_ms"),
                                  .cursor = queryNumber(request, "cursor"),
                                  .fast = request.query.queryItemValue(QStringLiteral("fast")) == QLatin1String("1")},
                                 deviceOf(request), m_clock());
    // Both parts may be unset, and the reply then simply lacks the key.
    if (m_labels) reply["label_templates"] = m_labels->adminTemplates();
    if (m_qrOrders) reply["public_menu"] = m_qrOrders->publicMenu(account->id);
    save();  // the counter's last pull, for the others' peer list; a failure loses nothing else
    return ScriptedReply::json(200, reply);
}

// This and the lookups below use find() and not shopOf(), so that asking about an account does not
// create a shop for it.
Json DemoSync::products(int accountId) const {
    const auto shop = m_shops.find(accountId);
    return shop == m_shops.end() ? Json::array() : shop->second.products();
}

Json DemoSync::guestMenu(int accountId) const {
    const auto shop = m_shops.find(accountId);
    return shop == m_shops.end() ? Json::array() : shop->second.guestMenu();
}

std::int64_t DemoSync::count(int accountId, const char* entity) const {
    const auto shop = m_shops.find(accountId);
    return shop == m_shops.end() ? 0 : shop->second.count(entity);
}

std::optional<Json> DemoSync::settings(int accountId) const {
    const auto shop = m_shops.find(accountId);
    return shop == m_shops.end() ? std::nullopt : shop->second.settings();
}

// Empty when the account has no shop here or its document has no "shop" record; blanks around the
// name are cut off.
QString DemoSync::shopName(int accountId) const {
    const auto shop = m_shops.find(accountId);
    if (shop == m_shops.end()) return {};
    const Json& document = shop->second.document();
    const auto record = document.find("shop");
    return record == document.end() ? QString() : jsonText(*record, "name").trimmed();
}

// An account without a shop counts as forgotten, so a repeated call succeeds.
bool DemoSync::forget(int accountId) {
    const auto shop = m_shops.find(accountId);
    if (shop == m_shops.end()) return true;
    // The shop is held aside until the file is written without it, and put back if that fails.
    DemoSyncShop kept = std::move(shop->second);
    m_shops.erase(shop);
    if (save()) return true;
    m_shops.emplace(accountId, std::move(kept));
    return false;
}

ScriptedReply DemoSync::image(const RecordedRequest& request) const {
    const DemoAccount* account = m_accounts.signedInAccount(request);
    if (!account) return DemoShop::sessionEnded();
    const auto shop = m_shops.find(account->id);
    const std::optional<QByteArray> bytes =
        shop == m_shops.end() ? std::nullopt : shop->second.picture(request.query.queryItemValue(QStringLiteral("id")));
    // The same answer serves an account without a shop and an id that its shop does not have.
    if (!bytes) return ScriptedReply::json(404, {{"ok", false}, {"error", "No such picture"}});
    return ScriptedReply{200, *bytes, {{"Content-Type", "image/jpeg"}}};
}

}  // namespace morvane::demo
