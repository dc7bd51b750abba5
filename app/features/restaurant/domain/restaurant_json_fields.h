// The readers and writers that every restaurant record's JSON form is built from: the stored
// floor, the sync section and the print relay all go through them.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace morvane {

// Thrown by the readers for a record that is no object, or a key present with a value of another
// JSON type than its field's (a number for a text, a text for a number), or a time too far from
// the epoch to be one.
class RestaurantJsonError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

namespace restaurant_json {

using Json = nlohmann::ordered_json;

void requireObject(const Json& json, const char* record);
// The value under `key`, none when it is missing or null.
const Json* present(const Json& json, const char* key);
QString text(const Json& json, const char* key, const QString& fallback = {});
std::optional<QString> optionalText(const Json& json, const char* key);
// A fraction is cut toward zero.
std::int64_t integer(const Json& json, const char* key, std::int64_t fallback = 0);
double real(const Json& json, const char* key, double fallback = 0);
bool boolean(const Json& json, const char* key, bool fallback = false);
QDateTime time(const Json& json, const char* key);  // the epoch when missing
std::optional<QDateTime> optionalTime(const Json& json, const char* key);
// Any JSON value in its text form: a text as it is, others as JSON writes them.
QString textForm(const Json& value);

// A quantity of an order or kitchen line, to the thousandth. It is written as a JSON integer when
// whole, so counted items are stored as they always were.
double quantity(const Json& json, const char* key);
Json quantityJson(double quantity);

Json textOrNull(const std::optional<QString>& value);
Json msOf(const QDateTime& at);
Json msOf(const std::optional<QDateTime>& at);

// Stored by name; a missing, non-text or unknown name reads as the first value.
template <class Enum, std::size_t N>
Enum enumValue(const Json& json, const char* key, const std::array<const char*, N>& names) {
    const Json* value = present(json, key);
    if (!value || !value->is_string()) return Enum(0);
    const std::string& name = value->get_ref<const std::string&>();
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return Enum(i);
    return Enum(0);
}

// Elements that are no objects are skipped.
template <class Record, class Read>
QList<Record> list(const Json& json, const char* key, Read read) {
    QList<Record> records;
    const Json* value = present(json, key);
    if (!value) return records;
    if (!value->is_array()) throw RestaurantJsonError(std::string("Restaurant value of the wrong type: ") + key);
    for (const Json& element : *value)
        if (element.is_object()) records.append(read(element));
    return records;
}

template <class Record, class Write>
Json listJson(const QList<Record>& records, Write write) {
    Json out = Json::array();
    for (const Record& record : records) out.push_back(write(record));
    return out;
}

}  // namespace restaurant_json
}  // namespace morvane
