#include "server/import/demo_import.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "server/accounts/accounts.h"
#include "server/accounts/mobile_number.h"
#include "server/import/demo_orders_import.h"
#include "server/accounts/secrets.h"
#include "server/numbers/bill_numbers.h"
#include "server/storage/database.h"
#include "server/sync/record_kinds.h"
#include "server/sync/stock_delta.h"

namespace morvane::server {

namespace {

// Keys of a pushed record the server never keeps in its copy: they are where the record stands in
// the sync, or what the server keeps beside it.
constexpr const char* kNotKept[] = {"id", "base_version", "version", "image_b64", "image_ext", "image_version", "image_url"};

struct SeriesNumber {
    std::string year;
    std::int64_t seq = 0;
};

// "INV/26-27/0008" as its year and place; none for any other text.
std::optional<SeriesNumber> seriesNumberOf(const std::string& billNo) {
    if (!billNo.starts_with("INV/") || billNo.size() < 10 || billNo[9] != '/') return std::nullopt;
    SeriesNumber number{billNo.substr(4, 5), 0};
    const char* digits = billNo.data() + 10;
    const char* end = billNo.data() + billNo.size();
    const auto [stop, error] = std::from_chars(digits, end, number.seq);
    if (error != std::errc() || stop != end || number.seq < 1 || end - digits < 4) return std::nullopt;
    return number;
}

class ShopImport final {
public:
    ShopImport(SqlConnection& sql, const DemoAccountRow& account, const Json& document, std::int64_t nowMs,
               DemoImportSummary& summary)
        : m_sql(sql), m_account(account), m_doc(document.is_object() ? document : Json::object()), m_now(nowMs),
          m_summary(summary) {
        m_lastSeq = jsonInteger(m_doc, "seq");
        // Each record's place in the shop's changes is its last change in the demo's log, so a
        // counter pulling after the cursor it holds gets what it would have got from the demo.
        if (const auto events = m_doc.find("events"); events != m_doc.end() && events->is_array())
            for (const Json& event : *events) {
                m_lastChange[{jsonText(event, "type"), jsonText(event, "id")}] = {jsonInteger(event, "seq"), jsonInteger(event, "at")};
                m_lastSeq = std::max(m_lastSeq, jsonInteger(event, "seq"));
            }
    }

    void writeShopAndOwner() {
        std::string name = jsonText(m_doc.value("shop", Json::object()), "name");
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name.empty()) name = m_account.shopName;
        m_sql.exec("INSERT INTO shops (id, name, business_type, profile_pending, created_ms) VALUES (?, ?, ?, ?, ?)",
                   {m_account.id, name, m_account.businessType, std::int64_t{m_account.profilePending ? 1 : 0}, m_now});
        m_sql.exec("INSERT INTO shop_changes (shop_id) VALUES (?)", {m_account.id});
        m_sql.exec("INSERT INTO users (id, shop_id, username, mobile, display_name, staff_role, created_ms) "
                   "VALUES (?, ?, ?, ?, 'Owner', 'owner', ?)",
                   {m_account.id, m_account.id, m_account.username,
                    m_account.mobile.empty() ? SqlValue{nullptr} : SqlValue{m_account.mobile}, m_now});
        if (m_account.hasPassword) {
            // The demo made a new password at each of its starts and kept only its digest, of
            // another form; this one is never told, and the server's start with --new-password
            // tells the next.
            m_sql.exec("UPDATE users SET password_salt = NULL, password_hash = ? WHERE id = ?",
                       {passwordHash(randomHex(16)), m_account.id});
            m_summary.passwordUsername = m_account.username;
        }
    }

    void writeSession(const DemoSessionRow& session) {
        // The demo knew a counter by the first twelve digits of its token's digest.
        const std::string device = session.tokenSha256.substr(0, 12);
        const Json& seen = m_doc.value("devices", Json::object()).value(device, Json::object());
        const std::int64_t cursor = jsonInteger(m_doc.value("cursors", Json::object()), device.c_str());
        m_sql.exec("INSERT INTO sessions (id, token_hash, user_id, shop_id, device_id, device_name, platform, app_version, "
                   "created_ms, last_seen_ms, last_pull_ms, pull_cursor) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {session.row, session.tokenSha256, m_account.id, m_account.id, session.deviceId, session.deviceName,
                    session.platform, session.appVersion, session.createdMs > 0 ? session.createdMs : m_now,
                    session.lastSeenMs > 0 ? session.lastSeenMs : m_now, jsonInteger(seen, "last_sync_ms"), cursor});
        ++m_summary.sessions;
    }

