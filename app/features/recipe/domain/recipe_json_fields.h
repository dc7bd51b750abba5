// Lenient reading of the recipe documents' keys: a missing or null key, or a value of another JSON
// type than the key's, takes the default, so an old or foreign document never stops a read.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/utils/utf8_text.h"

namespace morvane::recipe_json {

// Any JSON value in its text form (a number 12 reads as "12").
QString text(const nlohmann::ordered_json& doc, const char* key, const QString& fallback = {});
// Any JSON number, with or without a fraction.
double real(const nlohmann::ordered_json& doc, const char* key, double fallback = 0.0);
// Any JSON number, its fraction dropped toward zero.
std::int64_t whole(const nlohmann::ordered_json& doc, const char* key, std::int64_t fallback = 0);
// True only for the JSON literal true.
bool flag(const nlohmann::ordered_json& doc, const char* key);

// The objects of a list, each read with `read`, in list order; entries that are no objects are skipped.
template <typename Record, typename Reader>
QList<Record> records(const nlohmann::ordered_json& doc, const char* key, Reader read) {
    QList<Record> out;
    if (!doc.is_object()) return out;
    const auto found = doc.find(key);
    if (found == doc.end() || !found->is_array()) return out;
    for (const auto& entry : *found) {
        if (entry.is_object()) out.append(read(entry));
    }
    return out;
}

// Writes `items` as a JSON array of their toJson() maps.
template <typename Record>
nlohmann::ordered_json array(const QList<Record>& items) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Record& item : items) out.push_back(item.toJson());
    return out;
}

// An empty object with room for `keys` keys. An object filled key by key grows its list of pairs,
// and as a pair's key cannot be moved, each growth copies every value it holds, arrays and all.
inline nlohmann::ordered_json objectWithRoom(std::size_t keys) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object.get_ref<nlohmann::ordered_json::object_t&>().reserve(keys);
    return object;
}

// Adds `key` to `object`, which holds no such key yet, after its others: what `object[key] = value`
// writes, without that search of every key before it.
inline void addNewKey(nlohmann::ordered_json& object, const char* key, nlohmann::ordered_json value) {
    object.get_ref<nlohmann::ordered_json::object_t&>().emplace_back(key, std::move(value));
}

// A text as the JSON string the documents store: its UTF-8 made once, where toStdString makes it
// in a byte array first and copies it.
inline nlohmann::ordered_json str(const QString& value) { return utf8Of(value); }

}  // namespace morvane::recipe_json
