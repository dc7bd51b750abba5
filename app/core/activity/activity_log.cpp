// Recording, merging and reading the audit trail.
#include "core/activity/activity_log.h"

#include <QtDebug>
#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <exception>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/auth/auth_session.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "core/utils/next_turn.h"

namespace morvane {

namespace {

using stowbox::Key;
using stowbox::Value;

// Where older versions kept the whole list in the box "settings".
constexpr const char* kStoredListKey = "activity_log_v1";
// The oldest entries one record drops at most, so that a record stays one small write even where
// the box holds far more than the cap (a cap lowered, another writer).
constexpr std::size_t kMostDroppedAtOnce = 64;

// mergedInto asks this of both entries, so a "voided" on either side keeps a line of its own.
bool isBillSave(const QString& action) {
    return action == QLatin1StringView("created") || action == QLatin1StringView("updated");
}

// A name of blanks alone counts as missing: with first "  " and second " asha " the result is
// "asha". The fallback comes back as it stands, untrimmed.
QString firstNonBlank(const QString& first, const QString& second, const QString& fallback) {
    if (const QString trimmed = first.trimmed(); !trimmed.isEmpty()) return trimmed;
    if (const QString trimmed = second.trimmed(); !trimmed.isEmpty()) return trimmed;
    return fallback;
}

// The value holds text; put relies on that when it reads the string back without a null check.
Value storedEntry(const ActivityEntry& entry) {
    return Value(writeJsonUtf8(entry.toJson()));
}

// The entry a stored value holds; none when it holds no JSON object.
std::optional<ActivityEntry> entryOf(const std::optional<Value>& value) {
    const std::string* text = value ? value->tryAs<std::string>() : nullptr;
    if (!text) return std::nullopt;
    const std::optional<nlohmann::ordered_json> json = readJsonText(QString::fromStdString(*text));
    // Text such as "null" or an array parses as JSON but is no entry, so parsing alone is not
    // enough.
    if (!json || !json->is_object()) return std::nullopt;
    return ActivityEntry::fromJson(*json);
}

// The end of the sequence keys among `keys`, in key order: integers come before texts, which
// this box never holds from this log.
std::vector<Key>::const_iterator sequenceEnd(const std::vector<Key>& keys) {
    // Stepping back from the end costs one step per text key, so nothing is walked where the box
    // holds integers alone.
    auto end = keys.end();
    while (end != keys.begin() && !std::prev(end)->isInt()) --end;
    return end;
}

// The entries of a stored list, newest first; none of them when it is no list.
std::vector<ActivityEntry> entriesOfList(const std::optional<Value>& value) {
    std::vector<ActivityEntry> entries;
    const std::string* text = value ? value->tryAs<std::string>() : nullptr;
    if (!text || text->empty()) return entries;
    const std::optional<nlohmann::ordered_json> json = readJsonText(QString::fromStdString(*text));
    if (!json || !json->is_array()) return entries;
    // An element that is no object is skipped and the rest still read, so the order of the others
    // stands.
    for (const nlohmann::ordered_json& element : *json)
        if (element.is_object()) entries.push_back(ActivityEntry::fromJson(element));
    return entries;
}

}  // namespace

ActivityLog::ActivityLog(stowbox::LazyBox<Value> entries, const Clock& clock)
    : m_entries(std::move(entries)), m_clock(clock) {}

ActivityLog::~ActivityLog() {
    flush();
}

void ActivityLog::record(const QString& action, const QString& module, const QString& summary,
                         const ActivityDetails& details) noexcept {
    try {
        const std::optional<AuthUser>& user = AuthSession::instance().user();
        ActivityEntry entry;
        entry.userName = user
                             ? firstNonBlank(user->displayName, user->username, QStringLiteral("This device"))
                             : QStringLiteral("This device");
        // The role for a user with a blank staffRole, and for nobody signed in.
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
        write(std::move(entry));
    } catch (const std::exception& error) {
        // Returning here schedules no flush for an entry that was not written; one already waiting
        // from an earlier record still runs.
        qWarning("An activity entry was not stored: %s", error.what());
        return;
    }
    // Several records in one turn share a single flush. The flag has to be set before onNextTurn,
    // which may run the flush at once: set afterwards, it would stay true and hold back the
    // flushes of later records.
    if (std::exchange(m_flushWaits, true)) return;
    onNextTurn(m_flushTurn, [this] { flush(); });
}

// Answers from memory while the box's key print matches the remembered one, and walks the keys
// otherwise. It stores nothing itself; write does that once its own changes stand.
ActivityLog::Sequence ActivityLog::sequence() const {
    const stowbox::KeyPrint& keys = m_entries.impl()->keyPrint();
    if (m_sequence && m_sequence->keys == keys) return *m_sequence;
    Sequence walked{.keys = keys};
    // Keys arrive in ascending order with the integers first, so the last one seen is the newest
    // and the first text key ends the walk.
    m_entries.impl()->visitKeys([&](const stowbox::KeyView& key) {
        if (key.text) return false;
        walked.newest = key.intKey;
        ++walked.count;
        return true;
    });
    return walked;
}

std::vector<Key> ActivityLog::oldest(std::size_t count) const {
    std::vector<Key> keys;
    keys.reserve(count);
    m_entries.impl()->visitKeys([&](const stowbox::KeyView& key) {
        if (key.text || keys.size() == count) return false;
        keys.emplace_back(key.intKey);
        return true;
    });
    return keys;
}

void ActivityLog::write(ActivityEntry entry) {
    Sequence known = sequence();
    // Told again only once this write stands: a failed one may have left any keys behind.
    m_sequence.reset();
    if (known.count > 0)
        if (const std::optional<ActivityEntry> stored = storedNewest(known.newest))
            if (std::optional<ActivityEntry> merged = mergedInto(*stored, entry)) {
                // The merged entry takes the place of the stored one under the same key, so the
                // set of keys, its print and the count stay valid as they are.
                put(known.newest, std::move(*merged));
                m_sequence = known;
                return;
            }
    // Newest is 0 in an empty box, which makes the first key 1.
    put(++known.newest, std::move(entry));
    ++known.count;
    const std::size_t cap = static_cast<std::size_t>(kMaxEntries);
    if (known.count > cap) {
        // With 1,100 entries stored, this record makes 1,101 and drops 64, leaving 1,037; the next
        // makes 1,038 and drops 38, which brings the box to the cap.
        const std::vector<Key> dropped = oldest(std::min(known.count - cap, kMostDroppedAtOnce));
        m_entries.deleteAll(dropped);
        known.count -= dropped.size();
    }
    // The print is taken after both the put and the delete, since each changes the keys; an
    // earlier one would not match at the next record and would force a walk.
    known.keys = m_entries.impl()->keyPrint();
    m_sequence = known;
}

std::optional<ActivityEntry> ActivityLog::storedNewest(std::uint32_t key) const {
    const std::optional<Value> value = m_entries.get(Key(key));
    const std::string* text = value ? value->tryAs<std::string>() : nullptr;
    // The value is looked up in either case; a matching text spares only the JSON parse.
    if (m_newest && m_newest->key == key && text && *text == m_newest->text) return m_newest->entry;
    return entryOf(value);
}

void ActivityLog::put(std::uint32_t key, ActivityEntry entry) {
    // Forgotten before the write, so that a put that throws leaves no remembered entry the box may
    // not hold.
    m_newest.reset();
    Value stored = storedEntry(entry);
    // Copied before the value is moved into the box.
    std::string text = *stored.tryAs<std::string>();
    m_entries.put(Key(key), std::move(stored));
    m_newest = Newest{.key = key, .text = std::move(text), .entry = std::move(entry)};
}

void ActivityLog::flush() noexcept {
    // Cleared before the attempt, so that a flush that fails does not keep the next record from
    // scheduling another.
    m_flushWaits = false;
    try {
        m_entries.flush();
    } catch (const std::exception& error) {
        qWarning("The activity entries were not made durable: %s", error.what());
    }
}

ActivityLog::Page ActivityLog::read(const std::function<bool(const ActivityEntry&)>& keep, qsizetype count,
                                    std::optional<ReadFrom> from) const {
    Page page;
    if (count <= 0) {
        page.next = from;
        return page;
    }
    const std::vector<Key> keys = m_entries.keys();
    auto end = sequenceEnd(keys);
    // The search gives the first key above `from`, so `from` itself is read. Where that key has
    // since been dropped, the read goes on at the next lower one.
    if (from)
        end = std::upper_bound(keys.begin(), end, *from,
                               [](std::uint32_t key, const Key& each) { return key < each.asInt(); });
    for (auto at = end; at != keys.begin();) {
        --at;
        // Checked before the next entry is fetched, so `next` names a key not yet looked at.
        // Nothing says `keep` will take it, so a following page can come back empty.
        if (page.entries.size() == count) {
            page.next = at->asInt();
            break;
        }
        const std::optional<ActivityEntry> entry = entryOf(m_entries.get(*at));
        if (entry && (!keep || keep(*entry))) page.entries.append(*entry);
    }
    return page;
}

std::optional<ActivityEntry> ActivityLog::mergedInto(const ActivityEntry& newest, const ActivityEntry& added) {
    // A gap of 7,999 ms merges and one of 8,000 does not; a clock set back gives a negative gap,
    // which does not merge either.
    const std::int64_t gapMs = added.atMs - newest.atMs;
    const bool merges = !added.entityId.isEmpty() && added.entityId == newest.entityId &&
                        added.module == newest.module && added.module == QLatin1StringView("bills") &&
                        gapMs >= 0 && gapMs < kMergeWindowMs && isBillSave(added.action) &&
                        isBillSave(newest.action);
    if (!merges) return std::nullopt;
    // The result carries the time of the later save, so the window starts anew with each merge.
    if (newest.action == QLatin1StringView("created")) return added.copyWith(QStringLiteral("created"));
    return added;
}

std::size_t ActivityLog::moveStoredList(stowbox::Box<Value> settings, stowbox::LazyBox<Value> entries) {
    if (!settings.containsKey(kStoredListKey)) return 0;
    // A list that cannot be read counts as empty: the box is still cleared and the setting still
    // removed.
    const std::vector<ActivityEntry> list = entriesOfList(settings.get(kStoredListKey));
    const std::size_t kept = std::min(list.size(), static_cast<std::size_t>(kMaxEntries));
    // What an earlier move left before it was stopped goes: the list is moved whole again.
    entries.clear();
    stowbox::LazyBox<Value>::Entries moved;
    moved.reserve(kept);
    // The list is newest first and keys grow with age reversed, so it is walked from its end: of
    // three entries, list[2] gets key 1 and list[0] key 3. Beyond the cap, the oldest are left
    // out.
    for (std::size_t i = 0; i < kept; ++i)
        moved.emplace_back(Key(static_cast<std::uint32_t>(i + 1)), storedEntry(list[kept - 1 - i]));
    entries.putAll(std::move(moved));
    // The entries are made durable before the setting is deleted; the other way round, a stop in
    // between could lose both copies.
    entries.flush();
    settings.deleteKey(kStoredListKey);
    settings.flush();
    return kept;
}

}  // namespace morvane
