/*
 * Stores ended table sessions as one JSON array a day, under the ISO date of the day they ended,
 * beside one number: the longest span in days of a session kept so far. Keeping sessions groups
 * them by day, merges them into what the day already holds, and writes the changed days and the
 * longest span together. Reading a period uses that span to decide how many later days to read as
 * well.
 */
#include "features/restaurant/data/ended_session_days.h"

#include <QMap>

#include <algorithm>

#include "core/sync/setting_reads.h"
#include "features/restaurant/data/stored_session_json.h"
#include "features/restaurant/domain/floor_merge.h"
#include "features/restaurant/domain/floor_retirement.h"

namespace morvane {

namespace {

// How many days before its end a kept session opened, or cut its first ticket.
constexpr const char* kLongestKey = "longest_days";

// Counts local calendar days from the earlier of the opening and the first ticket to the day of
// the end. Opened on 3 May and ended on 5 May gives 2; a start dated after the end gives 0.
qint64 daysOpen(const TableSession& session) {
    QDateTime first = session.openedAt;
    for (const KotTicket& ticket : session.kots) first = std::min(first, ticket.createdAt);
    return std::max<qint64>(0, first.toLocalTime().date().daysTo(endedDay(session)));
}

}  // namespace

EndedSessionDays::EndedSessionDays(stowbox::LazyBox<stowbox::Value> box) : m_box(std::move(box)) {}

std::string EndedSessionDays::keyOf(const QDate& day) {
    return day.toString(Qt::ISODate).toStdString();
}

// A day without a record, a record that is not text and a list that cannot be read all come back
// as an empty list.
QList<TableSession> EndedSessionDays::day(const QDate& day) const {
    const std::optional<stowbox::Value> stored = m_box.get(keyOf(day));
    const std::string* text = stored ? stored->tryAs<std::string>() : nullptr;
    if (!text) return {};
    return readStoredSessionList(*text).value_or(QList<TableSession>{});
}

int EndedSessionDays::longestDays() const {
    return int(settingInteger(m_box.get(kLongestKey)).value_or(0));
}

QList<TableSession> EndedSessionDays::around(const QDate& first, const QDate& last) const {
    QList<TableSession> sessions;
    if (!first.isValid() || !last.isValid()) return sessions;
    // A session with a ticket on `last` ended at most the longest span later. With a longest span
    // of 2, a report for 10 May alone reads 10, 11 and 12 May.
    const QDate until = last.addDays(longestDays());
    for (QDate day = first; day <= until; day = day.addDays(1)) sessions.append(this->day(day));
    return sessions;
}

bool EndedSessionDays::keep(const QList<TableSession>& sessions) {
    QMap<QDate, QList<TableSession>> byDay;
    for (const TableSession& session : sessions) byDay[endedDay(session)].append(session);
    stowbox::LazyBox<stowbox::Value>::Entries changed;
    qint64 longest = longestDays();
    const qint64 longestBefore = longest;
    for (auto it = byDay.cbegin(); it != byDay.cend(); ++it) {
        QList<TableSession> kept = day(it.key());
        bool dayChanged = false;
        for (const TableSession& session : it.value()) {
            const auto here = std::ranges::find(kept, session.id, &TableSession::id);
            if (here == kept.end()) {
                // A kept copy is replaced only when the pick is another object and differs in
                // content, so keeping the same sessions again writes nothing.
                kept.append(session);
            } else if (const TableSession& winner = pickSession(*here, session); &winner != &*here && winner != *here) {
                *here = winner;
            } else {
                continue;
            }
            dayChanged = true;
            longest = std::max(longest, daysOpen(session));
        }
        if (!dayChanged) continue;
        // The whole day is written anew as one array. A length above 1 means that a session
        // already follows the bracket, so a comma is due.
        std::string text = "[";
        for (const TableSession& session : kept) {
            if (text.size() > 1) text += ',';
            text += storedSessionText(session);
        }
        text += ']';
        changed.emplace_back(keyOf(it.key()), stowbox::Value(std::move(text)));
    }
    // The span only grows, and it goes into the same write as the days that depend on it.
    if (longest > longestBefore) changed.emplace_back(kLongestKey, stowbox::Value(longest));
    if (changed.empty()) return false;
    m_box.putAll(std::move(changed));
    return true;
}

}  // namespace morvane
