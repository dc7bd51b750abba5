/*
 * Keeps the saved labels as one JSON text in the settings box. Each change goes through load and
 * saveAll, and saveAll first puts aside a stored list it cannot read. An admin pull is merged with
 * the stored stamps and takes the same path, so it has the same protection.
 */
#include "features/label_print/data/label_print_store.h"

#include <QtGlobal>

#include <algorithm>
#include <optional>

#include "core/sync/setting_reads.h"
#include "features/label_print/domain/label_admin_merge.h"

namespace morvane {

using stowbox::Value;

namespace {

constexpr const char* kListKey = "label_print_templates_v1";
constexpr const char* kUnreadableKey = "label_print_templates_v1_unreadable";
constexpr const char* kStampsKey = "label_admin_applied_ms_v1";

// The stored list, or none when a stored value does not read as one.
std::optional<std::vector<LabelPrintTemplate>> readList(const std::optional<Value>& stored) {
    // A missing, null or blank value is a valid empty list. Only a value that is not text or does
    // not decode gives none, and that difference decides whether a copy is kept.
    if (!stored || stored->isNull()) return std::vector<LabelPrintTemplate>{};
    const std::string* text = stored->tryAs<std::string>();
    if (!text) return std::nullopt;
    if (QString::fromStdString(*text).trimmed().isEmpty()) return std::vector<LabelPrintTemplate>{};
    try {
        return LabelPrintTemplate::decodeList(QString::fromStdString(*text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

LabelPrintStore::LabelPrintStore(stowbox::Box<Value> settings) : m_settings(std::move(settings)) {}

std::vector<LabelPrintTemplate> LabelPrintStore::load() const {
    if (!m_settings.isOpen()) return {};
    // To the caller an unreadable list looks empty, so an upsert then saves a list holding just
    // the new label.
    return readList(m_settings.get(kListKey)).value_or(std::vector<LabelPrintTemplate>{});
}

void LabelPrintStore::saveAll(const std::vector<LabelPrintTemplate>& templates) {
    if (!m_settings.isOpen()) return;
    // This must come before the put, which replaces the only stored value.
    keepUnreadableList();
    m_settings.put(kListKey, Value(LabelPrintTemplate::encodeList(templates).toStdString()));
}

void LabelPrintStore::upsert(const LabelPrintTemplate& label) {
    std::vector<LabelPrintTemplate> templates = load();
    const auto same = std::find_if(templates.begin(), templates.end(),
                                   [&label](const LabelPrintTemplate& t) { return t.id == label.id; });
    if (same != templates.end())
        *same = label;
    else
        templates.insert(templates.begin(), label);
    saveAll(templates);
}

void LabelPrintStore::remove(const QString& id) {
    std::vector<LabelPrintTemplate> templates = load();
    std::erase_if(templates, [&id](const LabelPrintTemplate& t) { return t.id == id; });
    saveAll(templates);
}

void LabelPrintStore::applyAdminPull(const SyncJson& templates) {
    // An empty pull is ignored, so it never clears the saved labels.
    if (!templates.is_array() || templates.empty() || !m_settings.isOpen()) return;
    const LabelAppliedStamps applied = LabelAdminMerge::decodeStamps(settingText(m_settings.get(kStampsKey)));
    const LabelAdminMergeResult merged = LabelAdminMerge::apply(applied, load(), templates);
    if (!merged.changed) return;
    // The list goes first: if writing the stamps then fails, the old stamps remain and the next
    // pull can merge again. The other way round, templates could be marked as applied without
    // being saved.
    saveAll(merged.templates);
    m_settings.put(kStampsKey, Value(LabelAdminMerge::encodeStamps(merged.appliedStamps).toStdString()));
}

void LabelPrintStore::keepUnreadableList() {
    std::optional<Value> stored = m_settings.get(kListKey);
    if (readList(stored)) return;
    qWarning("The saved label list did not read; it is kept under %s before the new list is written", kUnreadableKey);
    // A missing value reads as an empty list, so there is a value to move here. The key holds one
    // value, and a later damaged list replaces an earlier one.
    m_settings.put(kUnreadableKey, std::move(*stored));
}

}  // namespace morvane
