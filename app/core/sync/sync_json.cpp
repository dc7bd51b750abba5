/*
 * Looks values up under one of two keys and turns them into text, numbers, stamps and yes/no
 * marks. The readers share one lookup, pulledValue, in which null counts as absent; the strict
 * ones throw SyncTypeError on a wrong kind, so a caller can drop that record alone. Reply bodies
 * are parsed under a size limit that grows with the body.
 */
#include "core/sync/sync_json.h"

#include "core/utils/bounded_json.h"
#include "core/utils/json_text.h"
#include "core/utils/number_text.h"

namespace morvane {

namespace {

// Accepts a null key, as otherKey is by default. The result points into the map and lasts only as
// long as that value does.
const SyncJson* present(const SyncJson& map, const char* key) {
    if (!key || !map.is_object()) return nullptr;
    const auto found = map.find(key);
    return found == map.end() || found->is_null() ? nullptr : &*found;
}

// The key the value was read under, for the error.
const char* keyOf(const SyncJson& map, const char* key, const char* otherKey) {
    // Call this only once a value was found: if it was not under key it was under otherKey, which
    // is then not null and can go into the error text.
    return present(map, key) ? key : otherKey;
}

}  // namespace

const SyncJson* pulledValue(const SyncJson& map, const char* key, const char* otherKey) {
    if (const SyncJson* value = present(map, key)) return value;
    return present(map, otherKey);
}

QString pulledAnyText(const SyncJson& map, const char* key, const char* otherKey, const QString& fallback) {
    const SyncJson* value = pulledValue(map, key, otherKey);
    return value ? jsonValueText(*value) : fallback;
}

QString pulledText(const SyncJson& map, const char* key, const char* otherKey, const QString& fallback) {
    const SyncJson* value = pulledValue(map, key, otherKey);
    if (!value) return fallback;
    if (!value->is_string()) throw SyncTypeError(keyOf(map, key, otherKey));
    return QString::fromStdString(value->get_ref<const std::string&>());
}

double pulledNumber(const SyncJson& map, const char* key, const char* otherKey, double fallback) {
    const SyncJson* value = pulledValue(map, key, otherKey);
    if (!value) return fallback;
    // A JSON boolean is not a number, so true throws here.
    if (!value->is_number()) throw SyncTypeError(keyOf(map, key, otherKey));
    return value->get<double>();
}

std::optional<std::int64_t> pulledOptionalInteger(const SyncJson& map, const char* key, const char* otherKey) {
    const SyncJson* value = pulledValue(map, key, otherKey);
    if (!value) return std::nullopt;
    // Text and out-of-range numbers both end as nullopt and throw below; a returned nullopt
    // therefore means absent or null.
    const std::optional<std::int64_t> number = value->is_number() ? jsonInteger(*value) : std::nullopt;
    if (!number) throw SyncTypeError(keyOf(map, key, otherKey));
    return number;
}

std::int64_t pulledInteger(const SyncJson& map, const char* key, const char* otherKey, std::int64_t fallback) {
    return pulledOptionalInteger(map, key, otherKey).value_or(fallback);
}

QString pulledId(const SyncJson& map) {
    const QString id = pulledAnyText(map, "id");
    // Only a blank id is emptied; other ids keep their outer spaces.
    return id.trimmed().isEmpty() ? QString() : id;
}

std::int64_t incomingStamp(const SyncJson& map, const char* fallbackKey) {
    // Once this key holds a value the fallback is not tried, even if reading it throws.
    if (present(map, "updated_at_ms")) return pulledInteger(map, "updated_at_ms");
    return pulledInteger(map, fallbackKey);
}

bool isYes(const SyncJson& value) {
    // The boolean and the number are compared separately because JSON true does not equal 1. A 1.0
    // does equal 1, but "TRUE" is refused.
    return value == SyncJson(true) || value == SyncJson(1) || value == SyncJson("1") || value == SyncJson("true");
}

bool isDeletionMark(const SyncJson& map) {
    if (!map.is_object()) return false;
    const auto deleted = map.find("is_deleted");
    if (deleted != map.end() && isYes(*deleted)) return true;
    const auto camel = map.find("isDeleted");
    // Reached also when is_deleted is present but says no. Here 1 or "true" is not enough.
    return camel != map.end() && *camel == SyncJson(true);
}

// Unlike pulledInteger, this does not throw on a wrong kind: an unreadable stamp becomes 0.
std::int64_t rowStamp(const SyncJson& map) {
    const SyncJson* value = pulledValue(map, "updated_at_ms", "updatedAtMs");
    if (!value) return 0;
    if (value->is_number()) return jsonInteger(*value).value_or(0);
    if (value->is_string()) {
        const std::optional<double> parsed = parseFiniteNumber(QString::fromStdString(value->get<std::string>()));
        if (parsed) return truncatedInteger(*parsed).value_or(0);
    }
    return 0;
}

std::expected<SyncJson, QString> readReplyObject(const QByteArray& body) {
    const auto text = std::string_view(body.constData(), static_cast<std::size_t>(body.size()));
    // A body of 1,000 bytes may use 1,048,576 + 10,000 = 1,058,576 bytes of values.
    std::expected<SyncJson, JsonReadFault> json =
        readBoundedJson(text, kSmallReplyValueBytes + kReplyValueBytesPerByte * text.size());
    if (!json) return std::unexpected(jsonReadFaultText(json.error()));
    if (!json->is_object()) return std::unexpected(QStringLiteral("is not a JSON object"));
    return std::move(*json);
}

SyncJson decodeReplyObject(const QByteArray& body) {
    // The reason for a failure is lost here; call readReplyObject where it must be told.
    return readReplyObject(body).value_or(SyncJson::object());
}

}  // namespace morvane
