#include "core/sync/sync_push.h"

#include <QDebug>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <chrono>

#include "core/auth/auth_session.h"
#include "core/catalog/catalog_groups_store.h"
#include "core/catalog/category_helper.h"
#include "core/data/stowbox_database.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/product_photo_upload.h"
#include "core/sync/product_push.h"
#include "core/sync/pull_application.h"
#include "core/sync/push_records.h"
#include "core/sync/setting_reads.h"
#include "core/sync/shop_settings_sync.h"
#include "core/sync/shop_sync.h"
#include "core/sync/sync_meta.h"
#include "core/sync/sync_queue.h"
#include "core/sync/sync_reply.h"
#include "core/sync/sync_sections.h"
#include "core/utils/worker_thread.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/inventory/data/movement_box.h"

namespace morvane {

namespace {

constexpr const char* kStockTrackingDirty = "stock_tracking_sync_dirty_v1";
const QString kOpenPushPrefix = QStringLiteral("sync_open_push_");

// The objects stamped no later than the cut: whatever changed after the push began waits for the
// next one.
SyncJson capped(SyncJson list, std::int64_t cut) {
    SyncJson kept = SyncJson::array();
    for (SyncJson& object : list)
        if (rowStamp(object) <= cut) kept.push_back(std::move(object));
    return kept;
}

QCoro::Task<HttpResponse> sendPush(HttpClient http, QString token, QString pushId, QByteArray body, int timeoutMs) {
    HttpRequest request{.method = "POST",
                        .path = QStringLiteral("/api/sync_push"),
                        .timeout = std::chrono::milliseconds(timeoutMs),
                        .token = token,
                        .body = EncodedJson{std::move(body)},
                        .headers = {{"X-Sync-Push-Id", pushId.toUtf8()}}};
    co_return co_await http.send(std::move(request));
}

QByteArray encoded(const SyncJson& body) {
    return QByteArray::fromStdString(body.dump(-1, ' ', false, SyncJson::error_handler_t::replace));
}

}  // namespace

SyncPush::SyncPush(SyncStores stores, HttpClient http, std::vector<PendingProductImage>& pendingImages,
                   std::function<void()> scheduleSync, std::function<void()> pushedLive,
                   std::function<void(const QStringList&)> lostEdits)
    : m_stores(stores),
      m_http(std::move(http)),
      m_reply(stores, pendingImages, std::move(scheduleSync)),
      m_funnel(StowboxDatabase::settingsBox()),
      m_pushedLive(std::move(pushedLive)),
      m_lostEdits(std::move(lostEdits)) {}

QString SyncPush::pushIdFor(std::int64_t since) {
    stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
    const std::string key = (kOpenPushPrefix + QString::number(since)).toStdString();
    const QString open = settingText(settings.get(key));
    if (!open.isEmpty()) return open;
    const std::optional<AuthUser>& user = AuthSession::instance().user();
    const QString made = QStringLiteral("%1-%2-%3")
                             .arg(user ? QString::number(user->id) : QStringLiteral("u"))
                             .arg(since)
                             .arg(m_stores.meta.nowMs());
    settings.put(key, stowbox::Value(made.toStdString()));
    return made;
}

std::optional<QString> SyncPush::waitsFor(std::int64_t since) const {
    // A device that never pushed lists every record without the indexes.
    if (since < 1) return std::nullopt;
    if (m_stores.recipes)
        if (std::optional<QString> recipes = m_stores.recipes->pushWaitsFor(since)) return recipes;
    // The movements never stamped are found by their day, through the index being made.
    if (const std::shared_ptr<MovementBox::Making> making = StowboxDatabase::stockMovementBox().making())
        return making->text();
    return std::nullopt;
}

QCoro::Task<SyncResult> SyncPush::push(QString token, bool force) {
    SyncMeta& meta = m_stores.meta;
    Sent sent;
    const SyncQueue::PushCutHold hold(m_stores.queue);
    sent.cut = meta.nowMs();
    // A forced push too sends only what changed since the server last took a push: what it took
    // then it holds. Only a device that never pushed sends everything.
    sent.since = meta.lastPushMs();
    const std::int64_t since = sent.since;
    const std::int64_t cut = sent.cut;

    // The start's sync runs before the window, and the window lets the index be made: a push that
    // failed on it would hold the start at "Could not refresh" for good. Nothing is sent and the
    // push's time stays, so the next run sends all of it.
    if (const std::optional<QString> waits = waitsFor(since))
        co_return SyncResult{.ok = true, .message = *waits};
    std::optional<SyncJson> shop = co_await ShopSync::payload(since, cut, meta);
    const PushRecords records(meta);
    // A turn of the event loop between the lists: each walks a box of the shop, and together they
    // would hold the screen still for longer than a user should wait at a tap.
    SyncJson changedProducts = co_await productsPayload(since, cut, meta);
    SyncJson products = capped(std::move(changedProducts), cut);
    co_await breathe();
    const bool walksBillStamps = !m_walkedBillStamps;
    SyncJson billsChanged = co_await billsPayload(since, true, meta, changedBills(), cut);
    SyncJson bills = capped(std::move(billsChanged), cut);
    co_await breathe();
    // The lists in the body's order, each capped at the cut.
    const std::pair<const char*, SyncJson> lists[] = {
        {"stock_movements", capped(records.stockMovements(since, cut), cut)},
        {"customers", capped(records.customers(since), cut)},
        {"customer_payments", capped(records.customerPayments(since), cut)},
        {"expenses", capped(records.expenses(since), cut)},
        {"suppliers", capped(records.suppliers(since), cut)},
        {"purchase_invoices", capped(records.purchases(since), cut)},
        {"supplier_payments", capped(records.supplierPayments(since), cut)},
        {"stock_lots", capped(records.stockLots(since), cut)},
        {"shop_categories", capped(m_stores.categories.payloadSince(since), cut)},
        {"catalog_groups", capped(m_stores.catalogGroups.payloadSince(since), cut)},
        {"recipe_docs", m_stores.recipes ? capped(m_stores.recipes->payloadSince(since, cut), cut) : SyncJson::array()},
    };
    const std::int64_t restaurantStamp = meta.restaurantStampToPush(since);
    const bool sendRestaurant =
        m_stores.restaurant && (force || restaurantStamp > since) && restaurantStamp <= cut;
    const bool dirty = settingBool(StowboxDatabase::settingsBox().get(kStockTrackingDirty)) == true;
    std::optional<SyncJson> shopSettings =
        ShopSettingsSync(meta, m_stores.businessProfile, m_stores.stockPolicy).payload(since, cut);

    const bool anyList = !products.empty() || !bills.empty() ||
                         std::any_of(std::begin(lists), std::end(lists), [](const auto& l) { return !l.second.empty(); });
    if (!force && !dirty && !shop && !anyList && !sendRestaurant && !shopSettings) {
        m_walkedBillStamps = m_walkedBillStamps || walksBillStamps;
        co_return SyncResult{.ok = true, .message = QStringLiteral("Nothing to push")};
    }

    // A saved sale's stock is final with a write its save leaves for the next flush of the settings
    // to take along: on disk before the server can learn of the sale, so that no power cut can
    // have the next start post its stock again under movements the server never saw.
    StowboxDatabase::settingsBox().flush();
    m_stores.queue.markOpenSyncing();
    sent.pushId = pushIdFor(since);

    SyncJson body{{"push_id", sent.pushId.toStdString()}};
    if (shop) body["shop"] = std::move(*shop);
    if (!products.empty()) body["products"] = std::move(products);
    if (!bills.empty()) body["bills"] = std::move(bills);
    for (const auto& [key, list] : lists) {
        if (list.empty()) continue;
        if (std::string_view(key) == "recipe_docs")
            for (const SyncJson& document : list) sent.recipeIds.append(pulledAnyText(document, "id"));
        body[key] = list;
    }
    if (sendRestaurant) body["restaurant"] = m_stores.restaurant->payload(since);
    if (shopSettings) body["business_profile"] = std::move(*shopSettings);
    sent.carriedFunnel = m_funnel.pending();
    if (sent.carriedFunnel) body["funnel_event"] = "first_print";
    body["stock_tracking"] = m_stores.stockPolicy.tracksStock();
    sent.photos = takeProductPhotos(body);
    sent.body = std::make_shared<const SyncJson>(std::move(body));

    // The worker only reads the body, and nothing writes it while it does.
    QFuture<QByteArray> encoding = runOnWorker([body = sent.body] { return encoded(*body); });
    QByteArray bytes = co_await encoding;
    const HttpResponse response = co_await sendPush(m_http, token, sent.pushId, std::move(bytes), kTimeoutMs);
    std::expected<SyncJson, SyncResult> reply = acceptedSyncReply(response.status, response.body, "Push");
    if (!reply) co_return std::move(reply).error();
    // What the walk found is on the server now.
    m_walkedBillStamps = m_walkedBillStamps || walksBillStamps;
    co_return co_await accepted(std::move(token), std::move(*reply), std::move(sent));
}

std::optional<std::vector<QString>> SyncPush::changedBills() const {
    if (!m_walkedBillStamps) return std::nullopt;
    std::vector<QString> ids;
    for (const SyncRef& ref : m_stores.queue.openRecords())
        if (ref.entity == QLatin1String("bill")) ids.push_back(ref.id);
    return ids;
}

QCoro::Task<SyncResult> SyncPush::accepted(QString token, SyncJson reply, Sent sent) {
    SyncMeta& meta = m_stores.meta;
    stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
    const SyncJson none;
    const auto part = [&reply, &none](const char* key) -> const SyncJson& {
        const auto found = reply.find(key);
        return found == reply.end() ? none : *found;
    };

    m_reply.applyBillRenames(part("bill_renames"));
    if (sent.carriedFunnel) m_funnel.markSent();
    settings.deleteKey(kStockTrackingDirty);
    if (!sent.recipeIds.isEmpty() && m_stores.recipes) m_stores.recipes->markSynced(sent.recipeIds, sent.cut);
    const PushReply::Conflicts conflicts = m_reply.applyConflicts(part("conflicts"), sent.cut, *sent.body);
    const std::optional<QString>& notice = conflicts.notice;
    m_reply.rememberEntityVersions(part("entity_versions"));

    const SyncJson photos = photosForWrittenProducts(sent.photos, part("entity_versions"), sent.cut + 1);
    bool photosSent = true;
    if (!photos.empty()) {
        ProductPhotoUpload upload(m_http, [this](const SyncJson& versions) { m_reply.rememberEntityVersions(versions); });
        photosSent = co_await upload.push(token, sent.pushId, photos);
    }
    // The mark stays at the cut even when photos went up: a record changed during the push,
    // stamped a moment after the cut, must be picked up by the next push.
    if (meta.lastPushMs() < sent.cut) meta.setLastPushMs(sent.cut);
    meta.setConflictNotice(notice.value_or(QString()));
    if (!photosSent) {
        // Their products go again with the next push, photos and all.
        for (const SyncJson& photo : photos) {
            const QString id = pulledAnyText(photo, "id");
            if (!id.isEmpty()) meta.touchProduct(id, {.atMs = meta.lastPushMs() + 1, .enqueue = true});
        }
    }
    const auto mediaFailed = reply.find("media_failed");
    if (mediaFailed != reply.end() && *mediaFailed == SyncJson(true))
        meta.touchShop({.atMs = meta.lastPushMs() + 1, .enqueue = true});
    settings.deleteKey((kOpenPushPrefix + QString::number(sent.since)).toStdString());
    if (!conflicts.lost.isEmpty() && m_lostEdits) m_lostEdits(conflicts.lost);
    if (m_pushedLive) m_pushedLive();
    co_return SyncResult{.ok = true, .message = notice.value_or(QStringLiteral("Pushed"))};
}

QCoro::Task<bool> SyncPush::pushLive(QString token) {
    try {
        SyncJson bills = co_await billsPayload(m_stores.meta.lastPushMs(), false, m_stores.meta, changedBills());
        if (bills.empty() && !m_stores.restaurant) co_return true;
        const QString pushId = QStringLiteral("live-%1").arg(m_stores.meta.nowMs());
        SyncJson body{{"push_id", pushId.toStdString()}};
        // What changed since the last whole push reached the server: a live push that failed is
        // carried again by the next.
        if (m_stores.restaurant) body["restaurant"] = m_stores.restaurant->payload(m_stores.meta.lastPushMs());
        if (!bills.empty()) body["bills"] = std::move(bills);
        QFuture<QByteArray> encoding = runOnWorker([body = std::move(body)] { return encoded(body); });
        QByteArray bytes = co_await encoding;
        const HttpResponse response = co_await sendPush(m_http, token, pushId, std::move(bytes), kLiveTimeoutMs);
        co_return acceptedReply(response.status, decodeReplyObject(response.body));
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[sync] live push: %1").arg(QString::fromUtf8(error.what()));
    }
    co_return false;
}

}  // namespace morvane
