#include "server/sync/sync_push.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "server/numbers/bill_numbers.h"
#include "server/storage/sql_connection.h"
#include "server/sync/record_kinds.h"
#include "server/sync/restaurant_floor.h"
#include "server/sync/stock_delta.h"
#include "server/sync/stock_floors.h"
#include "server/sync/synced_record.h"

namespace morvane::server {

namespace {

// Keys that tell nothing of a record's own content: where it stands in the sync, and what the
// server keeps itself (a bill's number, a product's stock and photo, the pictures' paths on each
// counter). A copy that differs only there was sent again, or for a product sold on two counters.
const std::set<std::string> kNotContent = {"updated_at_ms", "base_version", "version", "bill_no", "provisional_no",
                                           "settlement_summary"};
const std::set<std::string> kNotTheProductsOwn = {"stock",     "updated_at_ms", "base_version",  "imagePath",
                                                  "image_cleared", "image_b64", "image_ext", "version",
                                                  "image_version", "image_url"};
// What a product's copy may differ in from the stored one and still tell nothing new once its
// stock is the server's count: the count itself, where the copy stands in the sync, and the photo's
// path on its counter. A cleared photo is news.
const std::set<std::string> kBesideTheCount = {"stock", "updated_at_ms", "base_version", "imagePath", "version",
                                               "image_version", "image_url"};
const std::set<std::string> kNotTheShopsOwn = {"updated_at_ms", "base_version", "version", "logoPath", "qrImagePath"};

// Compared where they stand: copies of both without the ignored keys cost a push a deep copy of
// every record it sent and of the copy stored.
bool sameContent(const Json& a, const Json& b, const std::set<std::string>& ignored) {
    const auto own = [&ignored](const std::string& key) { return key != "id" && !ignored.contains(key); };
    std::size_t ownOfA = 0;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!own(it.key())) continue;
        ++ownOfA;
        const auto other = b.find(it.key());
        if (other == b.end() || *other != it.value()) return false;
    }
    std::size_t ownOfB = 0;
    for (auto it = b.begin(); it != b.end(); ++it)
        if (own(it.key())) ++ownOfB;
    return ownOfA == ownOfB;
}

const std::string kRecordColumns =
    "INSERT INTO records (shop_id, entity, id, version, stamp_ms, deleted, payload, seq, changed_ms, session_id, "
    "created_ms, sent_by) ";
