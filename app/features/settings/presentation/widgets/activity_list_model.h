// The entries the activity log screen shows, for a list view that draws only the tiles on screen:
// a thousand entries cost one list, not a thousand widgets.
#pragma once

#include <QAbstractListModel>
#include <QList>

#include "core/activity/activity_entry.h"

namespace morvane {

class ActivityListModel final : public QAbstractListModel {
public:
    explicit ActivityListModel(QObject* parent = nullptr);

    void reset(QList<ActivityEntry> entries);
    const QList<ActivityEntry>& entries() const { return m_entries; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The tile's lines as the display text (badge and time, summary, who and what, the change),
    // joined by "\n"; the summary whole as the tooltip.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ActivityEntry> m_entries;
};

}  // namespace morvane
