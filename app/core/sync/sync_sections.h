// The parts of a push and a pull that other areas keep: the restaurant floor, the recipe
// documents and the label templates an admin pushes. Each is reached through its interface, and
// a build without that area leaves its section out of every body and ignores it in every reply.
#pragma once

#include <QStringList>

#include <cstdint>
#include <optional>

#include "core/sync/sync_json.h"

namespace morvane {

// The restaurant's tables, sessions and waiter-billing switch, as one section.
class RestaurantSyncSection {
public:
    virtual ~RestaurantSyncSection() = default;
    // {"tables", "sessions", "waiter_can_bill", "updated_at_ms"}: the sessions changed here after
    // `sinceMs` (the whole open floor for 0).
    virtual SyncJson payload(std::int64_t sinceMs) const = 0;
    // Merges a pulled section, whole or only what changed; whether the floor changed.
    virtual bool applyPull(const SyncJson& section) = 0;
    // The server's stamp of the last section merged, for the next floor pull to ask for what
    // changed after it; 0 before any.
    virtual std::int64_t pullSinceMs() const = 0;
};

// The recipe documents of the box "recipe_docs", camelCase maps stamped by "updatedAtMs".
class RecipeSyncDocs {
public:
    virtual ~RecipeSyncDocs() = default;
    // Every document stamped after `since` and not after `until` (a push's cut: what changed later
    // goes with the next push, and is not read for this one); from the first when `since` is below 1.
    virtual SyncJson payloadSince(std::int64_t since, std::int64_t until) const = 0;
    // What a push after `since` waits for before it can list the documents (their index being made
    // after an update, told as the home screen tells it); none when it can go now.
    virtual std::optional<QString> pushWaitsFor(std::int64_t since) const {
        (void)since;
        return std::nullopt;
    }
    // The documents of `ids` went with a push that took what was stamped up to `cut`: each is
    // marked "SYNCED", its stamp kept, all in one write; one stamped after the cut is left, its
    // later change still to go.
    virtual void markSynced(const QStringList& ids, std::int64_t cut) = 0;
    // Stores one pulled document by its stamp; std::invalid_argument for one that cannot be kept
    // (an id no box key could hold), which the pull drops alone.
    virtual void replaceFromSync(const SyncJson& document) = 0;
    // The server renumbered a bill: its consumption follows it to the new number, and goes again.
    virtual void renameBill(const QString& from, const QString& to) = 0;
};

// Label templates that the shop's admin pushes to every counter.
class LabelTemplateSync {
public:
    virtual ~LabelTemplateSync() = default;
    virtual void applyAdminPull(const SyncJson& templates) = 0;
};

}  // namespace morvane
