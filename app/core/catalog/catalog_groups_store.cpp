/*
 * Keeps the shop's catalogue groups as one list of documents in the settings box and keeps the
 * copies inside linked products in step. Reads parse that list afresh, so a change must be stored
 * before anything that depends on it runs. Saving, removing and pulling all follow that order:
 * write the list, stamp the group for sync, then rewrite the products that hold it. A local
 * removal leaves a tombstone in the list, which the readers skip and the sync payload still
 * carries. Links are not stored separately: a product is linked when its modifier text contains a
 * live group's id.
 */
#include "core/catalog/catalog_groups_store.h"

#include <QSet>

#include <algorithm>
#include <memory>

#include "core/catalog/synced_documents.h"
#include "core/data/stored_json.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;
using stowbox::Value;
using stowbox::ValueList;
using stowbox::ValueMap;

namespace {

constexpr const char* kGroupsKey = "catalog_groups_v1";
const QString kEntity = QStringLiteral("catalog");
const QString kProductEntity = QStringLiteral("product");

// A value that is not a map gives an empty id, which callers that walk the list for sync use to
// skip it.
QString docId(const Value& doc) {
    const ValueMap* map = doc.tryAs<ValueMap>();
    return map ? settingText(map->find(Value("id"))) : QString();
}

// Both spellings count, since pulled documents may use either; a flag that is not a real boolean
// does not mark a deletion.
bool isTombstone(const ordered_json& doc) {
    for (const char* key : {"is_deleted", "isDeleted"}) {
        const auto found = doc.find(key);
        if (found != doc.end() && found->is_boolean() && found->get<bool>()) return true;
    }
    return false;
}

// The ids of every group object in a product's modifier text, in text order, each once; copies
// without choices count, which the sale's reader leaves out.
QStringList groupIdsIn(const QString& modifiersText) {
    QStringList ids;
    const std::optional<ordered_json> json = readJsonText(modifiersText.trimmed());
    if (!json || !json->is_array()) return ids;
    for (const ordered_json& element : *json) {
        if (!element.is_object()) continue;
        const auto id = element.find("id");
        const QString text = id == element.end() ? QString() : jsonValueText(*id);
        if (!text.isEmpty() && !ids.contains(text)) ids << text;
    }
    return ids;
}

QSet<QString> idsOf(const std::vector<CatalogGroup>& groups) {
    QSet<QString> ids;
    for (const CatalogGroup& group : groups) ids.insert(group.id);
    return ids;
}

// The pointer leads into the given vector and must not outlive it.
const CatalogGroup* findGroup(const std::vector<CatalogGroup>& groups, const QString& id) {
    const auto found =
        std::find_if(groups.begin(), groups.end(), [&id](const CatalogGroup& g) { return g.id == id; });
    return found == groups.end() ? nullptr : &*found;
}

// Builds a product's modifier text: its own groups first, in text order, then fresh copies of the
// linked groups by sort. With own group x1 and copies of live g1 and g2 in the text, linking only
// g2 gives x1, g2; the copy of g1 goes because a live group counts only through linkIds.
QString composeWith(const std::vector<CatalogGroup>& live, const QString& ownText, const QStringList& linkIds,
                    const QStringList& dropIds) {
    const QSet<QString> liveIds = idsOf(live);
    std::vector<ProductModifierGroup> groups;
    for (ProductModifierGroup& group : parseModifiersJson(ownText)) {
        // A group without an id can only be the product's own. One with an id that is no longer
        // live also counts as own, unless dropIds or linkIds names it.
        const bool own = group.id.isEmpty() || (!dropIds.contains(group.id) && !linkIds.contains(group.id) &&
                                                !liveIds.contains(group.id));
        if (own) groups.push_back(std::move(group));
    }
    std::vector<ProductModifierGroup> linked;
    QSet<QString> added;
    for (const QString& id : linkIds) {
        const CatalogGroup* group = findGroup(live, id);
        // A link to a group that is not live adds nothing, and a repeated link adds one copy.
        if (!group || added.contains(id)) continue;
        added.insert(id);
        // Kept even when it offers nothing (the group is off): the link must outlive that.
        linked.push_back(group->toModifier());
    }
    std::stable_sort(
        linked.begin(), linked.end(),
        [](const ProductModifierGroup& a, const ProductModifierGroup& b) { return a.sort < b.sort; });
    groups.insert(groups.end(), std::make_move_iterator(linked.begin()),
                  std::make_move_iterator(linked.end()));
    return encodeModifiersJson(groups);
}

// Brings a group into the form that is stored: texts trimmed, negative limits and prices raised to
// 0, unnamed choices removed and quantities kept only for addons.
CatalogGroup cleaned(const CatalogGroup& group, std::int64_t nowMs) {
    CatalogGroup stored = group;
    stored.name = group.name.trimmed();
    stored.min = std::max(group.min, 0);
    stored.max = std::max(group.max, 0);
    stored.allowQty = group.allowQty && group.kind == ModifierKind::addon;
    stored.updatedAtMs = nowMs;
    stored.choices.clear();
    for (CatalogChoice choice : group.choices) {
        choice.name = choice.name.trimmed();
        if (choice.name.isEmpty()) continue;
        choice.comment = choice.comment.trimmed();
        choice.price = std::max(choice.price, 0.0);
        stored.choices.push_back(std::move(choice));
    }
    stored.defaults.clear();
    for (const QString& id : group.defaults) {
        // Checked against the choices that survived above, so a default goes together with its
        // removed or inactive choice.
        const bool activeChoice =
            std::any_of(stored.choices.begin(), stored.choices.end(),
                        [&id](const CatalogChoice& c) { return c.active && c.id == id; });
        if (activeChoice) stored.defaults << id;
    }
    return stored;
}

}  // namespace

