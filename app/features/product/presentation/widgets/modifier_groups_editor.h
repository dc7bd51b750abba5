// The product's own sizes and extras: groups that live in this one product, edited as cards. The
// cards show exactly what was typed; the form gets, after every change, the groups cleaned of
// blank labels and blank choices as modifier JSON.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "features/product/domain/product_modifier_group.h"

class QVBoxLayout;

namespace morvane {

class ModifierGroupsEditor final : public QWidget {
    Q_OBJECT

public:
    // `initialJson` is read once; later changes of the product's text are not.
    ModifierGroupsEditor(const QString& initialJson, std::function<void(QString json)> onChanged,
                         QWidget* parent = nullptr);

    const std::vector<ProductModifierGroup>& groups() const { return m_groups; }

    // The JSON handed to the form for the cards as they are ("" when nothing is left).
    static QString published(const std::vector<ProductModifierGroup>& groups);
    // A new card of `kind` after `existing`: "Size" or "Add-ons", numbered when taken.
    static ProductModifierGroup newGroup(ModifierKind kind, const std::vector<ProductModifierGroup>& existing);

private:
    void rebuild();
    QWidget* card(int index);
    void publish();
    void add(ModifierKind kind);
    // Replaces the group at `index` and publishes; `restructure` also redraws the cards.
    void change(int index, const std::function<void(ProductModifierGroup&)>& edit, bool restructure);

    std::vector<ProductModifierGroup> m_groups;
    std::function<void(QString)> m_onChanged;
    QVBoxLayout* m_cards;
};

}  // namespace morvane
