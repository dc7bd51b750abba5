/*
 * Keeps the floor's records in a box and a parsed copy of them in memory. Loading, writing,
 * replacing and listing changes first refresh the copy from the box, because another holder may
 * have written to it. Writes are then compared with the copy, so only real differences reach the
 * box, and the copy follows once the box has taken them. Floor order comes from a number stored
 * with each record, since the hash itself has no order.
 */
#include "features/restaurant/data/floor_session_box.h"

#include <QDebug>

#include <algorithm>

#include "features/restaurant/data/stored_session_json.h"

namespace morvane {

namespace {

using stowbox::Value;
using stowbox::ValueMap;

const Value kOrder("order");
const Value kChangedAt("changed_at_ms");
const Value kSession("session");

// A missing field or one of another type reads as 0, so such a record still loads.
std::int64_t integerAt(const ValueMap& map, const Value& key) {
    const Value* value = map.find(key);
    const std::int64_t* number = value ? value->tryAs<std::int64_t>() : nullptr;
    return number ? *number : 0;
}

}  // namespace

FloorSessionBox::FloorSessionBox(stowbox::Box<Value> box) : m_box(std::move(box)) {}

// The limit counts UTF-8 bytes and not characters: an id of ten accented Latin letters such as "é"
// takes 20 bytes.
bool FloorSessionBox::keyable(const QString& id) {
    return !id.isEmpty() && std::size_t(id.toUtf8().size()) <= stowbox::Key::kMaxTextKeyBytes;
}

// Builds a new map and swaps it in at the end, so ids that have left the box drop out. Records
// without session text are passed over silently, while text that does not parse is logged.
void FloorSessionBox::refresh() const {
    QHash<QString, Entry> entries;
    entries.reserve(qsizetype(m_box.length()));
    for (const stowbox::Key& key : m_box.keys()) {
        if (!key.isText()) continue;
        const QString id = QString::fromStdString(key.asText());
        const std::optional<Value> stored = m_box.get(key);
        const ValueMap* map = stored ? stored->tryAs<ValueMap>() : nullptr;
        const Value* session = map ? map->find(kSession) : nullptr;
        const std::string* text = session ? session->tryAs<std::string>() : nullptr;
        if (!text) continue;
        Entry entry{.order = integerAt(*map, kOrder),
                    .changedAtMs = integerAt(*map, kChangedAt),
                    .text = {},
                    .session = {}};
        // Equal text means an equal session, so the parsed copy is moved over from the old map,
        // which is about to be replaced. The order and the change time still come from the record
        // just read, as they can change while the text does not.
        if (const auto known = m_entries.find(id); known != m_entries.end() && known->text == *text) {
            entry.text = std::move(known->text);
            entry.session = std::move(known->session);
        } else {
            // With exceptions turned off, broken JSON gives a discarded value, so one bad record
            // cannot stop the others from loading.
            const nlohmann::ordered_json json = nlohmann::ordered_json::parse(*text, nullptr, false);
            std::optional<TableSession> read = json.is_discarded() ? std::nullopt : readStoredSession(json);
            if (!read) {
                qWarning().noquote() << QStringLiteral("[restaurant] left out an unreadable floor session %1").arg(id);
                continue;
            }
            entry.text = *text;
            entry.session = std::move(*read);
        }
        entries.insert(id, std::move(entry));
    }
    m_entries = std::move(entries);
}

// The pointers lead into m_entries and hold only until the map next changes, so callers copy the
// sessions out at once.
QList<const FloorSessionBox::Entry*> FloorSessionBox::ordered() const {
    QList<const Entry*> entries;
    entries.reserve(m_entries.size());
    for (const Entry& entry : m_entries) entries.append(&entry);
    std::ranges::sort(entries, [](const Entry* a, const Entry* b) { return a->order < b->order; });
    return entries;
}

QList<TableSession> FloorSessionBox::load() const {
    refresh();
    QList<TableSession> sessions;
    sessions.reserve(m_entries.size());
    for (const Entry* entry : ordered()) sessions.append(entry->session);
    return sessions;
}

bool FloorSessionBox::write(const QList<Change>& changes, const QSet<QString>& gone) {
    refresh();
    return writeKnown(changes, gone);
}

// Expects m_entries to be fresh, which is why both callers refresh first. New sessions are
// numbered from one above the highest order: with 0, 2 and 5 stored, the next two get 6 and 7, and
// on an empty floor they start at 0.
bool FloorSessionBox::writeKnown(const QList<Change>& changes, const QSet<QString>& gone) {
    std::int64_t next = 0;
    for (const Entry& entry : std::as_const(m_entries)) next = std::max(next, entry.order + 1);
    stowbox::Box<Value>::Entries puts;
    QHash<QString, Entry> written;
    for (const Change& change : changes) {
        const QString& id = change.session.id;
        // An id that is also in `gone` is deleted and not written, whichever change came with it.
        if (!keyable(id) || gone.contains(id)) continue;
        const auto known = m_entries.constFind(id);
        // An unchanged session keeps its old change time too, so it is not sent again as changed.
        if (known != m_entries.cend() && known->session == change.session) continue;
        Entry entry{.order = known != m_entries.cend() ? known->order : next++,
                    .changedAtMs = change.changedAtMs,
                    .text = storedSessionText(change.session),
                    .session = change.session};
        puts.emplace_back(id.toStdString(), Value(ValueMap{{kOrder, Value(entry.order)},
                                                            {kChangedAt, Value(entry.changedAtMs)},
                                                            {kSession, Value(entry.text)}}));
        written.insert(id, std::move(entry));
    }
    std::vector<stowbox::Key> deletes;
    for (const QString& id : gone)
        if (m_entries.contains(id)) deletes.emplace_back(id.toStdString());
    if (puts.empty() && deletes.empty()) return false;
    // The box comes first: if it throws, m_entries is not touched, and the next refresh reads what
    // the box really holds.
    if (!puts.empty()) m_box.putAll(std::move(puts));
    if (!deletes.empty()) m_box.deleteAll(deletes);
    for (auto it = written.begin(); it != written.end(); ++it) m_entries.insert(it.key(), std::move(it.value()));
    for (const QString& id : gone) m_entries.remove(id);
    return true;
}

bool FloorSessionBox::replace(const QList<TableSession>& sessions, std::int64_t changedAtMs) {
    refresh();
    QList<Change> changes;
    changes.reserve(sessions.size());
    QSet<QString> gone;
    // Starts with every known id and strikes out those in the list. With A and B stored and B and
    // C given, A is deleted, B is written only if it differs, and C joins at the end.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) gone.insert(it.key());
    for (const TableSession& session : sessions) {
        changes.append({session, changedAtMs});
        gone.remove(session.id);
    }
    return writeKnown(changes, gone);
}

QList<TableSession> FloorSessionBox::changedAfter(std::int64_t sinceMs) const {
    refresh();
    QList<TableSession> sessions;
    // The comparison is strict, so a session stamped exactly `sinceMs` is left out, and so is one
    // stamped 0 when `sinceMs` is 0.
    for (const Entry* entry : ordered())
        if (entry->changedAtMs > sinceMs) sessions.append(entry->session);
    return sessions;
}

// Answers from the copy in memory without a refresh, so it knows the box as of the last call that
// read or wrote it; an unknown id gives 0.
std::int64_t FloorSessionBox::changedAt(const QString& id) const {
    const auto found = m_entries.constFind(id);
    return found == m_entries.cend() ? 0 : found->changedAtMs;
}

void FloorSessionBox::clear() {
    m_box.clear();
    m_entries.clear();
}

}  // namespace morvane
