/*
 * Applies pulled template entries one by one to a copy of the saved list and keeps the stamp of
 * each applied change. A stamp recorded for one entry already counts for the next in the same
 * pull, so a repeated id is handled like one from an earlier pull. decodeStamps() and
 * encodeStamps() carry the stamp map between pulls as JSON text.
 */
#include "features/label_print/domain/label_admin_merge.h"

#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>

#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// "updated_at_ms", else "updatedAtMs", cut to a whole number; 0 without either. None when the
// key read holds something other than a number.
std::optional<std::int64_t> entryStamp(const ordered_json& entry) {
    for (const char* key : {"updated_at_ms", "updatedAtMs"}) {
        const auto found = entry.find(key);
        // A null counts as absent and lets the second key be tried; a value of another wrong type
        // does not.
        if (found == entry.end() || found->is_null()) continue;
        return jsonInteger(*found);
    }
    return 0;
}

// A "deleted" that does not say yes, such as false or "true" as text, settles nothing:
// "is_deleted" is still asked.
bool isDeletion(const ordered_json& entry) {
    if (const auto deleted = entry.find("deleted"); deleted != entry.end()) {
        if (deleted->is_boolean() && deleted->get<bool>()) return true;
        if (deleted->is_number() && deleted->get<double>() == 1) return true;
        if (deleted->is_string() && deleted->get<std::string>() == "1") return true;
    }
    const auto isDeleted = entry.find("is_deleted");
    return isDeleted != entry.end() && isDeleted->is_boolean() && isDeleted->get<bool>();
}

}  // namespace

LabelAdminMergeResult LabelAdminMerge::apply(const LabelAppliedStamps& applied,
                                             const std::vector<LabelPrintTemplate>& local,
                                             const ordered_json& entries) {
    LabelAdminMergeResult result{.templates = local, .appliedStamps = applied};
    if (!entries.is_array()) return result;
    for (const ordered_json& entry : entries) {
        if (!entry.is_object()) continue;
        const auto idValue = entry.find("id");
        const QString id = idValue == entry.end() ? QString() : jsonValueText(*idValue).trimmed();
        if (id.isEmpty()) continue;
        const std::optional<std::int64_t> stamp = entryStamp(entry);
        if (!stamp) {
            qWarning("The admin label template %s was skipped: its change stamp is not a number", qPrintable(id));
            continue;
        }
        const std::int64_t updated = *stamp;
        const auto knownAt = result.appliedStamps.find(id);
        const std::int64_t known = knownAt == result.appliedStamps.end() ? 0 : knownAt->second;
        // With 500 applied, an entry stamped 500 is skipped and 501 goes through. A stamp of 0
        // never stops here.
        if (updated >= 1 && known >= updated) continue;

        std::vector<LabelPrintTemplate>& templates = result.templates;
        if (isDeletion(entry)) {
            const auto removed = std::erase_if(templates, [&id](const LabelPrintTemplate& t) { return t.id == id; });
            if (removed > 0) result.changed = true;
            // The stamp is kept even if no template had this id, so an older entry arriving later
            // cannot bring it back.
            if (known < updated) {
                result.appliedStamps[id] = updated;
                result.changed = true;
            }
            continue;
        }
        LabelPrintTemplate pulled;
        try {
            pulled = LabelPrintTemplate::fromJson(entry);
        } catch (const std::exception& error) {
            qWarning("The admin label template %s was skipped: %s", qPrintable(id), error.what());
            // No stamp is recorded for a failed entry, so a later pull with the same entry tries
            // it again.
            continue;
        }
        // The id it was matched by: an id the server wrote with blanks replaces its template
        // instead of adding a second one beside it.
        pulled.id = id;
        const auto same = std::find_if(templates.begin(), templates.end(),
                                       [&id](const LabelPrintTemplate& t) { return t.id == id; });
        if (same != templates.end())
            *same = std::move(pulled);
        else
            templates.insert(templates.begin(), std::move(pulled));
        if (updated > 0) result.appliedStamps[id] = updated;
        // Set without comparing contents, so an unstamped template reports a change on every pull.
        result.changed = true;
    }
    return result;
}

LabelAppliedStamps LabelAdminMerge::decodeStamps(const QString& text) {
    LabelAppliedStamps stamps;
    const std::optional<ordered_json> json = readJsonText(text);
    if (!json || !json->is_object()) return stamps;
    for (const auto& [key, value] : json->items()) {
        std::int64_t stamp = 0;
        if (value.is_number())
            stamp = jsonInteger(value).value_or(0);
        else
            stamp = jsonValueText(value).toLongLong();
        // Stamps stored as text are accepted too: "1700" reads as 1700, while text that is no
        // number gives 0 and is dropped here.
        if (!key.empty() && stamp > 0) stamps[QString::fromStdString(key)] = stamp;
    }
    return stamps;
}

QString LabelAdminMerge::encodeStamps(const LabelAppliedStamps& stamps) {
    ordered_json json = ordered_json::object();
    // The map is ordered by id, so equal maps give the same text.
    for (const auto& [id, stamp] : stamps) json[id.toStdString()] = stamp;
    return writeJsonText(json);
}

}  // namespace morvane