const std::string kInsertRecord = kRecordColumns + "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (shop_id, entity, id) ";
// A product's stock is the server's count, not the copy's: the product is kept as its counter sent
// it only where that count, this push's movements counted in (they are written first), is the
// stock the counter sent. One held at the floor, or moved by another counter since, goes back.
const std::string kInsertProduct = kRecordColumns +
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, (SELECT CAST(? AS BIGINT) FROM product_stock "
                                   "WHERE shop_id = ? AND product_id = ? AND stock = ?)) ON CONFLICT (shop_id, entity, id) ";
// A sale that leaves the stock at or above zero, nearly every one; it moves nothing otherwise.
const std::string kSaleThatKeepsStock =
    "UPDATE product_stock SET stock = stock + ? WHERE shop_id = ? AND product_id = ? AND stock + ? >= 0 RETURNING stock";

// Rows a statement of many writes takes at most: a bill's lines go in one, and a push of a day's
// bills in a few, each text of them prepared once on a connection.
constexpr std::size_t kRowsAStatement = 16;

std::string repeated(const std::string& row, std::size_t times) {
    std::string rows;
    for (std::size_t n = 0; n < times; ++n) rows += (n ? ", " : "") + row;
    return rows;
}

// New movements' records, `rows` of them; it answers the id of each row it wrote, and none for an
// id stored already. Each takes its place in the shop's changes from the last one stored, which
// the push's lock holds still and the push moves only as it ends, and the changes the push wrote
// before it: so a push's first movements go to the database with the lock itself, before the push
// knows where the shop's changes stand.
std::string insertNewMovements(std::size_t rows) {
    return kRecordColumns + "VALUES " +
           repeated("(?, ?, ?, ?, ?, ?, ?, (SELECT change_seq FROM shop_changes WHERE shop_id = ?) + ?, ?, ?, ?, ?)", rows) +
           " ON CONFLICT (shop_id, entity, id) DO NOTHING RETURNING id";
}

// The sales of `rows` products, each of another, that leave their stock at or above zero; it
// answers the product and its stock for each sale it moved, and nothing for the rest.
std::string salesThatKeepStock(std::size_t rows) {
    return "UPDATE product_stock SET stock = stock + v.column2 FROM (VALUES " +
           repeated("(CAST(? AS TEXT), CAST(? AS DOUBLE PRECISION))", rows) +
           ") AS v WHERE product_stock.shop_id = ? AND product_stock.product_id = v.column1 AND product_stock.stock + v.column2 >= 0 "
           "RETURNING product_id, stock";
}

// A number a counter gave a bill it could not number online: "INV-A1B2-0007".
bool isProvisional(std::string number) {
    const auto first = number.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    number = number.substr(first, number.find_last_not_of(" \t\r\n") - first + 1);
    for (char& c : number) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto alnum = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
    const std::size_t last = number.rfind('-');
    if (last == std::string::npos || number.size() - last - 1 != 4) return false;
    for (std::size_t i = last + 1; i < number.size(); ++i)
        if (number[i] < '0' || number[i] > '9') return false;
    const std::size_t device = number.rfind('-', last - 1);
    if (device == std::string::npos || device == 0 || last - device - 1 != 4) return false;
    for (std::size_t i = 0; i < last; ++i)
        if (i != device && !alnum(number[i])) return false;
    return true;
}

// The records of a push whose stored copies are read ahead, kind by kind in the order they are
// written: every kind but the movements, a new one of which is written without a look. A new
// bill's number from the series is claimed with the reads, for a bill that turns out stored or
// numbered already claims nothing; the claim waited for a trip of its own.
struct ReadAhead {
    std::string entity;
    std::vector<std::string> ids;
    std::vector<std::pair<std::string, std::string>> claims;  // bill id → the number its first copy came with
};

std::vector<ReadAhead> readsAheadOf(const Json& body) {
    std::vector<ReadAhead> reads;
    for (const RecordKind& kind : recordKinds()) {
        const auto list = body.find(kind.listKey);
        if (std::string_view(kind.entity) == "stock" || list == body.end() || !list->is_array()) continue;
        ReadAhead read{kind.entity, {}, {}};
        std::set<std::string> listed;  // an id sent twice is read once
        for (const Json& record : *list)
            if (record.is_object())
                if (std::string id = jsonText(record, "id"); !id.empty() && listed.insert(id).second) {
                    const std::string number = jsonText(record, "bill_no");
                    if (read.entity == "bill" && !marksDeletion(record) && !number.empty() && !isProvisional(number))
                        read.claims.emplace_back(id, number);
                    read.ids.push_back(std::move(id));
                }
        if (!read.ids.empty()) reads.push_back(std::move(read));
    }
    return reads;
}

// The record as it is stored: without what the server keeps apart or counts itself, stamped.
Json storedPayload(const Json& incoming, std::int64_t stamp) {
    Json payload = incoming;
    for (const char* key : {"base_version", "image_b64", "image_ext", "version", "image_version", "image_url"})
        payload.erase(key);
    payload.erase("id");
    payload["updated_at_ms"] = stamp;
    return payload;
}

double deltaOf(const Json& movement) {
    return stockDelta(jsonText(movement, "type"), jsonNumber(movement, "new_stock"), jsonNumber(movement, "previous_stock"),
                      jsonNumber(movement, "quantity"));
}

// A movement the push says is new, written without a look at a stored copy: one with an id that
// removes nothing.
bool isNewMovement(const Json& record) { return !jsonText(record, "id").empty() && !marksDeletion(record); }

// The movements at the head of a push's list that are new as far as it says: those before its first
// removal or movement without an id.
std::vector<const Json*> headOfNewMovements(const Json& list) {
    std::vector<const Json*> head;
    for (const Json& record : list) {
        if (!record.is_object()) continue;
        if (!isNewMovement(record)) break;
        head.push_back(&record);
    }
    return head;
}

// A run of a push's new movements written together, and their sales moved together: one round
// trip to the database for a bill's lines, where each line took two. The sales of products no
// other movement of the run touches go with the inserts, as if each movement were new; those of
// the rest move the stock one by one after, in their order, as each may see the one before.
struct NewMovements {
    std::vector<const Json*> run;
    std::vector<std::pair<const Json*, double>> together;  // with its change of stock
    std::vector<const Json*> oneByOne;
    std::vector<SqlStatement> statements;  // the inserts, then the sales that go together
    std::size_t inserts = 0;               // statements of them
};

// The run's records take the shop's changes after the `changesBefore` its push wrote before them.
NewMovements newMovements(std::vector<const Json*> run, std::int64_t shopId, std::int64_t sessionId, std::int64_t nowMs,
                          std::int64_t changesBefore) {
    NewMovements movements{std::move(run), {}, {}, {}, 0};
    const std::vector<const Json*>& all = movements.run;
    std::int64_t changes = changesBefore;
    for (std::size_t first = 0; first < all.size(); first += kRowsAStatement) {
        const std::size_t rows = std::min(kRowsAStatement, all.size() - first);
        SqlStatement insert{insertNewMovements(rows), {}};
        for (std::size_t i = first; i < first + rows; ++i) {
            const Json& incoming = *all[i];
            const std::int64_t stamp = trustedStamp(stampOf(incoming), nowMs);
            const Json payload = storedPayload(incoming, stamp);
            const bool asSent = stamp == stampOf(incoming);
            insert.params.insert(insert.params.end(),
                                 {shopId, std::string("stock"), jsonText(incoming, "id"), std::int64_t{1}, stamp, std::int64_t{0},
                                  payload.dump(-1, ' ', false, Json::error_handler_t::replace), shopId, ++changes, nowMs,
                                  sessionId, jsonInteger(payload, "created_at_ms"), asSent ? SqlValue(sessionId) : SqlValue(nullptr)});
        }
        movements.statements.push_back(std::move(insert));
    }
    movements.inserts = movements.statements.size();
    std::map<std::string, int> times;  // product id → movements of it here
    for (const Json* movement : all) ++times[jsonText(*movement, "product_id")];
    for (const Json* movement : all) {
        const double delta = deltaOf(*movement);
        if (delta < 0 && times[jsonText(*movement, "product_id")] == 1)
            movements.together.emplace_back(movement, delta);
        else
            movements.oneByOne.push_back(movement);
    }
    const auto& together = movements.together;
    for (std::size_t first = 0; first < together.size(); first += kRowsAStatement) {
        const std::size_t rows = std::min(kRowsAStatement, together.size() - first);
        SqlStatement sale{salesThatKeepStock(rows), {}};
        for (std::size_t i = first; i < first + rows; ++i)
            sale.params.insert(sale.params.end(), {jsonText(*together[i].first, "product_id"), together[i].second});
        sale.params.push_back(shopId);
        movements.statements.push_back(std::move(sale));
    }
    return movements;
}

std::string conflictName(const std::string& entity, const Json& payload) {
    if (entity == "bill") return "Bill " + jsonText(payload, "bill_no");
    for (const char* key : {"name", "title", "invoice_no"})
        if (std::string named = jsonText(payload, key); !named.empty()) return named;
    return jsonText(payload, "id");
}

}  // namespace

