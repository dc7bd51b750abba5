// The shop's category names and the synced category documents.
#include "core/catalog/category_helper.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/business/business_flags.h"
#include "core/business/business_profile_settings.h"
#include "core/catalog/category_document.h"
#include "core/catalog/synced_documents.h"
#include "core/data/stored_json.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"

namespace morvane {

using stowbox::Value;
using stowbox::ValueList;
using stowbox::ValueMap;

namespace {

// Keeps the shop's category names from four sources: the starters of the business type, synced
// documents, names typed by the shop, and names found on products. Reading merges them into one
// list. Adding a name writes the custom list and a synced document, and stamps that document. The
// stamps then drive the sync: payloadSince picks the documents changed after a given time, and
// applySyncPull uses them to turn away older server copies.
constexpr const char* kDocsKey = "shop_categories_v1";
constexpr const char* kCustomKey = "custom_product_categories";
constexpr const char* kEntity = "category";

void sortIgnoringCase(QStringList& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
}

// Builds the whole document afresh, so replacing a pulled one leaves no camelCase keys beside
// these, and a document marked deleted comes back undeleted.
Value document(const QString& id, const QString& name, std::int64_t sortOrder, bool isActive,
               std::int64_t updatedAtMs) {
    return Value(ValueMap{
        {Value("id"), Value(id.toStdString())},
        {Value("name"), Value(name.toStdString())},
        {Value("sort_order"), Value(sortOrder)},
        {Value("is_active"), Value(isActive)},
        {Value("is_deleted"), Value(false)},
        {Value("updated_at_ms"), Value(updatedAtMs)},
    });
}

// "cat_" and the time in lower-case hexadecimal. Two documents made within one millisecond
// would share that id and the second would replace the first, so a taken id moves to the next
// millisecond's.
QString newId(std::int64_t nowMs, const ValueList& docs) {
    // With nowMs at 1700000000000 the first try is cat_18bcfe56800; if a document holds that id,
    // the next is cat_18bcfe56801. The search ends because the set of taken ids is finite.
    QSet<QString> taken;
    for (const Value& doc : docs) taken.insert(CategoryDocument(doc.as<ValueMap>()).id());
    for (std::int64_t ms = nowMs;; ++ms) {
        const QString id = QStringLiteral("cat_") + QString::number(ms, 16);
        if (!taken.contains(id)) return id;
    }
}

}  // namespace

CategoryHelper::CategoryHelper(stowbox::Box<Value> settings, stowbox::Box<ProductModel> products,
                               SyncMeta& syncMeta, const BusinessProfileSettings& profile)
    : m_settings(std::move(settings)),
      m_products(std::move(products)),
      m_syncMeta(syncMeta),
      m_profile(profile) {}

// Starters keep their given order at the front; everything else follows, sorted. Names are
// compared exactly here, so "Tea" and "tea" can both be listed; addCustom and the item-groups list
// fold case themselves.
QStringList CategoryHelper::allCategories() const {
    const QStringList starters = BusinessFlags::suggestedCategories(m_profile.type());
    QSet<QString> seen(starters.cbegin(), starters.cend());
    QStringList others;
    for (const QStringList& source : {syncedNames(), customFromSettings(), fromProducts()})
        for (const QString& name : source)
            if (!seen.contains(name)) {
                seen.insert(name);
                others.append(name);
            }
    sortIgnoringCase(others);
    return starters + others;
}

// Relies on each business type having at least one suggested category, as the first element of an
// empty list must not be read.
QString CategoryHelper::starterCategory() const {
    return BusinessFlags::suggestedCategories(m_profile.type()).constFirst();
}

// A name that any source already lists, ignoring case, changes nothing. A name known only from an
// inactive document is not listed, so it passes, and upsertSynced then reuses that document's id.
void CategoryHelper::addCustom(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return;
    const QString lower = trimmed.toLower();
    for (const QString& listed : allCategories())
        if (listed.toLower() == lower) return;

    // The list is rewritten whole as a text list, whichever of its two stored forms it was read
    // from, with blanks gone and names trimmed.
    stowbox::TextList custom;
    for (const QString& kept : customFromSettings()) custom.push_back(kept.toStdString());
    custom.push_back(trimmed.toStdString());
    m_settings.put(kCustomKey, Value(std::move(custom)));
    upsertSynced(trimmed);
}

// The id is settled first: the caller's, else that of the first document with the same name
// ignoring case, else a new one. Passing an id is therefore the way to rename a category, since a
// changed name alone would make a second document.
void CategoryHelper::upsertSynced(const QString& name, const CategoryUpsert& upsert) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return;
    const std::int64_t now = m_syncMeta.nowMs();
    ValueList docs = syncedDocs();

    QString id = upsert.id;
    if (id.isEmpty()) {
        const QString lower = trimmed.toLower();
        for (const Value& doc : docs) {
            const CategoryDocument read(doc.as<ValueMap>());
            if (read.name().trimmed().toLower() == lower) {
                id = read.id();
                break;
            }
        }
    }
    if (id.isEmpty()) id = newId(now, docs);

