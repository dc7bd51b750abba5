// The item-groups page's list of categories.
#include "core/catalog/category_group_docs.h"

#include <QSet>
#include <QString>

#include <algorithm>

#include "core/catalog/category_document.h"
#include "core/catalog/category_helper.h"

namespace morvane {

namespace {

// Names without a document come after the documents the shop has put in order.
constexpr std::int64_t kUnorderedSort = 1000;

}  // namespace

// Collects in two passes that share one set of lower-cased names: documents first, so that a name
// found in both places keeps its id, order and active flag, then the remaining names.
std::vector<CategoryDoc> CategoryGroupDocs::managedDocs(const CategoryHelper& categories) {
    std::vector<CategoryDoc> docs;
    QSet<QString> seen;  // lower-cased names
    for (const stowbox::Value& doc : categories.syncedDocs()) {
        const CategoryDocument read(doc.as<stowbox::ValueMap>());
        const QString name = read.name().trimmed();
        if (read.isDeleted() || name.isEmpty() || seen.contains(name.toLower())) continue;
        seen.insert(name.toLower());
        // An inactive document has claimed its name by now, so a product still using that name
        // adds no second row below.
        docs.push_back({read.id(), name, read.sortOrder(), read.isActive()});
    }
    for (const QString& name : categories.allCategories()) {
        if (seen.contains(name.toLower())) continue;
        seen.insert(name.toLower());
        docs.push_back({QString(), name, kUnorderedSort, true});
    }
    // Ties on the number are common, as all names without a document share 1000; the lower-cased
    // name then decides.
    std::stable_sort(docs.begin(), docs.end(), [](const CategoryDoc& a, const CategoryDoc& b) {
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        return a.name.toLower() < b.name.toLower();
    });
    return docs;
}

}  // namespace morvane
