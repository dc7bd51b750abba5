/*
 * Asks the server for what changed since the last pull, merges the reply and then moves the stored
 * marks on. pull() builds the request and hands an accepted reply to applyReply(), which merges
 * events or snapshot lists before it writes the cursor and the last sync time, so an error thrown
 * by the merge leaves both marks as they were and the next pull asks for the same span. A fast
 * restore can leave a HistoryCursor, which historyPage() trades for the next one, page by page.
 * floor() stands apart: it asks from the restaurant section's own stamp and touches none of these
 * marks.
 */
#include "core/sync/sync_pull.h"

#include <QDebug>

#include <chrono>

#include "core/data/stowbox_database.h"
#include "core/sync/picture_download.h"
#include "core/sync/pull_events.h"
#include "core/sync/pulled_batch.h"
#include "core/sync/shop_sync.h"
#include "core/sync/sync_media_helper.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_pull_phase.h"
#include "core/sync/sync_reply.h"
#include "core/sync/sync_sections.h"
#include "core/utils/json_text.h"
#include "features/inventory/data/stock_trust.h"
#include "features/shop/data/shop_model.h"

namespace morvane {

namespace {

// Only these lists, and the shop and restaurant maps, make a snapshot count as a change. A reply
// that brings nothing but a business_profile or label_templates reports none.
constexpr const char* kSnapshotLists[] = {
    "products",          "bills",          "stock_movements", "customers",      "customer_payments",
    "expenses",          "suppliers",      "purchase_invoices", "supplier_payments", "stock_lots",
    "shop_categories",   "catalog_groups", "recipe_docs"};

// The pointer leads into `reply`, so it holds only while that object lives and is neither changed
// nor moved from. A key that is present with the wrong type still gives a pointer, which is why
// callers check the type themselves.
const SyncJson* field(const SyncJson& reply, const char* key) {
    const auto found = reply.find(key);
    return found == reply.end() ? nullptr : &*found;
}

bool nonEmptyObject(const SyncJson* value) {
    return value && value->is_object() && !value->empty();
}

bool bodyChanged(const SyncJson& reply) {
    for (const char* key : kSnapshotLists) {
        const SyncJson* list = field(reply, key);
        if (list && list->is_array() && !list->empty()) return true;
    }
    return nonEmptyObject(field(reply, "shop")) || nonEmptyObject(field(reply, "restaurant"));
}

// A mark may come as a number or as text. A missing key, a number that gives no integer and text
// that is no number all read as 0; 400.0 gives 400.
std::int64_t markOf(const SyncJson& history, const char* key) {
    const SyncJson* value = field(history, key);
    if (!value) return 0;
    if (value->is_number()) return jsonInteger(*value).value_or(0);
    return jsonValueText(*value).trimmed().toLongLong();
}

// Whether anything older remains is not decided here: applyReply() asks hasMore(), while
// historyPage() hands the cursor on as it is.
HistoryCursor cursorOf(const SyncJson& history) {
    return {.billsBeforeMs = markOf(history, "bills_before_ms"),
            .billsBeforeId = pulledAnyText(history, "bills_before_id"),
            .movesBeforeMs = markOf(history, "movements_before_ms"),
            .movesBeforeId = pulledAnyText(history, "movements_before_id")};
}

// Puts the pull phase back to idle when the pull ends, by its result or by an error.
struct IdleAtEnd {
    SyncPullPhase& phase;
    ~IdleAtEnd() { phase.show(SyncPullSection::idle); }
};

}  // namespace

SyncPull::SyncPull(SyncStores stores, HttpClient http, PullApplication& application, PictureDownload& pictures,
                   std::function<void()> scheduleSync)
    : m_stores(stores),
      m_http(std::move(http)),
      m_application(application),
      m_pictures(pictures),
      m_scheduleSync(std::move(scheduleSync)) {}

// A blank path means the shop has no such picture and is not missing; only a path whose local
// image fails the check is. True makes pull() ask for the shop again, even if it has not changed
// since the last pull.
bool SyncPull::shopMediaMissing() const {
    const std::shared_ptr<ShopModel> shop = StowboxDatabase::shopBox().get(stowbox::Key("shop_details"));
    if (!shop) return false;
    const auto missing = [](const QString& path) {
        return !path.trimmed().isEmpty() && !SyncMediaHelper::localImageOk(path);
    };
    return missing(shop->logoPath) || missing(shop->payQrPath);
}

QCoro::Task<SyncResult> SyncPull::pull(QString token, SyncExchange::PullOptions options) {
    SyncMeta& meta = m_stores.meta;
    // An override counts by being present, not by its value: 0 is a valid override and asks for
    // everything. It also drops the cursor, since a stored 42 would otherwise go out beside
    // since_ms=0.
    const std::int64_t since = options.sinceMsOverride.value_or(meta.lastSyncMs());
    const std::int64_t cursor = options.sinceMsOverride ? 0 : meta.eventCursor();
    HttpRequest request{.method = "GET",
                        .path = QStringLiteral("/api/sync_pull"),
                        .timeout = std::chrono::milliseconds(kTimeoutMs),
                        .token = token,
                        .maxBodyBytes = kMaxReplyBytes};
    request.query.addQueryItem(QStringLiteral("since_ms"), QString::number(since));
    if (cursor > 0) request.query.addQueryItem(QStringLiteral("cursor"), QString::number(cursor));
    request.query.addQueryItem(QStringLiteral("media"), QStringLiteral("meta"));
    request.query.addQueryItem(QStringLiteral("include_images"), QStringLiteral("1"));
    if (shopMediaMissing()) request.query.addQueryItem(QStringLiteral("include_shop"), QStringLiteral("1"));
    if (options.fastRestore) request.query.addQueryItem(QStringLiteral("fast"), QStringLiteral("1"));

    // Made before the first suspension and kept in this frame, so it also covers applyReply(),
    // which is awaited below, and an error thrown by the send.
    const IdleAtEnd idle{m_stores.phase};
    const HttpResponse response = co_await m_http.send(std::move(request));
    std::expected<SyncJson, SyncResult> reply = acceptedSyncReply(response.status, response.body, "Pull");
    // A refused reply ends here, before anything is merged or any mark is written.
    if (!reply) co_return std::move(reply).error();
    co_return co_await applyReply(std::move(token), std::move(*reply), options);
}

QCoro::Task<SyncResult> SyncPull::applyReply(QString token, SyncJson reply, SyncExchange::PullOptions options) {
    SyncMeta& meta = m_stores.meta;
    std::size_t applied = 0;
    const SyncJson* events = field(reply, "events");
    // A missing or empty events list sends the reply down the snapshot branch, where the lists are
    // taken from the reply itself.
    if (events && events->is_array() && !events->empty()) {
        m_stores.phase.show(SyncPullSection::other);
        GroupedEvents grouped = groupEvents(*events);
        co_await m_application.apply(std::move(grouped.pull), {.forceShop = options.forceShop, .mergeProducts = true});
        // The server's own stock bookings (grouped.stockApplies) change nothing here: local stock
        // follows the movements themselves.
        if (const SyncJson* shop = field(reply, "shop"); nonEmptyObject(shop))
            dropUnreadable("shop", [&] { ShopSync::applyMap(*shop, options.forceShop, meta); });
        // The floor is merged only where a restaurant section exists. Like the shop map above, it
        // is wrapped so that one unreadable map does not throw away the rest of the pull.
        if (const SyncJson* restaurant = field(reply, "restaurant"); nonEmptyObject(restaurant) && m_stores.restaurant)
            dropUnreadable("restaurant floor", [&] { m_stores.restaurant->applyPull(*restaurant); });
        // Counts the events received, not those that could be stored, so a skipped event still
        // counts towards another run and towards `changed`.
        applied = events->size();
    } else {
        // The reply is not moved in: the steps below and bodyChanged() at the end still read it.
        co_await m_application.apply(reply, {.forceShop = options.forceShop, .mergeProducts = false});
    }

    if (const SyncJson* templates = field(reply, "label_templates"); templates && m_stores.labelTemplates)
        m_stores.labelTemplates->applyAdminPull(*templates);
    if (const SyncJson* next = field(reply, "next_cursor"); next && next->is_number()) {
        const std::int64_t moved = jsonInteger(*next).value_or(0);
        // The cursor only moves forward. With 80 stored, a reply naming 12 leaves 80; a missing or
        // non-numeric next_cursor changes nothing.
        if (moved > meta.eventCursor()) meta.setEventCursor(moved);
    }
    m_stores.stockTrust.savePeers(field(reply, "peer_devices"));
    m_stores.stockTrust.saveFloors(field(reply, "stock_floors"));
    const SyncJson* serverTime = field(reply, "server_time_ms");
    const std::optional<std::int64_t> serverMs =
        serverTime && serverTime->is_number() ? jsonInteger(*serverTime) : std::nullopt;
    // The next pull sends this back as since_ms, so the server's own time is preferred and this
    // device's clock serves only when none came. It is written after the merge and before the
    // pictures: an error while fetching a picture does not undo it.
    meta.setLastSyncMs(serverMs.value_or(meta.nowMs()));

    if (options.fastRestore) {
        if (const SyncJson* history = field(reply, "history"); history && history->is_object()) {
            const HistoryCursor left = cursorOf(*history);
            if (left.hasMore()) m_pendingHistory = left;
        }
    }

    const SyncJson* ids = field(reply, "image_ids");
    // A copy, because bodyChanged() still needs the reply whole. Anything but a list becomes an
    // empty array, so each branch below can pass it on unchecked.
    SyncJson imageIds = ids && ids->is_array() ? *ids : SyncJson::array();
    if (!options.downloadImages) {
        m_pictures.defer(std::move(imageIds));
    } else if (options.fastRestore) {
        // The restored device opens at once; its pictures come in behind it.
        m_pictures.finish(token, std::move(imageIds));
    } else {
        // The items show as being pulled only while a picture is fetched: shown at every pull, the
        // empty items screen blinked to its loading skeleton and back every twenty seconds.
        const auto showItems = [this] { m_stores.phase.show(SyncPullSection::items); };
        // The token is passed as a copy here because the next call needs it too.
        co_await m_pictures.downloadPending(token, showItems);
        co_await m_pictures.restoreMissing(token, std::move(imageIds), showItems);
    }

    // Asked for after the cursor was stored, so the next run starts behind these events: 299
    // events ask for none, 300 for one.
    if (applied >= kEventsForAnotherRun && m_scheduleSync) m_scheduleSync();
    co_return SyncResult{.ok = true, .message = QStringLiteral("Synced"), .changed = applied > 0 || bodyChanged(reply)};
}

// Gives nullopt both for a refused reply and for an accepted one without a history object, so a
// caller cannot tell these apart. The event cursor and the last sync time stay untouched, as a
// page reaches back and not forward.
QCoro::Task<std::optional<HistoryCursor>> SyncPull::historyPage(QString token, HistoryCursor cursor) {
    HttpRequest request{.method = "GET",
                        .path = QStringLiteral("/api/sync_pull"),
                        .timeout = std::chrono::milliseconds(kHistoryTimeoutMs),
                        .token = token,
                        .maxBodyBytes = kMaxReplyBytes};
    request.query.addQueryItem(QStringLiteral("fast"), QStringLiteral("1"));
    request.query.addQueryItem(QStringLiteral("section"), QStringLiteral("history"));
    request.query.addQueryItem(QStringLiteral("before_bills_ms"), QString::number(cursor.billsBeforeMs));
    request.query.addQueryItem(QStringLiteral("before_bills_id"), cursor.billsBeforeId);
    request.query.addQueryItem(QStringLiteral("before_moves_ms"), QString::number(cursor.movesBeforeMs));
    request.query.addQueryItem(QStringLiteral("before_moves_id"), cursor.movesBeforeId);
    const HttpResponse response = co_await m_http.send(std::move(request));
    SyncJson reply = decodeReplyObject(response.body);
    if (!acceptedReply(response.status, reply)) co_return std::nullopt;
    std::optional<HistoryCursor> next;
    // The cursor must be read before the reply is moved into apply(); after that `history` would
    // point into a moved-from object.
    if (const SyncJson* history = field(reply, "history"); history && history->is_object()) next = cursorOf(*history);
    co_await m_application.apply(std::move(reply), {});
    co_return next;
}

// Unlike pull(), this turns network and merge errors into false instead of throwing them. Without
// a restaurant section it answers false before any request is made.
QCoro::Task<bool> SyncPull::floor(QString token) {
    if (!m_stores.restaurant) co_return false;
    HttpRequest request{.method = "GET",
                        .path = QStringLiteral("/api/sync_pull"),
                        .timeout = std::chrono::milliseconds(kFloorTimeoutMs),
                        .token = token,
                        .headers = {{"Accept", "application/json"}}};
    // The server's own stamp of the floor last merged here, not this counter's clock: a change
    // made here after another counter's reached the server must not hide that one. A counter that
    // merged none asks for all of it.
    request.query.addQueryItem(QStringLiteral("since_ms"), QString::number(m_stores.restaurant->pullSinceMs()));
    request.query.addQueryItem(QStringLiteral("section"), QStringLiteral("restaurant"));
    try {
        const HttpResponse response = co_await m_http.send(std::move(request));
        const SyncJson reply = decodeReplyObject(response.body);
        const SyncJson* restaurant = field(reply, "restaurant");
        // An accepted reply with an empty or missing floor also gives false, and nothing is
        // merged.
        if (!acceptedReply(response.status, reply) || !nonEmptyObject(restaurant)) co_return false;
        co_return m_stores.restaurant->applyPull(*restaurant);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[sync] floor pull: %1").arg(QString::fromUtf8(error.what()));
        co_return false;
    }
}

}  // namespace morvane