    void writeRecords() {
        const Json& records = m_doc.value("records", Json::object());
        std::map<std::string, double> stock;  // product id → what its movements moved
        for (auto entity = records.begin(); entity != records.end(); ++entity) {
            const RecordKind* kind = kindOfEntity(entity.key());
            if (!kind || !entity->is_object()) {
                m_summary.notes.push_back("Left out the demo's records of the unknown kind \"" + entity.key() + "\"");
                continue;
            }
            for (auto it = entity->begin(); it != entity->end(); ++it) {
                const Json& stored = it.value();
                Json payload = stored.value("payload", Json::object());
                const bool deleted = stored.value("deleted", false);
                if (kind->entity == std::string("stock") && !deleted)
                    stock[jsonText(payload, "product_id")] +=
                        stockDelta(jsonText(payload, "type"), jsonNumber(payload, "new_stock"),
                                   jsonNumber(payload, "previous_stock"), jsonNumber(payload, "quantity"));
                if (kind->entity == std::string("product")) payload.erase("stock");
                put(kind->entity, kind->eventType, it.key(), jsonInteger(stored, "v"), jsonInteger(stored, "t"), deleted,
                    std::move(payload));
            }
        }
        // A product's figure as the demo counted it: its base, and every movement since.
        const Json& bases = m_doc.value("stock_base", Json::object());
        for (auto base = bases.begin(); base != bases.end(); ++base)
            if (base->is_number()) stock[base.key()] += base->get<double>();
        for (const auto& [product, figure] : stock)
            if (!product.empty())
                m_sql.exec("INSERT INTO product_stock (shop_id, product_id, stock) VALUES (?, ?, ?)", {m_account.id, product, figure});
    }

    void writeShopRecords() {
        for (const char* entity : {"shop", "business_profile"}) {
            const auto found = m_doc.find(entity);
            if (found == m_doc.end() || !found->is_object()) continue;
            put(entity, entity, "main", jsonInteger(*found, "version"), stampOf(*found), false, *found);
        }
        if (const auto floor = m_doc.find("restaurant"); floor != m_doc.end() && floor->is_object() && !floor->empty())
            put("restaurant", nullptr, "main", 1, jsonInteger(*floor, "updated_at_ms"), false, *floor);
    }

    void writePicturesAndReplies() {
        const Json& pictures = m_doc.value("pictures", Json::object());
        for (auto it = pictures.begin(); it != pictures.end(); ++it)
            m_sql.exec("INSERT INTO product_pictures (shop_id, product_id, version, picture_b64) VALUES (?, ?, ?, ?)",
                       {m_account.id, it.key(), std::max<std::int64_t>(1, jsonInteger(*it, "version")), jsonText(*it, "b64")});
        // A counter that saw no answer to a push retries it under its id: it gets the same answer.
        const Json& replies = m_doc.value("replies", Json::object());
        for (auto it = replies.begin(); it != replies.end(); ++it)
            m_sql.exec("INSERT INTO push_replies (shop_id, push_id, reply, created_ms) VALUES (?, ?, ?, ?)",
                       {m_account.id, it.key(), it->dump(-1, ' ', false, Json::error_handler_t::replace), m_now});
    }

