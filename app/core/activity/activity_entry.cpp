// The stored form and the filter of an activity entry.
#include "core/activity/activity_entry.h"

#include <array>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

using Json = nlohmann::ordered_json;

namespace {

QString textAt(const Json& json, const char* key) {
    const auto found = json.find(key);
    return found == json.end() ? QString() : jsonValueText(*found);
}

std::int64_t integerAt(const Json& json, const char* key) {
    const auto found = json.find(key);
    if (found == json.end()) return 0;
    // The JSON parser stores a non-negative number as unsigned, so an ordinary time read from text
    // takes the path below. There a value beyond the signed 64-bit range fails to parse and gives
    // 0, where a direct get would wrap to a negative time.
    if (found->is_number_integer() && !found->is_number_unsigned()) return found->get<std::int64_t>();
    bool ok = false;
    // " 1700 " gives 1700, while "12.5" and "soon" leave `ok` false and so end as 0.
    const qlonglong parsed = jsonValueText(*found).trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

}  // namespace

Json ActivityEntry::toJson() const {
    // An ordered object keeps its keys in the order of assignment, so moving a line below changes
    // the stored text.
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["atMs"] = atMs;
    json["userName"] = userName.toStdString();
    json["role"] = role.toStdString();
    json["module"] = module.toStdString();
    json["action"] = action.toStdString();
    json["summary"] = summary.toStdString();
    json["entityId"] = entityId.toStdString();
    json["before"] = before.toStdString();
    json["after"] = after.toStdString();
    return json;
}

ActivityEntry ActivityEntry::fromJson(const Json& json) {
    return ActivityEntry{
        .id = textAt(json, "id"),
        .atMs = integerAt(json, "atMs"),
        .userName = textAt(json, "userName"),
        .role = textAt(json, "role"),
        .module = textAt(json, "module"),
        .action = textAt(json, "action"),
        .summary = textAt(json, "summary"),
        .entityId = textAt(json, "entityId"),
        .before = textAt(json, "before"),
        .after = textAt(json, "after"),
    };
}

ActivityEntry ActivityEntry::copyWith(const QString& newAction) const {
    ActivityEntry copy = *this;
    copy.action = newAction;
    return copy;
}

// Module and time can only reject; the text decides last. One field must contain the whole query,
// so words spread over two fields do not match.
bool ActivityEntry::matches(const std::optional<QDateTime>& since, const QString& module,
                            const QString& query) const {
    if (module != QLatin1StringView("all") && this->module != module) return false;
    // Strictly earlier, so an entry recorded exactly at `since` stays in.
    if (since && at() < *since) return false;
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty()) return true;
    // The parameter `module` hides the member, hence `this->module` for the stored one.
    const std::array<const QString*, 6> searched = {&summary,      &userName, &action,
                                                    &this->module, &before,   &after};
    for (const QString* field : searched)
        if (field->toLower().contains(needle)) return true;
    return false;
}

QDateTime ActivityEntry::at() const {
    return QDateTime::fromMSecsSinceEpoch(atMs).toLocalTime();
}

}  // namespace morvane
