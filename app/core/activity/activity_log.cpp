// Recording, merging and reading the audit trail.
#include "core/activity/activity_log.h"

#include <QtGlobal>

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "core/utils/next_turn.h"

namespace morvane {

namespace {

constexpr const char* kLogKey = "activity_log_v1";

bool isBillSave(const QString& action) {
    return action == QLatin1StringView("created") || action == QLatin1StringView("updated");
}

bool mergesInto(const ActivityEntry& entry, const ActivityEntry& newest) {
    const std::int64_t gapMs = entry.atMs - newest.atMs;
    return !entry.entityId.isEmpty() && entry.entityId == newest.entityId && entry.module == newest.module &&
           gapMs >= 0 && gapMs < ActivityLog::kMergeWindowMs && entry.module == QLatin1StringView("bills") &&
           isBillSave(entry.action) && isBillSave(newest.action);
}

// The compact JSON array of entries already written as text: what dumping them as one list gives.
std::string arrayText(const std::vector<std::string>& texts) {
    std::size_t size = 2 + texts.size();
    for (const std::string& text : texts) size += text.size();
    std::string array;
    array.reserve(size);
    array += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) array += ',';
        array += texts[i];
    }
    array += ']';
    return array;
}

QString firstNonBlank(const QString& first, const QString& second, const QString& fallback) {
    if (const QString trimmed = first.trimmed(); !trimmed.isEmpty()) return trimmed;
    if (const QString trimmed = second.trimmed(); !trimmed.isEmpty()) return trimmed;
    return fallback;
}

}  // namespace

ActivityLog::ActivityLog(stowbox::Box<stowbox::Value> settings, const Clock& clock)
    : m_settings(std::move(settings)), m_clock(clock) {}

ActivityLog::~ActivityLog() {
    store();
}

void ActivityLog::record(const QString& action, const QString& module, const QString& summary,
                         const ActivityDetails& details) noexcept {
    try {
        const std::optional<AuthUser>& user = AuthSession::instance().user();
        ActivityEntry entry;
        entry.userName = user
                             ? firstNonBlank(user->displayName, user->username, QStringLiteral("This device"))
                             : QStringLiteral("This device");
        const QString staffFallback =
            user && user->isStaff ? QStringLiteral("staff") : QStringLiteral("owner");
        entry.role = user ? firstNonBlank(user->staffRole, QString(), staffFallback) : staffFallback;
        entry.id = QString::number(m_clock.nowUs());
        entry.atMs = m_clock.nowMs();
        entry.module = module;
        entry.action = action;
        entry.summary = summary;
        entry.entityId = details.entityId;
        entry.before = details.before;
        entry.after = details.after;

        const bool first = m_waiting.isEmpty();
        m_waiting.append(std::move(entry));
        if (!first) return;
        onNextTurn(m_storeTurn, [this] { store(); });
    } catch (const std::exception& error) {
        qWarning("An activity entry was not stored: %s", error.what());
    }
}

void ActivityLog::store() noexcept {
    if (m_waiting.isEmpty()) return;
    const QList<ActivityEntry> waiting = std::exchange(m_waiting, {});
    try {
        Listed list = takeCurrent();
        for (const ActivityEntry& entry : waiting) {
            const bool merged = place(list.entries, entry);
            // Written after the merge, which may have changed its action.
            std::string added = writeJsonUtf8(list.entries.front().toJson());
            if (merged) {
                list.texts.front() = std::move(added);
            } else {
                list.texts.insert(list.texts.begin(), std::move(added));
                list.texts.resize(static_cast<std::size_t>(list.entries.size()));
            }
        }
        std::string text = arrayText(list.texts);
        m_settings.put(kLogKey, stowbox::Value(text));
        m_known = Known{std::move(text), std::move(list)};
        m_settings.flush();
    } catch (const std::exception& error) {
        qWarning("%lld activity entries were not stored: %s", static_cast<long long>(waiting.size()), error.what());
    }
}

const ActivityLog::Listed& ActivityLog::stored() const {
    const stowbox::Value* value = m_settings.impl()->get(stowbox::Key(kLogKey));
    const std::string* text = value ? value->tryAs<std::string>() : nullptr;
    if (m_known && text && *text == m_known->text) return m_known->list;
    m_known = Known{text ? *text : std::string(), {}};
    if (!text || text->empty()) return m_known->list;
    const std::optional<nlohmann::ordered_json> json = readJsonText(QString::fromStdString(*text));
    if (!json || !json->is_array()) return m_known->list;
    for (const nlohmann::ordered_json& element : *json)
        if (element.is_object()) m_known->list.entries.append(ActivityEntry::fromJson(element));
    return m_known->list;
}

ActivityLog::Listed ActivityLog::takeCurrent() {
    stored();
    Listed list = std::move(std::exchange(m_known, std::nullopt)->list);
    if (list.texts.size() != static_cast<std::size_t>(list.entries.size())) {
        list.texts.clear();
        list.texts.reserve(static_cast<std::size_t>(list.entries.size()) + 1);
        for (const ActivityEntry& entry : list.entries) list.texts.push_back(writeJsonUtf8(entry.toJson()));
    }
    return list;
}

QList<ActivityEntry> ActivityLog::load() const {
    QList<ActivityEntry> entries = stored().entries;
    for (const ActivityEntry& entry : m_waiting) place(entries, entry);
    return entries;
}

QList<ActivityEntry> ActivityLog::prepend(QList<ActivityEntry> entries, ActivityEntry entry) {
    place(entries, std::move(entry));
    return entries;
}

bool ActivityLog::place(QList<ActivityEntry>& entries, ActivityEntry entry) {
    if (!entries.isEmpty() && mergesInto(entry, entries.first())) {
        if (entries.first().action == QLatin1StringView("created")) entry.action = QStringLiteral("created");
        entries.first() = std::move(entry);
        return true;
    }
    entries.prepend(std::move(entry));
    if (entries.size() > kMaxEntries) entries.resize(kMaxEntries);
    return false;
}

}  // namespace morvane
