// The entries the activity log screen shows, for a list view that draws only the tiles on screen:
// a thousand entries cost one list, not a thousand widgets. They are read a page at a time, the
// next as the view scrolls to the end of those read, so a screen reads from the file only about
// what it shows.
#pragma once

#include <QAbstractListModel>
#include <QList>

#include <functional>
#include <optional>

#include "core/activity/activity_entry.h"
#include "core/activity/activity_log.h"

namespace morvane {

class ActivityListModel final : public QAbstractListModel {
public:
    // Reads up to `count` entries newest first, from the newest or from `from` on.
    using ReadPage = std::function<ActivityLog::Page(qsizetype count, std::optional<ActivityLog::ReadFrom> from)>;
    // Entries a page reads: a few screens of tiles.
    static constexpr qsizetype kPageSize = 50;

    explicit ActivityListModel(QObject* parent = nullptr);

    // The first page from `read`, which the model keeps for the pages after it.
    void reset(ReadPage read);
    // The entries read so far.
    const QList<ActivityEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // The tile's lines as the display text (badge and time, summary, who and what, the change),
    // joined by "\n"; the summary whole as the tooltip.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ReadPage m_read;
    QList<ActivityEntry> m_entries;
    std::optional<ActivityLog::ReadFrom> m_next;  // where the next page starts; none after the last
};

}  // namespace morvane
