// One line of the shop's audit trail: who did what, in which area, to which record.
#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace morvane {

struct ActivityEntry {
    QString id{};           // the recording time in epoch microseconds, as decimal text
    std::int64_t atMs = 0;  // the recording time in epoch milliseconds
    QString userName{};
    QString role{};
    QString module{};  // "bills", "orders", "stock", "items", "customers", "suppliers", ...
    QString action{};  // "created", "updated", "voided", "kot_sent", ...
    QString summary{};
    QString entityId{};  // empty when no record is concerned
    QString before{};
    QString after{};

    // The stored object: "id", "atMs", "userName", "role", "module", "action", "summary",
    // "entityId", "before", "after"; "atMs" a JSON integer, the others JSON strings.
    nlohmann::ordered_json toJson() const;
    // Never fails: a missing key is the empty text, a number its decimal text; "atMs" is taken
    // from an integer or parsed from the text form of whatever is stored, else 0.
    static ActivityEntry fromJson(const nlohmann::ordered_json& json);

    ActivityEntry copyWith(const QString& newAction) const;

    // The activity screen's filter. `module` "all" takes every module; `since` drops older entries;
    // the query, trimmed, is looked for without regard to case in the summary, user name, action,
    // module, before and after (not in the ids or the role).
    bool matches(const std::optional<QDateTime>& since, const QString& module, const QString& query) const;

    // `atMs` as local time.
    QDateTime at() const;

    friend bool operator==(const ActivityEntry&, const ActivityEntry&) = default;
};

}  // namespace morvane
