// The list the item-groups page edits: every category, with its document where it has one.
#pragma once

#include <vector>

#include "core/catalog/category_doc.h"

namespace morvane {

class CategoryHelper;

class CategoryGroupDocs final {
public:
    CategoryGroupDocs() = delete;

    // The undeleted documents with a name, the first of each name ignoring case, then every
    // listed name without a document (sort order 1000, active, no id); by sort order, then name
    // ignoring case. Inactive documents are listed too, so they can be switched back on.
    static std::vector<CategoryDoc> managedDocs(const CategoryHelper& categories);
};

}  // namespace morvane
