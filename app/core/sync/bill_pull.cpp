#include "core/sync/bill_pull.h"

#include <QDebug>

#include <map>
#include <memory>

#include "core/data/stowbox_database.h"
#include "core/sync/bill_sync_json.h"
#include "core/sync/sync_meta.h"

namespace morvane {

void applyPulledBills(const SyncJson& list, SyncMeta& meta) {
    if (!list.is_array() || list.empty()) return;
    const QString entity = QStringLiteral("bill");
    stowbox::Box<BillModel> bills = StowboxDatabase::billBox();

    std::map<QString, BillModel> models;
    std::map<QString, std::int64_t> stamps;
    for (const SyncJson& element : list) {
        if (!element.is_object()) continue;
        const QString id = pulledId(element);
        if (id.isEmpty()) continue;
        try {
            if (!SyncMeta::stampKeyFits(entity, id)) throw std::invalid_argument("the id is too long to be kept");
            const std::int64_t incoming = incomingStamp(element);
            const stowbox::Key key(id.toStdString());
            const std::shared_ptr<BillModel> stored = bills.get(key);
            if (stored && incoming < meta.updatedAt(entity, id, stored->createdAtMs)) continue;
            if (isDeletionMark(element)) {
                models.erase(id);
                stamps.erase(id);
                if (stored) bills.deleteKey(key);
                meta.markBillDeleted(id, incoming);
                continue;
            }
            models.insert_or_assign(id, billFromJson(element, stored.get()));
            stamps[id] = incoming;
        } catch (const std::invalid_argument& error) {
            qWarning().noquote()
                << QStringLiteral("[sync] pulled bill %1 dropped: %2").arg(id, QString::fromUtf8(error.what()));
            continue;
        }
        // After the bill was taken: a version that cannot be read leaves it without one.
        try {
            meta.setDocVersion(entity, id, pulledInteger(element, "version"));
        } catch (const SyncTypeError&) {
        }
    }
    if (models.empty()) return;
    stowbox::Box<BillModel>::Entries entries;
    for (auto& [id, model] : models)
        entries.emplace_back(stowbox::Key(id.toStdString()), std::make_shared<BillModel>(std::move(model)));
    bills.putAll(std::move(entries));
    meta.putStamps(entity, {stamps.begin(), stamps.end()});
}

}  // namespace morvane
