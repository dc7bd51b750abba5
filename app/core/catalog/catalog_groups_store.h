// The shop's catalogue groups: kept once under "catalog_groups_v1" of the box "settings", linked
// to products by copies inside their modifier text, stamped for the sync push one by one, and
// merged from the sync pull.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/catalog/catalog_group.h"
#include "features/product/data/product_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class SyncMeta;

// A product links a group by holding a copy of it with the group's id in its modifier text; every
// save, removal or pull of the group rewrites the copies (stamping and queueing each product, but
// bypassing the product repository's guard and log). Groups are stamped under
// "sync_updated_catalog_" + id, never queued, and start no sync run of their own.
//
// A group that is inactive or offers no active choice leaves its linking products a copy without
// choices, which sells as nothing but keeps the link: switching the group back on brings the
// choices back. Only a removal drops the links.
//
// Readers never fail on odd stored values. Box write errors (stowbox::StowboxError) reach the
// caller; each operation writes its whole list in one put before it touches stamps or products.
class CatalogGroupsStore final {
public:
    // `settings` is the box "settings", `products` the box "products"; `syncMeta` and `clock`
    // outlive the store.
    CatalogGroupsStore(stowbox::Box<stowbox::Value> settings, stowbox::Box<ProductModel> products,
                       SyncMeta& syncMeta, const Clock& clock);
    CatalogGroupsStore(const CatalogGroupsStore&) = delete;
    CatalogGroupsStore& operator=(const CatalogGroupsStore&) = delete;

    // The live groups with an id and a name, by sort (equal sorts keep their stored order).
    std::vector<CatalogGroup> groups() const;
    std::vector<CatalogGroup> ofKind(ModifierKind kind) const;
    // What the product forms offer for linking: the active groups of that kind.
    std::vector<CatalogGroup> assignable(ModifierKind kind) const;
    std::optional<CatalogGroup> byId(const QString& id) const;

    // Stores the group cleaned (trimmed names, no unnamed choices, no negative price or count,
    // defaults only of active choices) and stamped now, in the place of the document with its id
    // or at the end, then rewrites its linking products. Nothing happens for an empty id or name
    // or when no named choice is left.
    void save(const CatalogGroup& group);
    // Turns the group's document into a tombstone, kept for the push, and drops it from every
    // product that links it.
    void remove(const QString& id);

    // Every document, tombstones too, changed here after `sinceMs`, with its stamp as "updated_at_ms".
    nlohmann::ordered_json payloadSince(std::int64_t sinceMs) const;
    // Merges the pull's "catalog_groups": a document older than the local stamp is skipped (one
    // without a stamp counts as 0, so it never beats a local edit; an equal stamp wins), a
    // tombstone deletes the local document, anything else replaces it or is added at the end.
    // Then the changed groups' products are rewritten.
    void applySyncPull(const nlohmann::ordered_json& documents);

    // A product's modifier text from its own groups and the ids it links, in that order: own
    // groups first (any group naming a live catalogue group is dropped, and so is any in
    // `dropIds`), then a fresh copy of each live linked group, by sort.
    QString compose(const QString& ownText, const QStringList& linkIds,
                    const QStringList& dropIds = {}) const;
    // Rewrites every product that links the group so its copy matches the catalogue again.
    void rewriteLinked(const QString& groupId);
    // The product's own groups: its modifier text without the copies of live catalogue groups.
    QString legacyJson(const QString& modifiersText) const;
    // The live catalogue groups the product links, in the order of its text, each once.
    QStringList linkedIds(const QString& modifiersText) const;

private:
    stowbox::ValueList storedDocs() const;
    void storeDocs(stowbox::ValueList docs);
    void touchGroup(const QString& id, std::int64_t atMs);

    stowbox::Box<stowbox::Value> m_settings;
    stowbox::Box<ProductModel> m_products;
    SyncMeta& m_syncMeta;
    const Clock& m_clock;
};

}  // namespace morvane
