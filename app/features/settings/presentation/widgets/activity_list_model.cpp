#include "features/settings/presentation/widgets/activity_list_model.h"

#include <QStringList>

#include "features/settings/domain/activity_log_rules.h"

namespace morvane {

ActivityListModel::ActivityListModel(QObject* parent) : QAbstractListModel(parent) {}

void ActivityListModel::reset(QList<ActivityEntry> entries) {
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int ActivityListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ActivityListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_entries.size()) return {};
    const ActivityEntry& entry = m_entries[index.row()];
    if (role == Qt::ToolTipRole) return entry.summary;
    if (role != Qt::DisplayRole) return {};
    QStringList lines = {activityModuleLabel(entry.module) + QStringLiteral(" · ") + activityTileTime(entry),
                         entry.summary,
                         entry.userName + QStringLiteral(" · ") + activityActionLabel(entry.action)};
    if (const QString change = activityChange(entry); !change.isEmpty()) lines.append(change);
    return lines.join(u'\n');
}

}  // namespace morvane
