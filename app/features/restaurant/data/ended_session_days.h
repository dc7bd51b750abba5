// The table sessions that left the open floor, kept by the local day they ended on: one record a
// day in a box of their own, read from disk a day at a time, so years of service cost the floor
// nothing and a report reads only the days of its period.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "features/restaurant/domain/table_session.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Box write errors (stowbox::StowboxError) reach the caller.
class EndedSessionDays final {
public:
    static constexpr const char* kBoxName = "restaurant_days";

    explicit EndedSessionDays(stowbox::LazyBox<stowbox::Value> box);

    static std::string keyOf(const QDate& day);  // "2026-12-18"

    // The sessions kept for `day`, in the order they were kept; none kept, an empty list.
    QList<TableSession> day(const QDate& day) const;
    // Every session that may hold a ticket of the days `first` to `last`: those that ended then,
    // and those that ended later but were open by then (the longest session kept sets how far).
    QList<TableSession> around(const QDate& first, const QDate& last) const;

    // Each session into the day it ended on, by id: a copy kept already gives way only to one the
    // floor's merge prefers. Each day changed is written once. Whether any changed.
    bool keep(const QList<TableSession>& sessions);
    bool isEmpty() const { return m_box.isEmpty(); }

    void flush() { m_box.flush(); }
    void clear() { m_box.clear(); }

private:
    int longestDays() const;

    stowbox::LazyBox<stowbox::Value> m_box;
};

}  // namespace morvane