CatalogGroupsStore::CatalogGroupsStore(stowbox::Box<Value> settings, stowbox::Box<ProductModel> products,
                                       SyncMeta& syncMeta, const Clock& clock)
    : m_settings(std::move(settings)),
      m_products(std::move(products)),
      m_syncMeta(syncMeta),
      m_clock(clock) {}

// Gives the live groups by sort, equal sorts in stored order. Tombstones and documents without an
// id or name are passed over but stay in the box.
std::vector<CatalogGroup> CatalogGroupsStore::groups() const {
    std::vector<CatalogGroup> groups;
    for (const Value& doc : storedDocs()) {
        const ordered_json json = jsonFromStoredValue(doc);
        if (isTombstone(json)) continue;
        CatalogGroup group = CatalogGroup::fromJson(json);
        if (!group.id.isEmpty() && !group.name.isEmpty()) groups.push_back(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CatalogGroup& a, const CatalogGroup& b) { return a.sort < b.sort; });
    return groups;
}

std::vector<CatalogGroup> CatalogGroupsStore::ofKind(ModifierKind kind) const {
    std::vector<CatalogGroup> found = groups();
    std::erase_if(found, [kind](const CatalogGroup& g) { return g.kind != kind; });
    return found;
}

// Inactive groups are left out only here; groups() and ofKind() still return them.
std::vector<CatalogGroup> CatalogGroupsStore::assignable(ModifierKind kind) const {
    std::vector<CatalogGroup> found = ofKind(kind);
    std::erase_if(found, [](const CatalogGroup& g) { return !g.active; });
    return found;
}

// Returns a copy because the list searched is local to this call.
std::optional<CatalogGroup> CatalogGroupsStore::byId(const QString& id) const {
    const std::vector<CatalogGroup> live = groups();
    const CatalogGroup* found = findGroup(live, id);
    return found ? std::optional<CatalogGroup>(*found) : std::nullopt;
}

// Replaces the document with the same id or appends a new one. The same time goes into the
// document and the sync stamp, so the two agree.
void CatalogGroupsStore::save(const CatalogGroup& group) {
    const std::int64_t now = m_clock.nowMs();
    const CatalogGroup stored = cleaned(group, now);
    // Checked after cleaning, so a group whose choices all have blank names is refused too.
    // Nothing is written or stamped then, and the caller gets no sign of it.
    if (stored.id.isEmpty() || stored.name.isEmpty() || stored.choices.empty()) return;

    Value written = storedValueFromJson(stored.toJson());
    ValueList docs = storedDocs();
    const auto same =
        std::find_if(docs.begin(), docs.end(), [&](const Value& doc) { return docId(doc) == stored.id; });
    // Replacing in place keeps the group's position, which decides between equal sorts. A
    // tombstone with this id is overwritten as well, which makes the group live again.
    if (same != docs.end())
        *same = std::move(written);
    else
        docs.push_back(std::move(written));
    storeDocs(std::move(docs));
    touchGroup(stored.id, now);
    // Must follow storeDocs, because it reads the groups from the box again.
    rewriteLinked(stored.id);
}

void CatalogGroupsStore::remove(const QString& id) {
    const std::int64_t now = m_clock.nowMs();
    ValueList docs = storedDocs();
    for (Value& doc : docs) {
        if (docId(doc) != id) continue;
        // Only the flag and the time change; the rest of the document, its choices included, stays
        // in the tombstone.
        ValueMap tombstone = doc.as<ValueMap>();
        tombstone.set(Value("is_deleted"), Value(true));
        tombstone.set(Value("updated_at_ms"), Value(now));
        doc = Value(std::move(tombstone));
    }
    storeDocs(std::move(docs));
    touchGroup(id, now);
    rewriteLinked(id);
}

// Collects the documents stamped after sinceMs, tombstones included so that deletions travel too.
// With sinceMs 1000, a stamp of 1000 is left out and 1001 is sent.
ordered_json CatalogGroupsStore::payloadSince(std::int64_t sinceMs) const {
    ordered_json payload = ordered_json::array();
    for (const Value& doc : storedDocs()) {
        const QString id = docId(doc);
        if (id.isEmpty()) continue;
        const std::optional<std::int64_t> stamp = m_syncMeta.stampToPush(kEntity, id, sinceMs);
        if (!stamp || *stamp <= sinceMs) continue;
        ordered_json document = jsonFromStoredValue(doc);
        // The sync stamp decides what is sent, so it also replaces the time written in the
        // document.
        document["updated_at_ms"] = *stamp;
        payload.push_back(std::move(document));
    }
    return payload;
}