    // Every number of the shop's series the demo handed out: those the bills hold, those given
    // back, and those out with a counter, which a bill may still bring.
    void writeBillNumbers(const Json& series) {
        std::map<std::string, std::int64_t> last;  // year → the series' last place
        const Json& lastKept = series.value("last", Json::object());
        for (auto it = lastKept.begin(); it != lastKept.end(); ++it)
            if (it->is_number_integer()) last[it.key()] = it->get<std::int64_t>();
        std::set<std::string> released;
        for (const Json& number : series.value("released", Json::array()))
            if (number.is_string()) released.insert(number.get<std::string>());

        // The bills in the order they last changed: of two that hold one number, the earlier keeps it.
        std::vector<std::pair<std::int64_t, std::string>> billsInOrder;
        for (const SqlRow& row : m_sql.exec("SELECT seq, id FROM records WHERE shop_id = ? AND entity = 'bill' ORDER BY seq",
                                            {m_account.id}))
            billsInOrder.emplace_back(row.integer(0), row.text(1));
        std::map<std::string, std::string> holder;  // number → bill id
        std::vector<std::string> renumber;
        for (const auto& [seq, id] : billsInOrder) {
            const std::optional<SyncedPayload> bill = payloadOf("bill", id);
            const std::string billNo = jsonText(bill->payload, "bill_no");
            const std::optional<SeriesNumber> number = seriesNumberOf(billNo);
            if (!number) continue;
            if (holder.contains(billNo)) {
                renumber.push_back(id);
                continue;
            }
            holder[billNo] = id;
            last[number->year] = std::max(last[number->year], number->seq);
        }
        for (const auto& [year, lastSeq] : last) {
            m_sql.exec("INSERT INTO bill_series (shop_id, year, last_seq) VALUES (?, ?, ?)", {m_account.id, year, lastSeq});
            for (std::int64_t seq = 1; seq <= lastSeq; ++seq) {
                std::string billNo = std::to_string(seq);
                if (billNo.size() < 4) billNo.insert(0, 4 - billNo.size(), '0');
                billNo = "INV/" + year + "/" + billNo;
                const auto held = holder.find(billNo);
                m_sql.exec("INSERT INTO bill_numbers (shop_id, bill_no, year, seq, bill_id, released, issued_ms) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)",
                           {m_account.id, billNo, year, seq, held != holder.end() ? SqlValue{held->second} : SqlValue{nullptr},
                            std::int64_t{held == holder.end() && released.contains(billNo) ? 1 : 0}, m_now});
            }
        }
        for (const std::string& id : renumber) giveOwnNumber(id, holder);
    }

    // The shop's staff logins, each under a new id of the server's: the demo kept their counter
    // PINs in a form the server cannot check, so each person sets a PIN again.
    void writeStaff(const Json& staff) {
        for (const Json& login : staff) {
            if (jsonInteger(login, "account") != m_account.id) continue;
            const std::string phone = jsonText(login, "phone");
            const std::string name = jsonText(login, "display_name");
            const std::optional<MobileNumber> mobile =
                phone.starts_with("91") ? MobileNumber::read("91", phone.substr(2)) : std::nullopt;
            if (!mobile) {
                m_summary.notes.push_back("Left out the staff login of " + name + ": its mobile " + phone + " is not an Indian one");
                continue;
            }
            if (!m_sql.exec("SELECT id FROM users WHERE username = ? OR mobile = ?", {mobile->national, mobile->key()}).empty()) {
                m_summary.notes.push_back("Left out the staff login of " + name + ": its mobile " + mobile->key() +
                                          " has an account already");
                continue;
            }
            insertWithNewId(m_sql,
                            "INSERT INTO users (id, shop_id, username, mobile, display_name, staff_role, is_staff, is_active, "
                            "created_ms) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)",
                            {m_account.id, mobile->national, mobile->key(), name, jsonText(login, "role"),
                             std::int64_t{login.value("is_active", true) ? 1 : 0}, m_now});
            if (login.contains("pin")) m_summary.notes.push_back(name + " sets a counter PIN again");
        }
    }

    void finish() { m_sql.exec("UPDATE shop_changes SET change_seq = ? WHERE shop_id = ?", {m_lastSeq, m_account.id}); }

private:
    struct Change {
        std::int64_t seq = 0;
        std::int64_t atMs = 0;
    };
    struct SyncedPayload {
        std::int64_t version = 0;
        Json payload;
    };

