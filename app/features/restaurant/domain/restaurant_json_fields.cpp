/*
 * Reads typed values out of JSON records by key and writes a few of them back. The keyed readers
 * all go through present(), so a missing key and a null take the same path to the fallback, while
 * a value of another type ends in RestaurantJsonError. Readers build on one another: time() on
 * optionalTime(), that on integer(), and quantity() on real(). Nothing is kept between calls.
 */
#include "features/restaurant/domain/restaurant_json_fields.h"

#include <cmath>

#include "core/billing/qty.h"

namespace morvane::restaurant_json {

namespace {

// 100,000,000 days either side of the epoch: the range a date-time can hold.
constexpr std::int64_t kMaxTimeMs = 8'640'000'000'000'000;

[[noreturn]] void wrongType(const char* key) {
    throw RestaurantJsonError(std::string("Restaurant value of the wrong type: ") + key);
}

}  // namespace

void requireObject(const Json& json, const char* record) {
    if (!json.is_object()) throw RestaurantJsonError(std::string(record) + " record is not an object");
}

// The pointer leads into `json` itself, so it must not outlive the record or a change to it. A
// value that is no object finds no keys and gives nullptr.
const Json* present(const Json& json, const char* key) {
    const auto found = json.find(key);
    return found == json.end() || found->is_null() ? nullptr : &*found;
}

QString text(const Json& json, const char* key, const QString& fallback) {
    const Json* value = present(json, key);
    if (!value) return fallback;
    if (!value->is_string()) wrongType(key);
    return QString::fromStdString(value->get_ref<const std::string&>());
}

std::optional<QString> optionalText(const Json& json, const char* key) {
    // Presence is tested first so that a stored empty text stays distinct from no text at all.
    if (!present(json, key)) return std::nullopt;
    return text(json, key);
}

std::int64_t integer(const Json& json, const char* key, std::int64_t fallback) {
    const Json* value = present(json, key);
    if (!value) return fallback;
    if (!value->is_number()) wrongType(key);
    if (value->is_number_float()) {
        const double number = value->get<double>();
        // The bound lies just under 2^63 (about 9.223e18), which keeps the cast below defined. 3.9
        // then reads as 3 and -3.9 as -3.
        if (!std::isfinite(number) || std::fabs(number) > 9.2e18) wrongType(key);
        return std::int64_t(std::trunc(number));
    }
    return value->is_number_unsigned() ? std::int64_t(value->get<std::uint64_t>()) : value->get<std::int64_t>();
}

double real(const Json& json, const char* key, double fallback) {
    const Json* value = present(json, key);
    if (!value) return fallback;
    if (!value->is_number()) wrongType(key);
    const double number = value->get<double>();
    if (!std::isfinite(number)) wrongType(key);
    return number;
}

bool boolean(const Json& json, const char* key, bool fallback) {
    const Json* value = present(json, key);
    if (!value) return fallback;
    if (!value->is_boolean()) wrongType(key);
    return value->get<bool>();
}

std::optional<QDateTime> optionalTime(const Json& json, const char* key) {
    if (!present(json, key)) return std::nullopt;
    const std::int64_t ms = integer(json, key);
    // The range is checked on the raw milliseconds, before a QDateTime is made:
    // 8,640,000,000,000,000 still passes, one more throws.
    if (ms > kMaxTimeMs || ms < -kMaxTimeMs) throw RestaurantJsonError(std::string("Restaurant time out of range: ") + key);
    return QDateTime::fromMSecsSinceEpoch(ms);
}

QDateTime time(const Json& json, const char* key) {
    return optionalTime(json, key).value_or(QDateTime::fromMSecsSinceEpoch(0));
}

QString textForm(const Json& value) {
    // dump() would put a text in quotes, so texts are taken directly; the number 12 becomes "12".
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}

double quantity(const Json& json, const char* key) {
    return Qty::roundThousandths(real(json, key));
}

Json quantityJson(double quantity) {
    // Rounding comes before the whole-number test, so a sum such as 0.1 + 0.2 is written as 0.3,
    // and 2.0 as the integer 2.
    const double kept = Qty::roundThousandths(quantity);
    // Beyond 2^53 a double has no fraction, and an integer of that size may not fit.
    if (kept == std::trunc(kept) && std::fabs(kept) < 9.0e15) return std::int64_t(kept);
    return kept;
}

Json textOrNull(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json msOf(const QDateTime& at) {
    return at.toMSecsSinceEpoch();
}

Json msOf(const std::optional<QDateTime>& at) {
    return at ? msOf(*at) : Json(nullptr);
}

}  // namespace morvane::restaurant_json
