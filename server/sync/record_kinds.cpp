/*
 * Lists the kinds of record in one constant table and reads single fields out of JSON records. The
 * readers do not throw on a field that is missing or of the wrong type but give an empty text or
 * 0, so a caller cannot tell such a field from one that really holds that value.
 */
#include "server/sync/record_kinds.h"

#include <cmath>

namespace morvane::server {

namespace {

constexpr RecordKind kKinds[] = {
    {"stock_movements", "stock", "stock_movement", false},
    {"products", "product", "product", true},
    {"bills", "bill", "bill", true},
    {"customers", "customer", "customer", true},
    {"customer_payments", "customer_payment", "customer_payment", true},
    {"expenses", "expense", "expense", false},
    {"suppliers", "supplier", "supplier", false},
    {"purchase_invoices", "purchase", "purchase", false},
    {"supplier_payments", "supplier_payment", "supplier_payment", false},
    {"stock_lots", "stock_lot", "stock_lot", false},
    {"shop_categories", "category", "category", false},
    {"catalog_groups", "catalog_group", "catalog_group", false},
    {"recipe_docs", "recipe_doc", "recipe_doc", false},
};

}  // namespace

std::span<const RecordKind> recordKinds() { return kKinds; }

// The pointer leads into the constant table, so it stays good for the whole run and is not to be
// freed. An unknown entity gives null.
const RecordKind* kindOfEntity(const std::string& entity) {
    for (const RecordKind& kind : kKinds)
        if (entity == kind.entity) return &kind;
    return nullptr;
}

std::string jsonText(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto found = map.find(key);
    if (found == map.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    // Other values come as their JSON text: 12 gives "12" and true gives "true".
    return found->dump();
}

std::int64_t jsonInteger(const Json& map, const char* key) {
    const double value = jsonNumber(map, key);
    // The bound lies below the largest 64-bit integer, about 9.22e18, so the cast stays in range.
    // As the value passes through a double, whole numbers above 2^53 may be rounded.
    return std::abs(value) < 9e18 ? static_cast<std::int64_t>(value) : 0;
}

double jsonNumber(const Json& map, const char* key) {
    if (!map.is_object()) return 0;
    const auto found = map.find(key);
    // A number sent as text, such as "5", counts as 0.
    if (found == map.end() || !found->is_number()) return 0;
    const double value = found->get<double>();
    return std::isfinite(value) ? value : 0;
}

std::int64_t stampOf(const Json& record) {
    // The first spelling wins by being there: if it holds null, the stamp is 0 and the second is
    // not tried.
    return record.contains("updated_at_ms") ? jsonInteger(record, "updated_at_ms") : jsonInteger(record, "updatedAtMs");
}

bool marksDeletion(const Json& record) {
    const auto found = record.find("is_deleted");
    return found != record.end() && (*found == Json(true) || *found == Json(1) || *found == Json("1") || *found == Json("true"));
}

}  // namespace morvane::server