    void put(const std::string& entity, const char* eventType, const std::string& id, std::int64_t version,
             std::int64_t stamp, bool deleted, Json payload) {
        for (const char* key : kNotKept) payload.erase(key);
        payload["updated_at_ms"] = stamp;
        const auto change = eventType ? m_lastChange.find({eventType, id}) : m_lastChange.end();
        // A record the demo logged no change of (it sent them only in whole snapshots) comes
        // after all that it logged: a counter takes it once more, as it stands.
        const Change at = change != m_lastChange.end() ? change->second : Change{++m_lastSeq, m_now};
        m_sql.exec("INSERT INTO records (shop_id, entity, id, version, stamp_ms, deleted, payload, seq, changed_ms, created_ms) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {m_account.id, entity, id, std::max<std::int64_t>(1, version), stamp, std::int64_t{deleted ? 1 : 0},
                    payload.dump(-1, ' ', false, Json::error_handler_t::replace), at.seq, at.atMs > 0 ? at.atMs : m_now,
                    jsonInteger(payload, "created_at_ms")});
        ++m_summary.records;
    }

    std::optional<SyncedPayload> payloadOf(const std::string& entity, const std::string& id) {
        const SqlRows rows = m_sql.exec("SELECT version, payload FROM records WHERE shop_id = ? AND entity = ? AND id = ?",
                                        {m_account.id, entity, id});
        if (rows.empty()) return std::nullopt;
        return SyncedPayload{rows[0].integer(0), Json::parse(rows[0].text(1), nullptr, false)};
    }

    // A bill that came with a number another bill already held (the demo could hand a stored
    // bill's number out again) takes the next of the series, as a push of it would, at its next
    // version so every counter takes the new number.
    void giveOwnNumber(const std::string& id, const std::map<std::string, std::string>& holder) {
        SyncedPayload bill = *payloadOf("bill", id);
        const std::string held = jsonText(bill.payload, "bill_no");
        const std::int64_t madeMs = jsonInteger(bill.payload, "created_at_ms");
        const std::string number = takeBillNumber(m_sql, m_account.id, financialYear(madeMs > 0 ? madeMs : m_now), m_now, id);
        bill.payload["bill_no"] = number;
        if (jsonText(bill.payload, "provisional_no").empty()) bill.payload["provisional_no"] = held;
        m_sql.exec("UPDATE records SET version = ?, payload = ?, seq = ?, changed_ms = ? WHERE shop_id = ? AND entity = 'bill' AND id = ?",
                   {bill.version + 1, bill.payload.dump(-1, ' ', false, Json::error_handler_t::replace), ++m_lastSeq, m_now,
                    m_account.id, id});
        m_summary.notes.push_back("Bill " + id + " held " + held + ", which bill " + holder.at(held) +
                                  " holds too: it is now " + number);
    }

    SqlConnection& m_sql;
    const DemoAccountRow& m_account;
    Json m_doc;
    std::int64_t m_now;
    DemoImportSummary& m_summary;
    std::int64_t m_lastSeq = 0;  // the shop's last change number, as the import moves it
    std::map<std::pair<std::string, std::string>, Change> m_lastChange;  // (event type, id) → its last change
};

}  // namespace

DemoImportSummary importDemo(Database& database, const DemoFolder& demo, std::int64_t nowMs) {
    DemoImportSummary summary;
    database.write([&](SqlConnection& sql) {
        summary = {};
        if (sql.exec("SELECT COUNT(*) FROM shops").at(0).integer(0) > 0)
            throw std::runtime_error("the database already holds shops: the demo's shops move only into a new database");
        for (const DemoAccountRow& account : demo.accounts) {
            const std::string key = std::to_string(account.id);
            ShopImport shop(sql, account, demo.syncShops.value(key, Json::object()), nowMs, summary);
            shop.writeShopAndOwner();
            for (const DemoSessionRow& session : demo.sessions)
                if (session.account == account.id) shop.writeSession(session);
            shop.writeRecords();
            shop.writeShopRecords();
            shop.writePicturesAndReplies();
            shop.writeBillNumbers(demo.billSeries.value(key, Json::object()));
            shop.writeStaff(demo.staff);
            importDemoOrders(sql, account.id, demo, nowMs, summary);
            shop.finish();
            ++summary.shops;
        }
    });
    return summary;
}

}  // namespace morvane::server
