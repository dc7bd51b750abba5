// The reusable variant and add-on groups a product links: one chip per active group of each kind,
// chosen when the product links it. It shows the set the form hands it and hands every change
// back as a new set, in the order the groups were chosen.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace morvane {

class CatalogGroupsStore;

class CatalogGroupPicker final : public QWidget {
    Q_OBJECT

public:
    // `groups` outlives the picker and is read again at every change of the set.
    CatalogGroupPicker(const CatalogGroupsStore& groups, QStringList selectedIds,
                       std::function<void(QStringList)> onChanged, QWidget* parent = nullptr);

    void setSelectedIds(QStringList ids);
    // A copy with the id added at the end, or taken out.
    static QStringList toggled(const QStringList& ids, const QString& id, bool selected);

private:
    void rebuild();

    const CatalogGroupsStore& m_groups;
    QStringList m_selected;
    std::function<void(QStringList)> m_onChanged;
    QVBoxLayout* m_column;
};

}  // namespace morvane
