// Reading one stored category document, whichever spelling of its keys it carries.
#pragma once

#include <QString>

#include <cstdint>

#include "stowbox/binary/value.h"

namespace morvane {

// Documents written here use the snake_case keys; documents from the server are kept as they
// came and may use camelCase ones. Odd values never fail a reader: a number of another kind, or
// no number at all, reads as 0.
class CategoryDocument final {
public:
    // The map must outlive this view.
    explicit CategoryDocument(const stowbox::ValueMap& map) : m_map(map) {}

    QString id() const;                // the text form of "id"; empty when missing
    QString name() const;              // the text form of "name", untrimmed; empty when missing
    bool isDeleted() const;            // "is_deleted" or "isDeleted" holds true
    bool isActive() const;             // unless "is_active" or "isActive" holds false
    std::int64_t sortOrder() const;    // "sort_order", else "sort", truncated; else 0
    std::int64_t updatedAtMs() const;  // "updated_at_ms", else "updatedAtMs", truncated; else 0

private:
    const stowbox::Value* find(const char* key) const;
    bool holds(const char* key, bool flag) const;
    std::int64_t firstNumber(const char* key, const char* alternative) const;

    const stowbox::ValueMap& m_map;
};

}  // namespace morvane
