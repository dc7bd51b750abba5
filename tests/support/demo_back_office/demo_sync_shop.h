// One shop's synced data as the demo server keeps it: every record its counters pushed with its
// version, the log of changes that pulls read from a cursor, the bill numbers it gives out, the
// stock it counts from every movement, and the product pictures.
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>

namespace morvane::demo {

// What a pull asks for, read from its query.
struct DemoPullQuery {
    std::int64_t sinceMs = 0;
    std::int64_t cursor = 0;
    bool fast = false;
};

// Where the older bills and movements of a fast first pull continue.
struct DemoHistoryCursor {
    std::int64_t billsBeforeMs = 0;
    QString billsBeforeId{};
    std::int64_t movesBeforeMs = 0;
    QString movesBeforeId{};
};

// A plain value: the whole of it is one JSON document, which the server writes whole after every
// change. Nothing here throws for what a counter sends; records it cannot read are left out.
class DemoSyncShop final {
public:
    using Json = nlohmann::ordered_json;
    // A kind of record and how it travels.
    struct Kind;
    // The shop's next bill number of its series, for a bill made at that time (epoch
    // milliseconds). Throws std::runtime_error when none can be given.
    using BillNumbers = std::function<QString(std::int64_t billMs)>;

    // Pulls answer at most this many changes; the counter asks again from the new cursor.
    static constexpr std::size_t kEventsPerPull = 1'000;
    // A fast first pull carries this many of the newest bills and movements; history pages the
    // older ones.
    static constexpr std::size_t kFastRecords = 200;

    // A bill numbered on a counter that could not reach the server takes its number from
    // `billNumbers`, the series that counters online draw from too.
    DemoSyncShop(Json document, BillNumbers billNumbers);
    const Json& document() const { return m_doc; }

    // A push of `device` (the counter's session): the reply without "ok". A push id seen before
    // gets the reply it got then, so a retry changes nothing. Throws what the bill numbers throw,
    // the document then half changed: the caller keeps a copy to go back to.
    Json push(const Json& body, const QString& device, std::int64_t nowMs);
    // The changes since the query's cursor, or a snapshot of everything when it has none.
    Json pull(const DemoPullQuery& query, const QString& device, std::int64_t nowMs);
    // A page of bills and movements older than the cursor.
    Json history(const DemoHistoryCursor& cursor) const;
    // The shop's floor when it changed after `sinceMs`, else an empty object.
    Json restaurant(std::int64_t sinceMs) const;
    std::optional<QByteArray> picture(const QString& productId) const;
    // Every product the counters pushed and did not delete.
    Json products() const;
    // Those of them a guest orders from the table's menu: the dishes, not their ingredients.
    Json guestMenu() const;
    // The settings the shop's counters share, as they last pushed them; none before they did.
    std::optional<Json> settings() const;
    // How many records of `entity` ("product", "bill", "customer") the counters pushed and did
    // not delete.
    std::int64_t count(const char* entity) const;

private:
    // The stock a counter holds once it has taken the changes up to `upToSeq`: those, and its
    // own movements whenever it made them, since it counted those as it made them.
    struct StockView {
        QString device;
        std::int64_t upToSeq = 0;
    };

    // Writes one pushed record into the reply's lists; for a movement new to the server, the
    // product and the stock it moved.
    Json writeRecord(const Kind& kind, const Json& incoming, const QString& device, Json& reply, const Json& pushMoves);
    // The shop record as it was pushed, unless it was pushed on an older copy than the server's:
    // then the server keeps its own and the counter is told, as for a product.
    void writeShop(const Json& shop, Json& reply);
    // The shop's settings as pushed, unless another counter changed them later: that change
    // stays, and the counter is told as of a record.
    void writeSettings(const Json& settings, Json& reply);
    // The shop's one record under `entry` ("shop", "business_profile"), as pushed, at the next version.
    void keepTheShops(const char* entry, const Json& incoming, std::int64_t version, Json& reply);
    void logChange(const char* eventType, const QString& id, bool deleted, std::int64_t nowMs);
    // A record as counters read it; a product's stock as `view` sees it (every movement without one).
    Json outgoing(const Kind& kind, const QString& id, const Json& record, const StockView* view = nullptr,
                  double stockAdjustment = 0) const;
    double stockOf(const QString& productId, const StockView* view = nullptr) const;
    Json list(const Kind& kind) const;
    Json newest(const Kind& kind, std::size_t count, Json& history, const char* beforeMs, const char* beforeId) const;
    Json peers(const QString& device) const;
    Json m_doc;
    BillNumbers m_billNumbers;
    std::int64_t m_nowMs = 0;  // of the call being answered
};

}  // namespace morvane::demo
