// Change stamps, sync markers and run state in the box "settings", and the status texts built on them.
#include "core/sync/sync_meta.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_queue.h"
#include "core/utils/clock.h"
#include "core/utils/utf8_text.h"
#include "stowbox/binary/frame.h"
#include "stowbox/binary/key.h"
#include "stowbox/box/key_comparator.h"

namespace morvane {
namespace {

// Followed by entity, "_" and id, as in "sync_updated_product_p1". Stamps of bills and stock
// movements are kept in their own buckets and not under this prefix.
const QString kStampPrefix = QStringLiteral("sync_updated_");
// The one key of a stamp that the server gave.
constexpr const char* kServerMs = "server_ms";
const QString kDocVersionPrefix = QStringLiteral("sync_doc_ver_");
const QString kImageVersionPrefix = QStringLiteral("img_ver_");
// The key exists only while the image counts as cleared; setImageCleared removes it otherwise.
const QString kImageClearedPrefix = QStringLiteral("sync_image_cleared_");
// "deleted_bill_" + id for a bill, "deleted_stock_lot_" + id for a stock lot.
const QString kDeletedPrefix = QStringLiteral("deleted_");
// bucketsOf compares against these two names, so they decide which stamps leave the settings box.
const QString kBill = QStringLiteral("bill");
const QString kStock = QStringLiteral("stock");

// These single keys are listed again in isSyncStateKey; one added here and not there would survive
// clearAll.
const QString kLastSyncMs = QStringLiteral("last_sync_ms");
const QString kLastPushMs = QStringLiteral("last_push_ms");
const QString kLastAttemptMs = QStringLiteral("last_sync_attempt_ms");
const QString kLastSyncOk = QStringLiteral("last_sync_ok");
const QString kLastError = QStringLiteral("last_sync_error");
const QString kPendingOffline = QStringLiteral("sync_pending_offline");
const QString kEventCursor = QStringLiteral("sync_event_cursor");
const QString kConflictNotice = QStringLiteral("sync_conflict_notice");

const QString kOtherPhones = QStringLiteral("other phones within 20s");
const QString kDot = QStringLiteral(" \u00b7 ");

// With an empty id this gives the prefix for a walk over one entity, such as
// "sync_updated_product_". It must stay the same text as stampBoxKey, or the walks would miss what
// was written.
QString stampKey(const QString& entity, const QString& id) {
    return kStampPrefix + entity + u'_' + id;
}

// As with stampKey, an empty id gives the prefix that deletedRecords walks. queueForCommit builds
// the same text through joinedKey.
QString deletionKey(const QString& entity, const QString& id) {
    return kDeletedPrefix + entity + u'_' + id;
}

// The text of prefix + entity + "_" + id from their UTF-8: the separator keeps the parts' UTF-8
// apart, and a sale stamps a few dozen records.
stowbox::Key joinedKey(std::string_view prefix, std::string_view entity, std::string_view id) {
    std::string key;
    key.reserve(prefix.size() + entity.size() + 1 + id.size());
    key.append(prefix).append(entity).append(1, '_').append(id);
    return stowbox::Key(std::move(key));
}

// stampKey's text in UTF-8.
stowbox::Key stampBoxKey(std::string_view entity, std::string_view id) {
    // Converted once and kept, as the prefix never changes.
    static const std::string kPrefix = utf8Of(kStampPrefix);
    return joinedKey(kPrefix, entity, id);
}

stowbox::Key stampBoxKey(const QString& entity, const QString& id) {
    return stampBoxKey(utf8Of(entity), utf8Of(id));
}

// The shape of the value carries the origin: a server stamp is a map with one entry, a local stamp
// is a plain integer. stampOf relies on that difference.
stowbox::Value serverStamp(std::int64_t atMs) {
    return stowbox::Value(stowbox::ValueMap{{stowbox::Value(kServerMs), stowbox::Value(atMs)}});
}

// A stored stamp, or none when it cannot be read.
std::optional<ChangeStamp> stampOf(const stowbox::Value& stored) {
    // The map is tried first. A map without a readable time is no stamp at all and is not read as
    // a local one.
    if (const stowbox::ValueMap* fromServer = stored.tryAs<stowbox::ValueMap>()) {
        const std::optional<std::int64_t> atMs = settingInteger(fromServer->find(stowbox::Value(kServerMs)));
        if (!atMs) return std::nullopt;
        return ChangeStamp{.atMs = *atMs, .origin = ChangeOrigin::server};
    }
    const std::optional<std::int64_t> atMs = settingInteger(&stored);
    if (!atMs) return std::nullopt;
    return ChangeStamp{.atMs = *atMs};
}

// True for the keys that clearAll removes from the settings box. Keys that begin with "deleted_"
// match neither list, so deletion marks stay.
bool isSyncStateKey(const QString& key) {
    static const QStringList kStateKeys = {kLastSyncMs, kLastPushMs,     kLastAttemptMs, kLastSyncOk,
                                           kLastError,  kPendingOffline, kEventCursor,   kConflictNotice};
    static const QStringList kStatePrefixes = {kStampPrefix, kImageVersionPrefix, kDocVersionPrefix,
                                               kImageClearedPrefix};
    return kStateKeys.contains(key) ||
           std::any_of(kStatePrefixes.begin(), kStatePrefixes.end(),
                       [&key](const QString& prefix) { return key.startsWith(prefix); });
}

// Each record whose text key begins with `prefix`, with the rest of its key: a walk of the box's
// frames of that stretch of keys in memory, without a look-up or a copied key per record.
template <class Visit>
void forEachPrefixed(const stowbox::Box<stowbox::Value>& box, const QString& prefix, Visit visit) {
    const std::string start = utf8Of(prefix);
    // The keys that begin with it come together, from the first not before it.
    box.impl()->keystore().visitFrom(stowbox::Key(start), [&](const stowbox::Frame& frame) {
        // The first key that is not text or lacks the prefix marks the end of the stretch, since
        // matching keys lie side by side.
        if (!frame.key.isText() || !frame.key.asText().starts_with(start)) return false;
        // The visitor gets only the id: for the prefix "sync_updated_product_" the key
        // "sync_updated_product_p1" yields "p1".
        visit(std::string_view(frame.key.asText()).substr(start.size()), frame.value);
        return true;
    });
}

// The box's text keys; integer keys belong to no one here.
std::vector<QString> textKeys(const stowbox::Box<stowbox::Value>& box) {
    std::vector<QString> keys;
    for (const stowbox::Key& key : box.keys())
        if (key.isText()) keys.push_back(QString::fromStdString(key.asText()));
    return keys;
}

}  // namespace

SyncMeta::SyncMeta(stowbox::Box<stowbox::Value> settings, stowbox::LazyBox<stowbox::Value> billStamps,
                   stowbox::LazyBox<stowbox::Value> stockStamps, SyncQueue& queue, const Clock& clock)
    : m_settings(std::move(settings)),
      m_billStamps(std::move(billStamps)),
      m_stockStamps(std::move(stockStamps)),
      m_queue(queue),
      m_clock(clock) {}

StampBuckets* SyncMeta::bucketsOf(const QString& entity) {
    // The choice is made in the const overload. The cast takes off only the const added on this
    // line, as the object itself is not const here.
    return const_cast<StampBuckets*>(std::as_const(*this).bucketsOf(entity));
}

// Null means that the entity's stamps are in the settings box, so callers have to branch on it.
// The whole name is compared: "stock_lot" is not "stock" and gets null.
const StampBuckets* SyncMeta::bucketsOf(const QString& entity) const {
    if (entity == kBill) return &m_billStamps;
    if (entity == kStock) return &m_stockStamps;
    return nullptr;
}

// Stamps one record in its bucket or in the settings box, then queues it. The stamp is written
// first, so a queued record already has its time.
void SyncMeta::touch(const QString& entity, const QString& id, SyncTouchOptions options) {
    const std::int64_t atMs = options.atMs.value_or(nowMs());
    const SyncRef ref{entity, id};
    // The one record is passed as a span of length 1, so the result has one element and front() is
    // valid.
    const std::vector<SyncRefUtf8> text = inUtf8({&ref, 1});
    if (StampBuckets* buckets = bucketsOf(entity))
        buckets->put({{text.front().id, ChangeStamp{.atMs = atMs}}});
    else
        m_settings.put(stampBoxKey(text.front().entity, text.front().id), stowbox::Value(atMs));
    // Without `enqueue` the record still gets its stamp but no queue entry.
    if (options.enqueue) m_queue.enqueueAll(text);
}

// Writes the bill and stock stamps straight to their buckets and returns the others unwritten. The
// caller must put the returned entries into the settings box, or those records have no new stamp.
stowbox::Box<stowbox::Value>::Entries SyncMeta::stampAtOnceInTheirBoxes(std::span<const SyncRefUtf8> records,
                                                                        std::int64_t atMs) {
    static const std::string kBillText = utf8Of(kBill);
    static const std::string kStockText = utf8Of(kStock);
    const stowbox::Value at(atMs);
    const ChangeStamp stamp{.atMs = atMs};
    stowbox::Box<stowbox::Value>::Entries settings;
    // An upper bound, reached when no record is a bill or a stock movement.
    settings.reserve(records.size());
    std::vector<std::pair<std::string, StampBuckets::Kept>> bills;
    std::vector<std::pair<std::string, StampBuckets::Kept>> movements;
    // Splits the records by where their stamps are kept, so that each bucket set gets one put for
    // the whole batch.
    for (const SyncRefUtf8& ref : records) {
        if (ref.entity == kBillText)
            bills.emplace_back(ref.id, stamp);
        else if (ref.entity == kStockText)
            movements.emplace_back(ref.id, stamp);
        else
            settings.emplace_back(stampBoxKey(ref.entity, ref.id), at);
    }
    if (!bills.empty()) m_billStamps.put(bills);
    if (!movements.empty()) m_stockStamps.put(movements);
    return settings;
}

// Same effect as touch for each record, but with one clock reading and one write per box. An empty
// list touches neither the boxes nor the queue.
void SyncMeta::touchAll(const std::vector<SyncRef>& records) {
    if (records.empty()) return;
    const std::vector<SyncRefUtf8> texts = inUtf8(records);
    stowbox::Box<stowbox::Value>::Entries stamps = stampAtOnceInTheirBoxes(texts, nowMs());
    // The list is empty when the records were all bills or stock movements, as their stamps are
    // already written.
    if (!stamps.empty()) m_settings.putAll(std::move(stamps));
    m_queue.enqueueAll(texts);
}

// Queues the records and writes their bucket stamps at once, but only returns the entries for the
// settings box: deletion marks and the remaining stamps. They take effect when the caller writes
// them together with its own commit.
stowbox::Box<stowbox::Value>::Entries SyncMeta::queueForCommit(const std::vector<SyncRef>& touched,
                                                               const std::vector<SyncRef>& deleted) {
    std::vector<SyncRefUtf8> queued = inUtf8(touched);
    // Deleted records go behind the touched ones. The subspan below finds them by that position,
    // so the order must not change.
    for (SyncRefUtf8& gone : inUtf8(deleted)) queued.push_back(std::move(gone));
    m_queue.enqueueAll(queued);
    static const std::string kDeletedText = utf8Of(kDeletedPrefix);
    // One reading serves marks and stamps, so a deletion and its stamp carry the same time.
    const std::int64_t nowAt = nowMs();
    const stowbox::Value now(nowAt);
    stowbox::Box<stowbox::Value>::Entries settings;
    // A touched record needs at most one entry and a deleted one two, its mark and its stamp: 3
    // touched and 2 deleted make at most 7.
    settings.reserve(touched.size() + 2 * deleted.size());
    for (const SyncRefUtf8& ref : std::span(queued).subspan(touched.size()))
        settings.emplace_back(joinedKey(kDeletedText, ref.entity, ref.id), now);
    // Covers the whole list, so deleted records are stamped as well as marked.
    stowbox::Box<stowbox::Value>::Entries stamps = stampAtOnceInTheirBoxes(queued, nowAt);
    settings.insert(settings.end(), std::make_move_iterator(stamps.begin()),
                    std::make_move_iterator(stamps.end()));
    return settings;
}

// Nothing is queued here, and the server origin makes pushedAfter refuse the stamp, so a change
// that came from the server is not sent back to it.
void SyncMeta::stampFromServer(const QString& entity, const QString& id, std::int64_t atMs) {
    if (StampBuckets* buckets = bucketsOf(entity))
        buckets->put({{utf8Of(id), ChangeStamp{.atMs = atMs, .origin = ChangeOrigin::server}}});
    else
        m_settings.put(stampBoxKey(entity, id), serverStamp(atMs));
}

// The batch form of stampFromServer: the same origin and no queueing, with one write for the whole
// list.
void SyncMeta::putStamps(const QString& entity, const std::vector<std::pair<QString, std::int64_t>>& stamps) {
    if (StampBuckets* buckets = bucketsOf(entity)) {
        std::vector<std::pair<std::string, StampBuckets::Kept>> kept;
        kept.reserve(stamps.size());
        for (const auto& [id, atMs] : stamps)
            kept.emplace_back(utf8Of(id), ChangeStamp{.atMs = atMs, .origin = ChangeOrigin::server});
        // An empty list causes no write, here as in the settings branch below.
        if (!kept.empty()) buckets->put(kept);
        return;
    }
    stowbox::Box<stowbox::Value>::Entries entries;
    entries.reserve(stamps.size());
    for (const auto& [id, atMs] : stamps) entries.emplace_back(stampBoxKey(entity, id), serverStamp(atMs));
    if (!entries.empty()) m_settings.putAll(std::move(entries));
}

void SyncMeta::touchBill(const QString& id, SyncTouchOptions options) {
    touch(kBill, id, options);
}
void SyncMeta::touchProduct(const QString& id, SyncTouchOptions options) {
    touch(QStringLiteral("product"), id, options);
}
// There is one shop record, under the fixed id "main"; shopUpdated reads the same pair.
void SyncMeta::touchShop(SyncTouchOptions options) {
    touch(QStringLiteral("shop"), QStringLiteral("main"), options);
}
void SyncMeta::touchCustomer(const QString& id, SyncTouchOptions options) {
    touch(QStringLiteral("customer"), id, options);
}
void SyncMeta::touchCustomerPayment(const QString& id, SyncTouchOptions options) {
    touch(QStringLiteral("customer_payment"), id, options);
}
// Only the time can be chosen here; whether the record is queued follows the default of
// SyncTouchOptions. Suppliers and purchases work alike.
void SyncMeta::touchExpense(const QString& id, std::optional<std::int64_t> atMs) {
    touch(QStringLiteral("expense"), id, {.atMs = atMs});
}
void SyncMeta::touchSupplier(const QString& id, std::optional<std::int64_t> atMs) {
    touch(QStringLiteral("supplier"), id, {.atMs = atMs});
}
void SyncMeta::touchPurchase(const QString& id, std::optional<std::int64_t> atMs) {
    touch(QStringLiteral("purchase"), id, {.atMs = atMs});
}
// The stamp goes to the stock buckets, whereas touchStockLot below writes to the settings box.
void SyncMeta::touchStock(const QString& movementId) {
    touch(kStock, movementId);
}
void SyncMeta::touchStockLot(const QString& lotId) {
    touch(QStringLiteral("stock_lot"), lotId);
}
void SyncMeta::touchSupplierPayment(const QString& id) {
    touch(QStringLiteral("supplier_payment"), id);
}

// Counts UTF-8 bytes, not characters, as the key limit is in bytes: an "é" in an id takes two. The
// prefix, the entity and the separator count too.
bool SyncMeta::stampKeyFits(const QString& entity, const QString& id) {
    return static_cast<std::size_t>(stampKey(entity, id).toUtf8().size()) <= stowbox::Key::kMaxTextKeyBytes;
}

// The fallback stands in both for a record without a stamp and for a stamp that cannot be read.
std::int64_t SyncMeta::updatedAt(const QString& entity, const QString& id, std::int64_t fallback) const {
    const std::optional<ChangeStamp> stamp = changeStamp(entity, id);
    return stamp ? stamp->atMs : fallback;
}

// A bucket look-up is optional twice over: the id may be absent, or present with an unreadable
// stamp. Both come out as none, just as in the settings box.
std::optional<ChangeStamp> SyncMeta::changeStamp(const QString& entity, const QString& id) const {
    if (const StampBuckets* buckets = bucketsOf(entity))
        return buckets->find(utf8Of(id)).value_or(std::nullopt);
    const std::optional<stowbox::Value> stored = m_settings.get(stampBoxKey(entity, id));
    if (!stored) return std::nullopt;
    return stampOf(*stored);
}

// The comparison is strict: with a last push at 1000, a stamp of 1000 counts as sent and 1001 as
// unsent. Before the first push the limit is 0.
bool SyncMeta::holdsUnsentChange(const QString& entity, const QString& id) const {
    const std::optional<ChangeStamp> stamp = changeStamp(entity, id);
    return stamp && stamp->origin == ChangeOrigin::here && stamp->atMs > lastPushMs();
}

// A `since` below 1 means a full push, where local stamps of any time qualify. Stamps from the
// server never do.
bool SyncMeta::pushedAfter(const ChangeStamp& stamp, std::int64_t since) {
    return stamp.origin == ChangeOrigin::here && (since < 1 || stamp.atMs > since);
}

// Ids of the records to send. The two walks also take records whose stamp is unreadable, since
// nothing shows that such a record was sent.
std::vector<QString> SyncMeta::stampedForPush(const QString& entity, std::int64_t since) const {
    std::vector<QString> ids;
    if (const StampBuckets* buckets = bucketsOf(entity)) {
        // With a real limit the buckets answer directly; a full push has to walk them all.
        if (since >= 1) {
            for (const std::string& id : buckets->stampedHereAfter(since))
                ids.push_back(QString::fromStdString(id));
        } else {
            buckets->forEach([&](std::string_view id, const StampBuckets::Kept& stamp) {
                if (!stamp || pushedAfter(*stamp, since))
                    ids.push_back(QString::fromUtf8(id.data(), qsizetype(id.size())));
            });
        }
        // In the order of the ids, as the stamps' keys would list them.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // No sort is needed here, as the walk follows the order of the box's keys.
    forEachPrefixed(m_settings, stampKey(entity, QString()), [&](std::string_view id, const stowbox::Value& value) {
        const std::optional<ChangeStamp> stamp = stampOf(value);
        if (!stamp || pushedAfter(*stamp, since)) ids.push_back(QString::fromUtf8(id.data(), qsizetype(id.size())));
    });
    return ids;
}

// Lists each stamp with its id in the key order of the box. Unlike stampedForPush it leaves
// nothing out: server stamps stay in, and unreadable ones are listed with none.
OrderedStamps SyncMeta::stampsInIdOrder(const QString& entity) const {
    std::vector<OrderedStamps::Entry> stamps;
    if (const StampBuckets* buckets = bucketsOf(entity)) {
        buckets->forEach(
            [&](std::string_view id, const StampBuckets::Kept& stamp) { stamps.emplace_back(id, stamp); });
        // Bucket entries are sorted with the box's own comparison, so both branches return the
        // same order.
        std::sort(stamps.begin(), stamps.end(), [](const OrderedStamps::Entry& a, const OrderedStamps::Entry& b) {
            return stowbox::compareTextKeys(a.first, b.first) < 0;
        });
        return OrderedStamps(std::move(stamps));
    }
    forEachPrefixed(m_settings, stampKey(entity, QString()), [&](std::string_view id, const stowbox::Value& value) {
        stamps.emplace_back(id, stampOf(value));
    });
    return OrderedStamps(std::move(stamps));
}

// A record without a readable stamp is judged as if it had been stamped at `fallback`. With
// `since` 500 and a fallback of 0 the result is none.
std::optional<std::int64_t> SyncMeta::stampToPush(const QString& entity, const QString& id, std::int64_t since,
                                                  std::int64_t fallback) const {
    const ChangeStamp stamp = changeStamp(entity, id).value_or(ChangeStamp{.atMs = fallback});
    if (!pushedAfter(stamp, since)) return std::nullopt;
    return stamp.atMs;
}

// A shop that was never stamped counts as changed right now.
std::int64_t SyncMeta::shopUpdated() const {
    return updatedAt(QStringLiteral("shop"), QStringLiteral("main"), nowMs());
}

// Tables and sessions are stamped apart but reported as one, so the newer of the two times counts.
std::int64_t SyncMeta::restaurantStamp() const {
    return std::max(updatedAt(QStringLiteral("restaurant"), QStringLiteral("tables")),
                    updatedAt(QStringLiteral("restaurant"), QStringLiteral("sessions")));
}

// Each part is filtered before the maximum is taken. With `since` 500, tables changed here at 700
// and sessions stamped by the server at 900, the result is 700; filtering the newer stamp alone
// would lose the change. 0 means nothing to push.
std::int64_t SyncMeta::restaurantStampToPush(std::int64_t since) const {
    std::int64_t latest = 0;
    for (const QString& part : {QStringLiteral("tables"), QStringLiteral("sessions")})
        latest = std::max(latest, stampToPush(QStringLiteral("restaurant"), part, since).value_or(0));
    return latest;
}

// 0 stands for no stamp on either part and is replaced by the current time.
std::int64_t SyncMeta::restaurantUpdated() const {
    const std::int64_t latest = restaurantStamp();
    return latest > 0 ? latest : nowMs();
}

std::int64_t SyncMeta::nowMs() const {
    return m_clock.nowMs();
}

// 0 means no sync yet; uiStatus and statusBody test for it.
std::int64_t SyncMeta::lastSyncMs() const {
    return integer(kLastSyncMs, 0);
}
std::int64_t SyncMeta::lastPushMs() const {
    return integer(kLastPushMs, 0);
}
std::int64_t SyncMeta::eventCursor() const {
    return integer(kEventCursor, 0);
}
void SyncMeta::setLastSyncMs(std::int64_t ms) {
    put(kLastSyncMs, stowbox::Value(ms));
}
void SyncMeta::setLastPushMs(std::int64_t ms) {
    put(kLastPushMs, stowbox::Value(ms));
}
// A negative cursor is stored as 0, the same value that eventCursor gives when none is stored.
void SyncMeta::setEventCursor(std::int64_t cursor) {
    put(kEventCursor, stowbox::Value(std::max<std::int64_t>(cursor, 0)));
}

// Notes the time only; the last result, its error and the pending flag stay as they were.
void SyncMeta::markAttempt() {
    put(kLastAttemptMs, stowbox::Value(nowMs()));
}

// Clears the error and the pending flag along with setting the result. It does not move
// last_sync_ms or last_push_ms, which have their own setters.
void SyncMeta::markSuccess() {
    put(kLastAttemptMs, stowbox::Value(nowMs()));
    put(kLastSyncOk, stowbox::Value(1));
    remove(kLastError);
    put(kPendingOffline, stowbox::Value(0));
}

// The pending flag is only raised here, never lowered: a failure while online leaves an earlier
// pending state standing until markSuccess.
void SyncMeta::markFailure(const QString& message, bool offline) {
    put(kLastAttemptMs, stowbox::Value(nowMs()));
    put(kLastSyncOk, stowbox::Value(0));
    put(kLastError, storedText(message.trimmed()));
    if (offline) put(kPendingOffline, stowbox::Value(1));
}

void SyncMeta::markPendingOffline() {
    put(kPendingOffline, stowbox::Value(1));
}

// The result may be stored as a bool or as a number, where only 1 counts as success. If it is
// missing or of another type, an earlier sync time counts as success.
bool SyncMeta::lastSyncOk() const {
    const std::optional<stowbox::Value> stored = read(kLastSyncOk);
    if (stored) {
        if (const bool* flag = stored->tryAs<bool>()) return *flag;
        if (const std::int64_t* number = stored->tryAs<std::int64_t>()) return *number == 1;
    }
    return lastSyncMs() > 0;
}

QString SyncMeta::lastError() const {
    return trimmedText(kLastError);
}

bool SyncMeta::pendingOffline() const {
    return settingFlag(read(kPendingOffline));
}

// A blank text removes the notice instead of storing it, so statusSubtitle shows none.
void SyncMeta::setConflictNotice(const QString& text) {
    const QString notice = text.trimmed();
    if (notice.isEmpty())
        remove(kConflictNotice);
    else
        put(kConflictNotice, storedText(notice));
}

QString SyncMeta::conflictNotice() const {
    return trimmedText(kConflictNotice);
}

// Blank names and versions below 1 are ignored, which lets docVersion use 0 for "none known". A
// lower version does replace a higher one.
void SyncMeta::setDocVersion(const QString& entity, const QString& id, std::int64_t version) {
    if (entity.isEmpty() || id.isEmpty() || version <= 0) return;
    put(kDocVersionPrefix + entity + u'_' + id, stowbox::Value(version));
}

std::int64_t SyncMeta::docVersion(const QString& entity, const QString& id) const {
    return integer(kDocVersionPrefix + entity + u'_' + id, 0);
}

// Stores the version as given, without the checks of setDocVersion; a stored 0 reads the same as
// none.
void SyncMeta::setImageVersion(const QString& productId, std::int64_t version) {
    put(kImageVersionPrefix + productId, stowbox::Value(version));
}

std::int64_t SyncMeta::imageVersion(const QString& productId) const {
    return integer(kImageVersionPrefix + productId, 0);
}

// Not cleared is the absence of the key, so no entries pile up for ordinary products.
void SyncMeta::setImageCleared(const QString& productId, bool cleared) {
    if (cleared)
        put(imageClearedKey(productId), stowbox::Value(true));
    else
        remove(imageClearedKey(productId));
}

bool SyncMeta::imageCleared(const QString& productId) const {
    return settingFlag(read(imageClearedKey(productId)));
}

QString SyncMeta::imageClearedKey(const QString& productId) {
    return kImageClearedPrefix + productId;
}

// Writes the deletion mark first and then a stamp of the same time. The origin picks the path: a
// server deletion is only stamped, a local one goes through touch with its default queueing.
void SyncMeta::markDeleted(const QString& entity, const QString& id, std::int64_t atMs, ChangeOrigin origin) {
    put(deletionKey(entity, id), stowbox::Value(atMs));
    if (origin == ChangeOrigin::server)
        stampFromServer(entity, id, atMs);
    else
        touch(entity, id, {.atMs = atMs});
}

// Removes the mark alone; the stamp that markDeleted wrote stays.
void SyncMeta::clearDeleted(const QString& entity, const QString& id) {
    remove(deletionKey(entity, id));
}

// Maps ids to deletion times. Marks with an empty id, an unreadable time or a time below 1 are
// left out.
std::map<QString, std::int64_t> SyncMeta::deletedRecords(const QString& entity) const {
    std::map<QString, std::int64_t> records;
    forEachPrefixed(m_settings, deletionKey(entity, QString()), [&](std::string_view id, const stowbox::Value& value) {
        if (id.empty()) return;
        const std::optional<std::int64_t> atMs = settingInteger(&value);
        if (atMs && *atMs > 0) records.emplace(QString::fromUtf8(id.data(), qsizetype(id.size())), *atMs);
    });
    return records;
}

void SyncMeta::markBillDeleted(const QString& billId, std::int64_t atMs, ChangeOrigin origin) {
    markDeleted(kBill, billId, atMs, origin);
}

void SyncMeta::clearBillDeleted(const QString& billId) {
    clearDeleted(kBill, billId);
}

std::map<QString, std::int64_t> SyncMeta::deletedBills() const {
    return deletedRecords(kBill);
}

// The order of the tests sets the priority. A running sync hides everything else, and a pending
// offline change hides a failure. An online device that never synced and has no error shows as
// offline, not as synced.
SyncUiStatus SyncMeta::uiStatus(bool online, bool running) const {
    if (running) return SyncUiStatus::syncing;
    if (!online || pendingOffline()) return SyncUiStatus::offline;
    if (!lastSyncOk() && !lastError().isEmpty()) return SyncUiStatus::failed;
    return lastSyncMs() > 0 ? SyncUiStatus::synced : SyncUiStatus::offline;
}

QString SyncMeta::statusSubtitle() const {
    const QString notice = conflictNotice();
    return notice.isEmpty() ? statusBody() : notice + kDot + statusBody();
}

// The pending text comes before any error. After that the last sync time and the error choose
// among four texts: neither, only an error, only a time, or both.
QString SyncMeta::statusBody() const {
    if (pendingOffline())
        return QStringLiteral("Pending \u00b7 will sync when online \u00b7 ") + kOtherPhones;
    // The error counts only when the last sync did not succeed.
    const QString error = lastSyncOk() ? QString() : lastError();
    const std::int64_t lastSync = lastSyncMs();
    if (lastSync < 1) {
        if (error.isEmpty())
            return QStringLiteral("Tap to sync \u00b7 ") + kOtherPhones + QStringLiteral(" when online");
        return QStringLiteral("Not synced yet \u00b7 ") + error + kDot + kOtherPhones;
    }
    // fromMSecsSinceEpoch gives local time, so the text follows the device's time zone.
    const QString at = QDateTime::fromMSecsSinceEpoch(lastSync).toString(QStringLiteral("dd/MM HH:mm"));
    if (error.isEmpty()) return QStringLiteral("Last sync ") + at + kDot + kOtherPhones;
    return QStringLiteral("Last ok ") + at + QStringLiteral(" \u00b7 last error: ") + error + kDot +
           kOtherPhones;
}

// Forgets the sync state: the matching settings keys and both sets of bucket stamps. Other
// settings, the deletion marks and the queue are not touched.
void SyncMeta::clearAll() {
    std::vector<stowbox::Key> keys;
    // The keys are collected first and deleted in one call, so the box does not change while its
    // keys are being listed.
    for (const QString& key : textKeys(m_settings))
        if (isSyncStateKey(key)) keys.emplace_back(key.toStdString());
    m_settings.deleteAll(keys);
    m_billStamps.clear();
    m_stockStamps.clear();
}

std::optional<stowbox::Value> SyncMeta::read(const QString& key) const {
    return m_settings.get(stowbox::Key(utf8Of(key)));
}

// Gives the fallback both for a missing key and for a value that settingInteger cannot read.
std::int64_t SyncMeta::integer(const QString& key, std::int64_t fallback) const {
    return settingInteger(read(key)).value_or(fallback);
}

QString SyncMeta::trimmedText(const QString& key) const {
    return settingText(read(key)).trimmed();
}

// Keys go in as UTF-8, the same form that read and remove use, so all three meet the same entry.
void SyncMeta::put(const QString& key, stowbox::Value value) {
    m_settings.put(stowbox::Key(utf8Of(key)), std::move(value));
}

void SyncMeta::remove(const QString& key) {
    m_settings.deleteKey(stowbox::Key(utf8Of(key)));
}

}  // namespace morvane
