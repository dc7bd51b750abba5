// The shop's category names, merged from the business type, the synced category documents, the
// names added on this device and the products; and the synced documents themselves.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstdint>

#include "features/product/data/product_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class BusinessProfileSettings;
class SyncMeta;

// What an edit of one category document sets besides its name.
struct CategoryUpsert {
    QString id{};  // empty: the document of the same name, else a new one
    bool isActive = true;
    std::int64_t sortOrder = 0;
};

// The documents live in "shop_categories_v1" of the box "settings", a list of maps kept as the
// server sent them; each carries a stamp "sync_updated_category_" + id that is written here and
// never queued. No operation deletes a document locally: only a pulled document marked deleted
// removes one, and deleted documents are never pushed.
//
// Readers never fail on odd stored values. Box write errors (stowbox::StowboxError) reach the
// caller; an operation writes its whole list once, then its stamps.
class CategoryHelper final {
public:
    // `settings` is the box "settings", `products` the box "products"; `syncMeta` and `profile`
    // outlive the helper.
    CategoryHelper(stowbox::Box<stowbox::Value> settings, stowbox::Box<ProductModel> products,
                   SyncMeta& syncMeta, const BusinessProfileSettings& profile);
    CategoryHelper(const CategoryHelper&) = delete;
    CategoryHelper& operator=(const CategoryHelper&) = delete;

    // The business type's starter names in their order, then every other name of the documents,
    // the custom list and the products, sorted case-insensitively. Names are compared exactly
    // here, so two spellings of one name are both listed.
    QStringList allCategories() const;
    // The default category of a new product.
    QString starterCategory() const;

    // A name the user chose: kept in the custom list and as a document, unless a listed name
    // already reads the same ignoring case.
    void addCustom(const QString& name);
    // Creates or replaces one document, stamped now. A blank name does nothing.
    void upsertSynced(const QString& name, const CategoryUpsert& upsert = {});

    // The push: every undeleted document changed here after `since`, in the snake_case form.
    nlohmann::ordered_json payloadSince(std::int64_t since) const;
    // Merges pulled documents: one older than the local stamp is skipped (the local copy is
    // newer; an equal time applies), a deleted one removes the local copy, any other replaces it
    // in place or is added at the end, as received. Items without an id, or with one too long
    // for its stamp key, are skipped.
    void applySyncPull(const nlohmann::ordered_json& documents);

    // The stored documents; items that are not maps are left out.
    stowbox::ValueList syncedDocs() const;

private:
    QStringList syncedNames() const;
    QStringList customFromSettings() const;
    QStringList fromProducts() const;
    void touchCategory(const QString& id, std::int64_t atMs);

    stowbox::Box<stowbox::Value> m_settings;
    stowbox::Box<ProductModel> m_products;
    SyncMeta& m_syncMeta;
    const BusinessProfileSettings& m_profile;
};

}  // namespace morvane
