// Draws an activity entry as a white rounded tile: the module's badge with the time at the right,
// the summary in bold, who did it and what, and the change from before to after when there is one.
#pragma once

#include <QStyledItemDelegate>

namespace morvane {

class ActivityListModel;

class ActivityTileDelegate final : public QStyledItemDelegate {
public:
    // `model` outlives the delegate.
    explicit ActivityTileDelegate(const ActivityListModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ActivityListModel& m_model;
};

}  // namespace morvane
