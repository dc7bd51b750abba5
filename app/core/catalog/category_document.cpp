// Tolerant reads of category documents.
#include "core/catalog/category_document.h"

#include <optional>

#include "core/sync/setting_reads.h"
#include "core/utils/number_text.h"

namespace morvane {

using stowbox::Value;

namespace {

// Reads single fields out of a stored map without failing on odd values. Each reader looks its key
// up through find, which gives null for a missing key, and then accepts only the types it can use;
// flags and numbers also try a second spelling.
std::optional<std::int64_t> truncated(const Value* value) {
    if (!value) return std::nullopt;
    if (const std::int64_t* integer = value->tryAs<std::int64_t>()) return *integer;
    const double* real = value->tryAs<double>();
    return real ? truncatedInteger(*real) : std::nullopt;
}

}  // namespace

const Value* CategoryDocument::find(const char* key) const {
    return m_map.find(Value(key));
}

// A missing key or a value that is not a bool matches neither true nor false, so such a document
// counts as active and not deleted.
bool CategoryDocument::holds(const char* key, bool flag) const {
    const Value* value = find(key);
    const bool* stored = value ? value->tryAs<bool>() : nullptr;
    return stored && *stored == flag;
}

// The alternative is read only when the first key gives no number: a stored "sort_order" of 0 wins
// over a "sort" of 7.
std::int64_t CategoryDocument::firstNumber(const char* key, const char* alternative) const {
    if (const std::optional<std::int64_t> number = truncated(find(key))) return *number;
    return truncated(find(alternative)).value_or(0);
}

QString CategoryDocument::id() const {
    return settingText(find("id"));
}
QString CategoryDocument::name() const {
    return settingText(find("name"));
}
bool CategoryDocument::isDeleted() const {
    return holds("is_deleted", true) || holds("isDeleted", true);
}
bool CategoryDocument::isActive() const {
    return !holds("is_active", false) && !holds("isActive", false);
}
std::int64_t CategoryDocument::sortOrder() const {
    return firstNumber("sort_order", "sort");
}
std::int64_t CategoryDocument::updatedAtMs() const {
    return firstNumber("updated_at_ms", "updatedAtMs");
}

}  // namespace morvane