class SyncPush::Writer final {
public:
    Writer(SqlDialect dialect, std::int64_t shopId, std::int64_t sessionId, const Json& body, std::int64_t nowMs)
        : m_dialect(dialect), m_shop(shopId), m_session(sessionId), m_now(nowMs), m_body(body), m_reads(readsAheadOf(body)) {
        // The movements are the first records written, so the head's take the push's first changes.
        assert(std::string_view(recordKinds().front().entity) == "stock");
        if (const auto list = body.find(recordKinds().front().listKey); list != body.end() && list->is_array())
            if (std::vector<const Json*> head = headOfNewMovements(*list); !head.empty())
                m_head = newMovements(std::move(head), m_shop, m_session, m_now, 0);
    }

    std::vector<SqlStatement> statementsAhead() const {
        std::vector<SqlStatement> statements;
        if (m_head) statements = m_head->statements;
        for (const ReadAhead& read : m_reads) {
            statements.push_back(storedRecordsQuery(m_dialect, m_shop, read.entity, read.ids));
            if (read.entity != "bill") continue;
            for (const std::string& id : read.ids) statements.push_back(numberOfBillQuery(m_shop, id));
            for (const auto& [id, number] : read.claims) statements.push_back(claimForNewBillQuery(m_shop, number, id));
        }
        return statements;
    }