    Value written = document(id, trimmed, upsert.sortOrder, upsert.isActive, now);
    // An id given by the caller may have no document yet; it is then added at the end under that
    // id.
    const auto same = std::find_if(docs.begin(), docs.end(), [&id](const Value& doc) {
        return CategoryDocument(doc.as<ValueMap>()).id() == id;
    });
    if (same != docs.end())
        *same = std::move(written);
    else
        docs.push_back(std::move(written));
    // The list goes in before the stamp, so a failed write leaves no stamp for a change that was
    // not stored. Both carry the same time.
    m_settings.put(kDocsKey, Value(std::move(docs)));
    touchCategory(id, now);
}

nlohmann::ordered_json CategoryHelper::payloadSince(std::int64_t since) const {
    nlohmann::ordered_json payload = nlohmann::ordered_json::array();
    for (const Value& doc : syncedDocs()) {
        const CategoryDocument read(doc.as<ValueMap>());
        const QString id = read.id();
        // Without an id there is no stamp to look up. Deleted documents are not pushed.
        if (id.isEmpty() || read.isDeleted()) continue;
        const std::optional<std::int64_t> stamp = m_syncMeta.stampToPush(kEntity, id, since);
        // Only stamps strictly after the cut go out: with since at 1000, a stamp of 1000 stays and
        // 1001 is sent.
        if (!stamp || *stamp <= since) continue;
        // The document is spelled out again in snake_case, whatever keys it is stored with, and
        // its time is the stamp, not the one it holds.
        payload.push_back({
            {"id", id.toStdString()},
            {"name", read.name().toStdString()},
            {"sort_order", read.sortOrder()},
            {"is_active", read.isActive()},
            {"is_deleted", false},
            {"updated_at_ms", *stamp},
        });
    }
    return payload;
}

void CategoryHelper::applySyncPull(const nlohmann::ordered_json& documents) {
    if (!documents.is_array() || documents.empty()) return;
    // Documents are merged by id, so a stored one without an id does not reach the index and is
    // gone from the list written at the end.
    DocumentIndex index;
    for (const Value& doc : syncedDocs()) {
        const QString id = CategoryDocument(doc.as<ValueMap>()).id();
        if (!id.isEmpty()) index.put(id, doc);
    }
    for (const nlohmann::ordered_json& item : documents) {
        if (!item.is_object()) continue;
        Value pulled = storedValueFromJson(item);
        // This view reads from the pulled value, which is moved into the index below, so id and
        // time are taken out beforehand.
        const CategoryDocument read(pulled.as<ValueMap>());
        const QString id = read.id();
        // A pulled id whose stamp key the box cannot hold would fail every later pull of the list.
        if (id.isEmpty() || !SyncMeta::stampKeyFits(kEntity, id)) continue;
        const std::int64_t time = read.updatedAtMs();
        // With a local stamp of 2000, a document of 1999 is skipped and one of 2000 applied. A
        // document without a time skips the comparison and is applied.
        if (time > 0 && time < m_syncMeta.updatedAt(kEntity, id)) continue;
        if (read.isDeleted())
            index.remove(id);
        else
            index.put(id, std::move(pulled));
        // Deletions are stamped as well, so that an older stamped copy arriving later does not
        // bring the category back.
        if (time > 0) m_syncMeta.stampFromServer(kEntity, id, time);
    }
    m_settings.put(kDocsKey, Value(index.list()));
}

ValueList CategoryHelper::syncedDocs() const {
    return storedDocumentList(m_settings, kDocsKey);
}

QStringList CategoryHelper::syncedNames() const {
    QStringList names;
    for (const Value& doc : syncedDocs()) {
        const CategoryDocument read(doc.as<ValueMap>());
        if (read.isDeleted() || !read.isActive()) continue;
        const QString name = read.name().trimmed();
        if (!name.isEmpty()) names.append(name);
    }
    sortIgnoringCase(names);
    return names;
}

// The names may be stored as a text list or as a list of mixed values; a value of some other type
// gives no names.
QStringList CategoryHelper::customFromSettings() const {
    const std::optional<Value> stored = m_settings.get(kCustomKey);
    QStringList names;
    const auto keep = [&names](const QString& name) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty()) names.append(trimmed);
    };
    if (!stored) return names;
    if (const stowbox::TextList* texts = stored->tryAs<stowbox::TextList>())
        for (const std::string& text : *texts) keep(QString::fromStdString(text));
    else if (const ValueList* items = stored->tryAs<ValueList>())
        for (const Value& item : *items) keep(settingText(&item));
    return names;
}

QStringList CategoryHelper::fromProducts() const {
    // Repeats are left to the merge, which drops them anyway.
    QStringList names;
    for (const std::shared_ptr<ProductModel>& product : m_products.values()) {
        const QString category = product ? product->category.trimmed() : QString();
        if (!category.isEmpty()) names.append(category);
    }
    return names;
}

// Only stamps the category, without a queue entry; payloadSince finds the change by that stamp.
void CategoryHelper::touchCategory(const QString& id, std::int64_t atMs) {
    m_syncMeta.touch(kEntity, id, {.atMs = atMs, .enqueue = false});
}

}  // namespace morvane
