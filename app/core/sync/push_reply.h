// What an accepted push's reply tells this device: bill numbers the server replaced, the version
// it now holds of each record, and records for which another device's copy was kept.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/sync/product_pull.h"
#include "core/sync/sync_json.h"
#include "core/sync/sync_stores.h"

namespace morvane {


class PushReply final {
public:
    // Everything outlives the object; the product merge of a conflict may queue photos.
    PushReply(const SyncStores& stores, std::vector<PendingProductImage>& pendingImages,
              std::function<void()> scheduleSync);

    // Each {"id", "to"}: the stored bill of that id takes the number "to". Not stamped, not
    // queued: the number came from the server. Its stock movements and recipe consumption
    // follow it, so a later void or edit puts back what was posted under the first number.
    void applyBillRenames(const SyncJson& renames);
    // Each {"type", "id", "version"} kept for the next push's "base_version"; 0 keeps the old one.
    void rememberEntityVersions(const SyncJson& versions);
    // The server's copy replaces the local record of any kind the pull merges, or removes it when
    // the server's copy is a deletion, stamped as the server's with `cut`; conflicts of other
    // kinds change nothing here.
    // Every conflict with a copy names its record in the notice ("Another device saved A, B, C
    // and 2 more. That copy was kept."); none when no conflict had a copy. `sent` is the body of
    // the push the reply answers: each conflict also gives the line that says which value of
    // this counter's was not kept.
    struct Conflicts {
        std::optional<QString> notice;
        QStringList lost;  // one line a record
    };
    Conflicts applyConflicts(const SyncJson& conflicts, std::int64_t cut, const SyncJson& sent);

    // The notice for these names; none for no names.
    static std::optional<QString> conflictNotice(const std::vector<QString>& names);

private:
    // Whether the type is one this device keeps a server copy of.
    bool replaceLocal(const QString& type, const QString& id, const SyncJson& server, std::int64_t cut);

    SyncMeta& m_meta;
    BusinessProfileSettings& m_businessProfile;
    PosStockPolicy& m_stockPolicy;
    RecipeSyncDocs* m_recipes;
    const RenameBillStock* m_renameBillStock;
    std::vector<PendingProductImage>& m_pendingImages;
    std::function<void()> m_scheduleSync;
};

}  // namespace morvane
