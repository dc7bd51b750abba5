#include "core/sync/push_reply.h"

#include "core/sync/sync_sections.h"

#include <QDebug>
#include <QStringList>

#include <memory>

#include "core/data/stowbox_database.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/lost_edit_text.h"
#include "core/sync/pull_events.h"
#include "core/sync/record_pull.h"
#include "core/sync/shop_settings_sync.h"
#include "core/sync/shop_sync.h"
#include "core/sync/sync_meta.h"
#include "core/utils/json_text.h"
#include "core/utils/shown_text.h"

namespace morvane {

namespace {

constexpr std::size_t kNamedInNotice = 3;
// How much of an id from the server a log line carries: enough to find the record.
constexpr qsizetype kLoggedIdChars = 64;

// Whether the keys this device keeps of that record can be built: the stamp key is the longest of
// them, the version key as long. An entry that fails is the server's fault, not this push's:
// applied, it would fail the whole reply, and the same push would go again at every run.
bool keysFit(const char* list, const QString& type, const QString& id) {
    if (SyncMeta::stampKeyFits(type, id)) return true;
    const QString shown = id.size() > kLoggedIdChars ? id.left(kLoggedIdChars) + QStringLiteral("\u2026") : id;
    qWarning().noquote() << QStringLiteral("[sync] push reply: %1 entry of %2 %3 (%4 bytes) skipped: its id is too "
                                           "long to be kept")
                                .arg(QString::fromLatin1(list), type.left(kLoggedIdChars), shown)
                                .arg(id.toUtf8().size());
    return false;
}

// "version" as a whole number; 0 when absent or no number.
std::int64_t versionOf(const SyncJson& entry) {
    const auto version = entry.find("version");
    return version != entry.end() && version->is_number() ? jsonInteger(*version).value_or(0) : 0;
}

// What this counter sent of that record; none when the push did not carry it.
const SyncJson* sentCopy(const SyncJson& sent, const QString& type, const QString& id) {
    const char* key = syncListKeyOf(type.toStdString());
    if (!key || !sent.is_object()) return nullptr;
    const auto found = sent.find(key);
    if (found == sent.end()) return nullptr;
    if (found->is_object()) return &*found;
    if (!found->is_array()) return nullptr;
    for (const SyncJson& record : *found)
        if (record.is_object() && pulledAnyText(record, "id") == id) return &record;
    return nullptr;
}

}  // namespace

PushReply::PushReply(const SyncStores& stores, std::vector<PendingProductImage>& pendingImages,
                     std::function<void()> scheduleSync)
    : m_meta(stores.meta),
      m_businessProfile(stores.businessProfile),
      m_stockPolicy(stores.stockPolicy),
      m_recipes(stores.recipes),
      m_renameBillStock(stores.renameBillStock),
      m_pendingImages(pendingImages),
      m_scheduleSync(std::move(scheduleSync)) {}

void PushReply::applyBillRenames(const SyncJson& renames) {
    if (!renames.is_array()) return;
    BillBox bills = StowboxDatabase::billBox();
    for (const SyncJson& rename : renames) {
        if (!rename.is_object()) continue;
        const QString id = pulledAnyText(rename, "id");
        const QString to = pulledAnyText(rename, "to");
        if (id.isEmpty() || to.isEmpty() || !keysFit("bill_renames", QStringLiteral("bill"), id)) continue;
        const stowbox::Key key(id.toStdString());
        const std::shared_ptr<BillModel> stored = bills.get(key);
        if (!stored || stored->billNo == to) continue;
        const QString from = stored->billNo;
        auto renamed = std::make_shared<BillModel>(*stored);
        renamed->billNo = to;
        // The receipt in the customer's hand still reads the number it was printed with.
        if (renamed->provisionalNo.isEmpty()) renamed->provisionalNo = from;
        bills.put(key, std::move(renamed));
        if (m_renameBillStock && *m_renameBillStock) (*m_renameBillStock)(id, from, to);
        if (m_recipes) m_recipes->renameBill(from, to);
    }
}

void PushReply::rememberEntityVersions(const SyncJson& versions) {
    if (!versions.is_array()) return;
    for (const SyncJson& entry : versions) {
        if (!entry.is_object()) continue;
        const QString type = pulledAnyText(entry, "type");
        const QString id = pulledAnyText(entry, "id");
        if (!keysFit("entity_versions", type, id)) continue;
        m_meta.setDocVersion(type, id, versionOf(entry));
    }
}

bool PushReply::replaceLocal(const QString& type, const QString& id, const SyncJson& server, std::int64_t cut) {
    const stowbox::Key key(id.toStdString());
    if (const std::optional<PulledRecordKind> kind = pulledKindOf(type)) {
        keepServerCopy(*kind, id, server, cut);
    } else if (type == QLatin1String("product") && isDeletionMark(server)) {
        // Deleted on another counter after the copy this device edited.
        if (StowboxDatabase::productBox().containsKey(key)) StowboxDatabase::productBox().deleteKey(key);
    } else if (type == QLatin1String("bill") && isDeletionMark(server)) {
        StowboxDatabase::billBox().deleteKey(key);
        m_meta.markBillDeleted(id, cut, ChangeOrigin::server);
    } else if (type == QLatin1String("product")) {
        QStringList restored;
        ProductPull products(m_meta, m_pendingImages, m_scheduleSync);
        if (std::optional<ProductModel> product = products.upsertFromSync(server, false, restored))
            StowboxDatabase::productBox().put(key, std::make_shared<ProductModel>(std::move(*product)));
    } else if (type == QLatin1String("bill")) {
        BillBox bills = StowboxDatabase::billBox();
        const std::shared_ptr<BillModel> stored = bills.get(key);
        bills.put(key, std::make_shared<BillModel>(billFromJson(server, stored.get())));
    } else if (type == ShopSettingsSync::kEntity) {
        ShopSettingsSync(m_meta, m_businessProfile, m_stockPolicy).keepServerCopy(server, cut);
    } else if (type == QLatin1String("shop")) {
        // The server's copy wins whatever its stamp: this device's edit came after an older one.
        ShopSync::applyMap(server, true, m_meta);
    } else {
        return false;
    }
    return true;
}

PushReply::Conflicts PushReply::applyConflicts(const SyncJson& conflicts, std::int64_t cut, const SyncJson& sent) {
    if (!conflicts.is_array() || conflicts.empty()) return {};
    std::vector<QString> names;
    QStringList lost;
    for (const SyncJson& conflict : conflicts) {
        if (!conflict.is_object()) continue;
        const QString type = pulledAnyText(conflict, "type");
        const QString id = pulledAnyText(conflict, "id");
        const auto server = conflict.find("server");
        if (id.isEmpty() || server == conflict.end() || !server->is_object()) continue;
        if (!keysFit("conflicts", type, id)) continue;
        const QString name = pulledAnyText(conflict, "name", nullptr, id).trimmed();
        if (!name.isEmpty()) names.push_back(shownText(name, kShownNameChars));
        lost.append(lostEditText(name.isEmpty() ? id : name, sentCopy(sent, type, id), *server));
        bool replaced = false;
        try {
            replaced = replaceLocal(type, id, *server, cut);
        } catch (const std::invalid_argument& error) {
            // The local record stays; the server's copy comes again with the pull.
            qWarning().noquote() << QStringLiteral("[sync] conflict copy of %1 %2 not applied: %3")
                                        .arg(type, id, QString::fromUtf8(error.what()));
            continue;
        }
        if (!replaced) continue;
        m_meta.setDocVersion(type, id, versionOf(conflict));
        m_meta.stampFromServer(type, id, cut);
    }
    return {.notice = conflictNotice(names), .lost = lost};
}

std::optional<QString> PushReply::conflictNotice(const std::vector<QString>& names) {
    if (names.empty()) return std::nullopt;
    QStringList named;
    for (std::size_t i = 0; i < names.size() && i < kNamedInNotice; ++i) named.append(names[i]);
    QString notice = QStringLiteral("Another device saved ") + named.join(QStringLiteral(", "));
    if (names.size() > kNamedInNotice)
        notice += QStringLiteral(" and %1 more").arg(names.size() - kNamedInNotice);
    return notice + QStringLiteral(". That copy was kept.");
}

}  // namespace morvane