// Merges pulled documents into the stored list by id, writes the list once and only then rewrites
// products, so they see the whole pull. Stored documents without an id do not enter the index and
// are gone after the write.
void CatalogGroupsStore::applySyncPull(const ordered_json& documents) {
    if (!documents.is_array() || documents.empty()) return;
    DocumentIndex index;
    for (const Value& doc : storedDocs()) {
        const QString id = docId(doc);
        if (!id.isEmpty()) index.put(id, doc);
    }
    QStringList changed;
    for (const ordered_json& pulled : documents) {
        if (!pulled.is_object()) continue;
        const QString id = jsonValueText(pulled.value("id", ordered_json()));
        // An id whose stamp key the box cannot hold would fail this and every later pull.
        if (id.isEmpty() || !SyncMeta::stampKeyFits(kEntity, id)) continue;
        const auto stampField =
            pulled.contains("updated_at_ms") ? pulled.find("updated_at_ms") : pulled.find("updatedAtMs");
        const std::int64_t stamp = stampField == pulled.end() ? 0 : jsonInteger(*stampField).value_or(0);
        // The newer side wins and a tie goes to the pulled document: against a local stamp of
        // 1000, 999 is skipped and 1000 applied. A missing or unreadable stamp counts as 0.
        if (stamp < m_syncMeta.updatedAt(kEntity, id)) continue;
        // A pulled deletion takes the document out entirely, unlike remove(), which leaves a
        // tombstone.
        if (isTombstone(pulled))
            index.remove(id);
        else
            index.put(id, storedValueFromJson(pulled));
        if (stamp > 0) m_syncMeta.stampFromServer(kEntity, id, stamp);
        // An id that comes twice in one pull needs its products rewritten only once.
        if (!changed.contains(id)) changed << id;
    }
    storeDocs(index.list());
    for (const QString& id : changed) rewriteLinked(id);
}

QString CatalogGroupsStore::compose(const QString& ownText, const QStringList& linkIds,
                                    const QStringList& dropIds) const {
    return composeWith(groups(), ownText, linkIds, dropIds);
}

// Refreshes the copy of one group in each product whose text mentions it; if the group is no
// longer live, the copy is taken out.
void CatalogGroupsStore::rewriteLinked(const QString& groupId) {
    const std::vector<CatalogGroup> live = groups();
    const QSet<QString> liveIds = idsOf(live);
    // Without this, a removed group would pass for the product's own in composeWith and stay. For
    // a product with g1 and g2 where g1 was removed, linkIds is g2 and dropIds is g1.
    const QStringList dropIds = liveIds.contains(groupId) ? QStringList() : QStringList{groupId};
    for (const auto& [key, product] : m_products.toMap()) {
        if (!product) continue;
        const QStringList ids = groupIdsIn(product->modifiersJson);
        if (!ids.contains(groupId)) continue;
        QStringList linkIds;
        for (const QString& id : ids)
            if (liveIds.contains(id)) linkIds << id;
        const QString text = composeWith(live, product->modifiersJson, linkIds, dropIds);
        // Unchanged text is neither written nor stamped, so a product is not marked as changed for
        // nothing.
        if (text == product->modifiersJson) continue;
        Product rewritten = product->toEntity();
        rewritten.modifiersJson = text;
        m_products.put(key, std::make_shared<ProductModel>(ProductModel::fromEntity(rewritten)));
        m_syncMeta.touch(kProductEntity, rewritten.id);
    }
}

// Gives the text without the live catalogue groups, leaving groups without an id and those whose
// id matches no live group.
QString CatalogGroupsStore::legacyJson(const QString& modifiersText) const {
    const QSet<QString> liveIds = idsOf(groups());
    std::vector<ProductModifierGroup> own = parseModifiersJson(modifiersText);
    std::erase_if(own,
                  [&](const ProductModifierGroup& g) { return !g.id.isEmpty() && liveIds.contains(g.id); });
    return encodeModifiersJson(own);
}

// The counterpart of legacyJson: the live ids, in text order. It reads the raw text, so a link to
// a group that offers no choices is found too.
QStringList CatalogGroupsStore::linkedIds(const QString& modifiersText) const {
    const QSet<QString> liveIds = idsOf(groups());
    QStringList ids = groupIdsIn(modifiersText);
    ids.removeIf([&](const QString& id) { return !liveIds.contains(id); });
    return ids;
}

ValueList CatalogGroupsStore::storedDocs() const {
    return storedDocumentList(m_settings, kGroupsKey);
}

// Writes the whole list under one key, so callers must pass all documents, tombstones included,
// and not just the changed ones.
void CatalogGroupsStore::storeDocs(ValueList docs) {
    m_settings.put(kGroupsKey, Value(std::move(docs)));
}

// Passes the caller's time on, so the stamp matches the updated_at_ms already written in the
// document.
void CatalogGroupsStore::touchGroup(const QString& id, std::int64_t atMs) {
    m_syncMeta.touch(kEntity, id, {.atMs = atMs, .enqueue = false});
}

}  // namespace morvane
