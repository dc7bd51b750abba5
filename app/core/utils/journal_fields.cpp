/*
 * Reads typed fields out of a journal object. Each reader looks its key up through present,
 * returns its default when that finds nothing, and otherwise checks the type before converting,
 * with wrongType throwing on a mismatch.
 */
#include "core/utils/journal_fields.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

// Treats an explicit null as a missing field. The pointer leads into `object`, so it holds only
// while that object lives unchanged.
const Json* present(const Json& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw JournalFormatError(std::string("the journal's \"") + key + "\" is not " + expected);
}

}  // namespace

QString journalText(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return {};
    if (!value->is_string()) wrongType(key, "text");
    return QString::fromStdString(value->get_ref<const std::string&>());
}

double journalNumber(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return 0;
    if (!value->is_number()) wrongType(key, "a number");
    return value->get<double>();
}

std::int64_t journalInteger(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return 0;
    if (value->is_number_integer()) return value->get<std::int64_t>();
    if (!value->is_number()) wrongType(key, "a number");
    const double whole = std::trunc(value->get<double>());
    // Casting a double outside the 64-bit range is undefined, so the limit lies just under 2^63,
    // about 9.223e18. The negated comparison refuses NaN as well.
    if (!(std::abs(whole) < 9.2e18)) wrongType(key, "a whole number in range");
    return static_cast<std::int64_t>(whole);
}

bool journalFlag(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return false;
    if (!value->is_boolean()) wrongType(key, "true or false");
    return value->get<bool>();
}

}  // namespace morvane
