// A category as the item-groups page edits it.
#pragma once

#include <QString>

#include <cstdint>

namespace morvane {

struct CategoryDoc {
    QString id{};  // empty for a category that has no document yet
    QString name{};
    std::int64_t sortOrder = 0;
    bool isActive = true;

    friend bool operator==(const CategoryDoc&, const CategoryDoc&) = default;
};

}  // namespace morvane