    Json write(SqlConnection& sql, std::int64_t lastChange, std::vector<SqlRows> ahead) {
        m_sql = &sql;
        m_last = lastChange;
        takeAhead(std::move(ahead));
        writeBody();
        return {{"bill_renames", m_renames}, {"entity_versions", m_versions}, {"conflicts", m_conflicts}};
    }

private:
    // Takes the rows of `statementsAhead`, in their order.
    void takeAhead(std::vector<SqlRows> rows) {
        std::size_t next = 0;
        if (m_head) {
            next = m_head->statements.size();
            const auto end = rows.begin() + static_cast<std::ptrdiff_t>(next);
            m_headRows.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(end));
        }
        for (const ReadAhead& read : m_reads) {
            std::map<std::string, SyncedRecord> found = storedRecordsIn(read.entity, rows.at(next++));
            std::map<std::string, std::optional<SyncedRecord>>& copies = m_readAhead[read.entity];
            for (const std::string& id : read.ids) {
                const auto copy = found.find(id);
                copies.emplace(id, copy == found.end() ? std::nullopt : std::optional(std::move(copy->second)));
                if (copy != found.end()) found.erase(copy);
            }
            if (read.entity != "bill") continue;
            for (const std::string& id : read.ids) m_billNumbers.emplace(id, numberIn(rows.at(next++)));
            for (const auto& [id, number] : read.claims) m_claimedAhead.emplace(id, !rows.at(next++).empty());
        }
    }

    void writeBody() {
        const Json& body = m_body;
        for (const RecordKind& kind : recordKinds()) {
            const auto list = body.find(kind.listKey);
            if (list == body.end() || !list->is_array()) continue;
            if (std::string_view(kind.entity) == "stock") {
                writeMovements(kind, *list);
                continue;
            }
            for (const Json& record : *list)
                if (record.is_object()) writeRecord(kind, record);
        }
        if (const auto shop = body.find("shop"); shop != body.end() && shop->is_object()) writeShop(*shop);
        if (const auto profile = body.find("business_profile"); profile != body.end() && profile->is_object())
            writeByStamp("business_profile", "Shop settings", *profile);
        if (const auto floor = body.find("restaurant"); floor != body.end() && floor->is_object()) writeFloor(*floor);
        noteFloors();
        m_sql->execLater("UPDATE shop_changes SET change_seq = ? WHERE shop_id = ?", {m_last + m_changes, m_shop});
    }

    void noteVersion(const std::string& entity, const std::string& id, std::int64_t version) {
        m_versions.push_back({{"type", entity}, {"id", id}, {"version", version}});
    }

    void conflict(const SyncedRecord& stored, const std::string& name) {
        ProductExtras extras = stored.entity == "product" ? productExtras(*m_sql, m_shop, stored.id) : ProductExtras{};
        if (extras.stock) extras.stock = stockAsTheCounterHoldsIt(stored.id, *extras.stock);
        m_conflicts.push_back({{"type", stored.entity},
                               {"id", stored.id},
                               {"version", stored.version},
                               {"name", name},
                               {"server", outgoingRecord(stored, extras)}});
    }

    // A tombstone keeps the age its record had.
    static std::string insertOrUpdate(const std::string& insert) {
        return insert +
               "DO UPDATE SET version = excluded.version, stamp_ms = excluded.stamp_ms, deleted = excluded.deleted, "
               "payload = excluded.payload, seq = excluded.seq, changed_ms = excluded.changed_ms, "
               "session_id = excluded.session_id, sent_by = excluded.sent_by, "
               "created_ms = CASE WHEN excluded.created_ms > 0 THEN excluded.created_ms ELSE records.created_ms END";
    }
    // The values of a record written as the shop's next change, which it takes; `asSent` when it is
    // kept as its counter sent it.
    SqlParams putValues(const std::string& entity, const std::string& id, std::int64_t version, std::int64_t stamp, bool deleted,
                        const Json& payload, bool asSent) {
        return {m_shop, entity, id, version, stamp, std::int64_t{deleted ? 1 : 0},
                payload.dump(-1, ' ', false, Json::error_handler_t::replace), m_last + ++m_changes, m_now, m_session,
                jsonInteger(payload, "created_at_ms"), asSent ? SqlValue(m_session) : SqlValue(nullptr)};
    }

    // Writes the record at `version` as the shop's next change. `sent` is the copy its counter sent
    // where the record is kept as that copy stands, and none where the server changed it.
    void put(const std::string& entity, const std::string& id, std::int64_t version, std::int64_t stamp, bool deleted,
             const Json& payload, const Json* sent) {
        static const std::string kRecord = insertOrUpdate(kInsertRecord);
        static const std::string kProduct = insertOrUpdate(kInsertProduct);
        const bool weighsStock = sent && entity == "product" && !deleted;
        const bool asSent = sent && (!weighsStock || (sent->contains("stock") && (*sent)["stock"].is_number()));
        SqlParams values = putValues(entity, id, version, stamp, deleted, payload, asSent);
        const bool product = weighsStock && asSent;
        if (product) values.insert(values.end(), {m_shop, id, jsonNumber(*sent, "stock")});
        m_sql->execLater(product ? kProduct : kRecord, values);
        noteVersion(entity, id, version);
    }

    void addStock(const std::string& productId, double delta, bool replace) {
        m_sql->execLater(replace ? "INSERT INTO product_stock (shop_id, product_id, stock) VALUES (?, ?, ?) "
                                   "ON CONFLICT (shop_id, product_id) DO UPDATE SET stock = excluded.stock"
                                 : "INSERT INTO product_stock (shop_id, product_id, stock) VALUES (?, ?, ?) "
                                   "ON CONFLICT (shop_id, product_id) DO UPDATE SET stock = product_stock.stock + excluded.stock",
                         {m_shop, productId, delta});
    }

    // A product's stock as the counter that loses a conflict takes it: the server's count without
    // the movements of this very push, which the counter counts itself, and without the other
    // counters' movements after its last pull, which come to it with its next pull.
    double stockAsTheCounterHoldsIt(const std::string& productId, double kept) {
        double stock = kept;
        if (const auto pushed = m_pushedStock.find(productId); pushed != m_pushedStock.end()) stock -= pushed->second;
        if (const auto moved = othersMovesSincePull().find(productId); moved != othersMovesSincePull().end())
            for (const double delta : moved->second) stock -= delta;
        return stock;
    }

    // The other counters' movements since this counter's last pull, product by product in their
    // order, read once a push: read again for each product in conflict, a push of many products
    // from a counter a day behind read and parsed every movement of the day for each of them.
    // No other counter writes while the push holds the shop's lock.
    const std::map<std::string, std::vector<double>>& othersMovesSincePull() {
        if (m_othersMoves) return *m_othersMoves;
        m_othersMoves.emplace();
        const SqlRows cursor = m_sql->exec("SELECT pull_cursor FROM sessions WHERE id = ?", {m_session});
        const SqlRows others = m_sql->exec(
            "SELECT payload FROM records WHERE shop_id = ? AND entity = 'stock' AND seq > ? AND (session_id IS NULL OR session_id <> ?) "
            "ORDER BY seq",
            {m_shop, cursor.empty() ? std::int64_t{0} : cursor[0].integer(0), m_session});
        for (const SqlRow& row : others) {
            const Json movement = Json::parse(row.text(0), nullptr, false);
            (*m_othersMoves)[jsonText(movement, "product_id")].push_back(deltaOf(movement));
        }
        return *m_othersMoves;
    }

    // Moves the product's stock by a new movement and returns by how much: its own change, except
    // where the shop blocks selling below zero and the change would take the stock below 0 (two
    // counters sold the last unit before either synced), which goes no lower than 0, or than a
    // stock already below it, and is noted for the counters once the push has named its bills.
    // A sale that leaves the stock at or above 0, nearly every one, is one statement.
    double moveStock(const std::string& productId, double delta, const Json& movement) {
        if (delta < 0)
            if (const SqlRows sold = m_sql->exec(kSaleThatKeepsStock, {delta, m_shop, productId, delta}); !sold.empty()) {
                m_countAfterPush[productId] = sold[0].real(0);
                return delta;
            }
        return moveStockPast(productId, delta, movement);
    }

    // A movement that is no sale, or a sale that would take the stock below zero.
    double moveStockPast(const std::string& productId, double delta, const Json& movement) {
        m_countAfterPush.erase(productId);  // moved by a statement that does not say where it left it
        const double moved = heldAtTheFloor(productId, delta, movement);
        addStock(productId, moved, false);
        return moved;
    }

    double heldAtTheFloor(const std::string& productId, double delta, const Json& movement) {
        if (delta >= 0) return delta;
        const SqlRows kept = m_sql->exec("SELECT stock FROM product_stock WHERE shop_id = ? AND product_id = ?", {m_shop, productId});
        if (kept.empty()) return delta;
        const double stock = kept[0].real(0);
        const double lowest = std::min(stock, 0.0);
        if (stock + delta >= lowest) return delta;
        if (!m_blocksBelowZero) m_blocksBelowZero = blocksSellingBelowZero(*m_sql, m_shop);
        if (!*m_blocksBelowZero) return delta;
        m_floors.push_back({productId, jsonText(movement, "product_name"), jsonText(movement, "bill_id"),
                            jsonText(movement, "reference_no")});
        return lowest - stock;
    }

    // The notices of the stocks held at 0, each under the number its bill holds now that the
    // push has numbered its bills, else the reference its movement came with.
    void noteFloors() {
        for (const HeldStock& held : m_floors) {
            std::optional<std::string> number = held.billId.empty() ? std::nullopt : numberOfBill(*m_sql, m_shop, held.billId);
            noteStockFloor(*m_sql, m_shop, {held.productId, held.productName, number.value_or(held.reference)}, m_now);
        }
    }

    void rename(const std::string& id, const std::string& to) { m_renames.push_back({{"id", id}, {"to", to}}); }

    // Whether `number` is now the bill's: claimed with the reads for a bill not stored, which holds
    // none, else claimed here.
    bool claimed(const std::string& id, const std::string& number, bool stored) {
        const auto ahead = m_claimedAhead.find(id);
        if (ahead == m_claimedAhead.end()) return claimBillNumber(*m_sql, m_shop, number, id);
        const bool claimedAhead = ahead->second;
        m_claimedAhead.erase(ahead);
        return stored ? claimBillNumber(*m_sql, m_shop, number, id) : claimedAhead;
    }

    // The bill's number of the shop's series: the one it holds already, else the one it came
    // with when the series handed that out and no other bill holds it, else the next.
    void numberBill(const std::string& id, Json& payload, bool stored) {
        const std::string sent = jsonText(payload, "bill_no");
        std::optional<std::string> number;
        if (const auto known = m_billNumbers.find(id); known != m_billNumbers.end()) {
            number = std::move(known->second);
            m_billNumbers.erase(known);
        } else {
            number = numberOfBill(*m_sql, m_shop, id);
        }
        if (!number && !sent.empty() && !isProvisional(sent) && claimed(id, sent, stored)) number = sent;
        if (!number && (sent.empty() || sent.find('/') == std::string::npos) && !isProvisional(sent)) return;
        if (!number) {
            const std::int64_t madeMs = jsonInteger(payload, "created_at_ms");
            number = takeBillNumber(*m_sql, m_shop, financialYear(madeMs > 0 ? madeMs : m_now), m_now, id);
        }
        if (*number == sent) return;
        payload["bill_no"] = *number;
        // The receipt went out with the number it came with: every counter still finds it by that.
        if (jsonText(payload, "provisional_no").empty()) payload["provisional_no"] = sent;
        rename(id, *number);
    }

    void writePicture(const std::string& id, const Json& incoming) {
        const std::optional<SyncedRecord> stored = storedCopy("product", id);
        m_sql->execLater("INSERT INTO product_pictures (shop_id, product_id, version, picture_b64) VALUES (?, ?, 1, ?) "
                         "ON CONFLICT (shop_id, product_id) DO UPDATE SET version = product_pictures.version + 1, "
                         "picture_b64 = excluded.picture_b64",
                         {m_shop, id, jsonText(incoming, "image_b64")});
        // The photo is news of its product: its next version, so counters fetch the photo.
        if (stored) put("product", id, stored->version + 1, std::max(stored->stampMs, trustedStamp(stampOf(incoming), m_now)),
                        stored->deleted, stored->payload, nullptr);
    }

    // The stored copy read ahead, taken once, by the first record of its id: a later one of the
    // same id reads the copy the first wrote.
    std::optional<SyncedRecord> storedCopy(const std::string& entity, const std::string& id) {
        if (const auto kind = m_readAhead.find(entity); kind != m_readAhead.end())
            if (const auto ahead = kind->second.find(id); ahead != kind->second.end()) {
                std::optional<SyncedRecord> record = std::move(ahead->second);
                kind->second.erase(ahead);
                return record;
            }
        if (entity != "bill") return storedRecord(*m_sql, m_shop, entity, id);
        // A bill's number is read with it, in one trip, for its numbering after.
        const std::vector<SqlRows> read = m_sql->execAll({storedRecordQuery(m_shop, entity, id), numberOfBillQuery(m_shop, id)});
        m_billNumbers[id] = numberIn(read[1]);
        return storedRecordIn(entity, id, read[0]);
    }

    // A movement sent again or removed is weighed as every other record is, after the new ones
    // about it.
    void writeMovements(const RecordKind& kind, const Json& list) {
        std::vector<const Json*> run;  // new ones, as far as the push says
        for (const Json& record : list) {
            if (!record.is_object()) continue;
            if (isNewMovement(record)) {
                run.push_back(&record);
                continue;
            }
            writeNewMovements(kind, run);
            run.clear();
            writeRecord(kind, record);
        }
        writeNewMovements(kind, run);
    }

    // The first run is the head of the list, written with the lock; the sale of a movement that
    // was stored already is put back after.
    void writeNewMovements(const RecordKind& kind, const std::vector<const Json*>& run) {
        if (run.empty()) return;
        NewMovements movements;
        std::vector<SqlRows> results;
        if (m_head) {
            // Its statements ran already: a run other than the one they wrote would count their sales twice.
            if (m_head->run != run || m_changes != 0) throw std::logic_error("a push's first movements are not the head of its list");
            movements = std::move(*m_head);
            results = std::move(m_headRows);
            m_head.reset();
        } else {
            movements = newMovements(run, m_shop, m_session, m_now, m_changes);
            results = m_sql->execAll(movements.statements);
        }
        m_changes += static_cast<std::int64_t>(run.size());
        const std::size_t inserts = movements.inserts;
        const auto& together = movements.together;
        const auto& oneByOne = movements.oneByOne;
        std::set<std::string> inserted;
        for (std::size_t n = 0; n < inserts; ++n)
            for (const SqlRow& row : results[n]) inserted.insert(row.text(0));
        std::map<std::string, double> sold;  // product id → its stock after the sale
        for (std::size_t n = inserts; n < results.size(); ++n)
            for (const SqlRow& row : results[n]) sold[row.text(0)] = row.real(1);

        // The first of an id sent twice was written; the next meets it stored.
        std::vector<const Json*> sentAgain;
        for (const Json* incoming : run) {
            if (inserted.erase(jsonText(*incoming, "id")))
                noteVersion("stock", jsonText(*incoming, "id"), 1);
            else
                sentAgain.push_back(incoming);
        }
        const auto written = [&sentAgain](const Json* movement) { return std::ranges::find(sentAgain, movement) == sentAgain.end(); };
        for (const auto& [movement, delta] : together) {
            const std::string product = jsonText(*movement, "product_id");
            const auto moved = sold.find(product);
            if (!written(movement)) {
                if (moved != sold.end()) addStock(product, -delta, false);  // counted when it first came
                continue;
            }
            if (moved != sold.end()) m_countAfterPush[product] = moved->second;
            m_pushedStock[product] += moved == sold.end() ? moveStockPast(product, delta, *movement) : delta;
        }
        for (const Json* movement : oneByOne) {
            if (!written(movement)) continue;
            const std::string product = jsonText(*movement, "product_id");
            m_pushedStock[product] += moveStock(product, deltaOf(*movement), *movement);
        }
        for (const Json* incoming : sentAgain) writeRecord(kind, *incoming);
    }

    void writeRecord(const RecordKind& kind, const Json& incoming) {
        const std::string id = jsonText(incoming, "id");
        if (id.empty()) return;
        const std::string entity = kind.entity;
        if (entity == "product" && incoming.contains("image_b64")) return writePicture(id, incoming);

        const std::int64_t stamp = trustedStamp(stampOf(incoming), m_now);
        const bool deleting = marksDeletion(incoming);
        const std::optional<SyncedRecord> stored = storedCopy(entity, id);
        const std::set<std::string>& ignored = entity == "product" ? kNotTheProductsOwn : kNotContent;
        if (stored) {
            const bool stale = kind.versioned ? jsonInteger(incoming, "base_version") < stored->version : stamp < stored->stampMs;
            const bool same = !stored->deleted && !deleting && sameContent(stored->payload, incoming, ignored);
            if (stale && same && kind.versioned && entity != "product") {
                // Sent again as it stands here: no change, and no conflict with itself.
                noteVersion(entity, id, stored->version);
                const std::string held = jsonText(stored->payload, "bill_no");
                if (entity == "bill" && held != jsonText(incoming, "bill_no")) rename(id, held);
                return;
            }
            // A product whose copy differs only in its stock was sold on two counters: no conflict,
            // the server counts both sales from their movements.
            if (stale && !(same && entity == "product")) {
                if (kind.versioned || !same) conflict(*stored, conflictName(entity, stored->payload));
                return;
            }
        }
        if (stored && entity == "product" && countedAsSent(*stored, incoming, deleting)) {
            noteVersion(entity, id, stored->version);
            return;
        }
        Json payload = storedPayload(incoming, stamp);
        if (entity == "bill" && !deleting) numberBill(id, payload, stored.has_value());
        if (entity == "product") {
            // A product new to the server brings its stock, movements so far counted in; from then on
            // the server counts the movements.
            if (!stored) addStock(id, jsonNumber(incoming, "stock"), true);
            payload.erase("stock");
        }
        if (entity == "stock" && !stored && !deleting) {
            const std::string product = jsonText(incoming, "product_id");
            m_pushedStock[product] += moveStock(product, deltaOf(incoming), incoming);
        }
        // A bill given its number, or a stamp from a clock ahead, goes back to its counter as kept.
        const bool asSent = stamp == stampOf(incoming) && jsonText(payload, "bill_no") == jsonText(incoming, "bill_no");
        put(entity, id, stored ? stored->version + 1 : 1, stamp, deleting, payload, asSent ? &incoming : nullptr);
    }

    // Whether a product's copy is the stored product with the stock that this push's sales left it
    // at: the sold-out stock of a sale is no change of the product, which every counter counts from
    // the sale's movement. Written again, each line of each bill made its product a new version, in
    // every index of the shop's records and in every other counter's next pull.
    bool countedAsSent(const SyncedRecord& stored, const Json& incoming, bool deleting) const {
        const auto count = m_countAfterPush.find(stored.id);
        const auto sent = incoming.find("stock");
        return count != m_countAfterPush.end() && sent != incoming.end() && sent->is_number() &&
               sent->get<double>() == count->second && !stored.deleted && !deleting &&
               sameContent(stored.payload, incoming, kBesideTheCount);
    }

    void writeShop(const Json& shop) {
        const std::optional<SyncedRecord> stored = storedRecord(*m_sql, m_shop, "shop", "main");
        if (stored && jsonInteger(shop, "base_version") < stored->version) {
            if (sameContent(stored->payload, shop, kNotTheShopsOwn))
                noteVersion("shop", "main", stored->version);
            else
                conflict(*stored, jsonText(stored->payload, "name").empty() ? "Shop details" : jsonText(stored->payload, "name"));
            return;
        }
        Json payload = shop;
        payload.erase("base_version");
        payload.erase("version");
        const std::int64_t stamp = trustedStamp(stampOf(shop), m_now);
        put("shop", "main", stored ? stored->version + 1 : 1, stamp, false, payload, stamp == stampOf(shop) ? &shop : nullptr);
        if (const std::string name = jsonText(shop, "name"); !name.empty())
            m_sql->execLater("UPDATE shops SET name = ?, profile_pending = 0 WHERE id = ?", {name, m_shop});
    }

    // The floor is merged table by table and session by session: two counters seating two tables
    // at once both keep theirs, and neither is told of a conflict.
    void writeFloor(const Json& pushed) {
        const std::optional<SyncedRecord> stored = storedRecord(*m_sql, m_shop, "restaurant", "main");
        Json floor = stored ? stored->payload : Json::object();
        if (!mergeFloor(floor, pushed, m_now)) return;
        put("restaurant", "main", stored ? stored->version + 1 : 1, jsonInteger(floor, "updated_at_ms"), false, floor, nullptr);
    }

    // One record of the shop (its settings) that the later change wins.
    void writeByStamp(const char* entity, const char* name, const Json& incoming) {
        const std::int64_t stamp = trustedStamp(stampOf(incoming), m_now);
        const std::optional<SyncedRecord> stored = storedRecord(*m_sql, m_shop, entity, "main");
        if (stored && stamp < stored->stampMs) {
            if (!sameContent(stored->payload, incoming, kNotContent)) conflict(*stored, name);
            return;
        }
        Json payload = incoming;
        payload.erase("base_version");
        payload.erase("version");
        put(entity, "main", stored ? stored->version + 1 : 1, stamp, false, payload, stamp == stampOf(incoming) ? &incoming : nullptr);
    }

    SqlDialect m_dialect;
    std::int64_t m_shop;
    std::int64_t m_session;
    std::int64_t m_now;
    const Json& m_body;
    std::vector<ReadAhead> m_reads;  // the stored copies the push reads ahead, kind by kind
    SqlConnection* m_sql = nullptr;  // the caller's transaction, from `write`
    std::int64_t m_last = 0;         // the shop's last change number before this push
    std::int64_t m_changes = 0;      // the changes this push wrote so far, numbered on from m_last
    std::optional<NewMovements> m_head;  // the head of the push's movements, written with the lock, until taken
    std::vector<SqlRows> m_headRows;     // what its statements answered
    std::map<std::string, double> m_pushedStock;  // product id → what this push's new movements moved
    // product id → its stock as this push's last movement of it left it, where the database said
    std::map<std::string, double> m_countAfterPush;
    struct HeldStock {
        std::string productId, productName, billId, reference;
    };
    std::vector<HeldStock> m_floors;            // the stocks this push held at the floor, in order
    std::optional<bool> m_blocksBelowZero;      // the shop's setting, read at the first need
    std::optional<std::map<std::string, std::vector<double>>> m_othersMoves;  // product id → moves, read at the first need
    // entity → id → its stored copy, until taken
    std::map<std::string, std::map<std::string, std::optional<SyncedRecord>>> m_readAhead;
    std::map<std::string, std::optional<std::string>> m_billNumbers;  // bill id → the number it held, read with it, until taken
    std::map<std::string, bool> m_claimedAhead;  // new bill id → whether the reads claimed its number, until taken
    Json m_renames = Json::array();
    Json m_versions = Json::array();
    Json m_conflicts = Json::array();
};

SqlStatement lockShopChangesQuery(SqlDialect dialect, std::int64_t shopId) {
    // SQLite's write transaction holds the whole database already. On PostgreSQL the row is the
    // count's own, which no other row names: a bill's number, a token or a sign-in of the shop
    // checks the shop's key, never this row, and does not wait for the push.
    return {dialect == SqlDialect::postgres ? "SELECT change_seq FROM shop_changes WHERE shop_id = ? FOR UPDATE"
                                            : "SELECT change_seq FROM shop_changes WHERE shop_id = ?",
            {shopId}};
}

SyncPush::SyncPush(SqlDialect dialect, std::int64_t shopId, std::int64_t sessionId, const Json& body, std::int64_t nowMs)
    : m_writer(std::make_unique<Writer>(dialect, shopId, sessionId, body, nowMs)) {}

SyncPush::~SyncPush() = default;

std::vector<SqlStatement> SyncPush::statementsAhead() const { return m_writer->statementsAhead(); }

Json SyncPush::write(SqlConnection& sql, std::int64_t lastChange, std::vector<SqlRows> ahead) {
    return m_writer->write(sql, lastChange, std::move(ahead));
}

}  // namespace morvane::server
