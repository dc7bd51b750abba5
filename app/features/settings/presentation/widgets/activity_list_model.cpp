/*
 * Feeds a list view page by page through a reader function, with `m_next` as the only sign that
 * more can be read. Before the first reset it is unset, so the empty reader is never called.
 */
#include "features/settings/presentation/widgets/activity_list_model.h"

#include <QStringList>

#include "features/settings/domain/activity_log_rules.h"

namespace morvane {

ActivityListModel::ActivityListModel(QObject* parent) : QAbstractListModel(parent) {}

// `read` must be callable, as it is used at once. The reset signals enclose the swap, so views
// drop their old rows and indexes.
void ActivityListModel::reset(ReadPage read) {
    beginResetModel();
    m_read = std::move(read);
    ActivityLog::Page first = m_read(kPageSize, std::nullopt);
    m_entries = std::move(first.entries);
    m_next = first.next;
    endResetModel();
}

int ActivityListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

bool ActivityListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_next.has_value();
}

void ActivityListModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    ActivityLog::Page more = m_read(kPageSize, m_next);
    // Updated before the early return, so an empty last page also ends the fetching.
    m_next = more.next;
    if (more.entries.isEmpty()) return;
    const int first = int(m_entries.size());
    // The last row is inclusive: 50 entries after the first 50 are rows 50 to 99.
    beginInsertRows({}, first, first + int(more.entries.size()) - 1);
    m_entries.append(std::move(more.entries));
    endInsertRows();
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size()) return {};
    const ActivityEntry& entry = m_entries[index.row()];
    if (role == Qt::ToolTipRole) return entry.summary;
    if (role != Qt::DisplayRole) return {};
    QStringList lines = {activityModuleLabel(entry.module) + QStringLiteral(" · ") + activityTileTime(entry),
                         entry.summary,
                         entry.userName + QStringLiteral(" · ") + activityActionLabel(entry.action)};
    // The change line is left out when empty, so a tile has three or four lines.
    if (const QString change = activityChange(entry); !change.isEmpty()) lines.append(change);
    return lines.join(u'\n');
}

}  // namespace morvane
