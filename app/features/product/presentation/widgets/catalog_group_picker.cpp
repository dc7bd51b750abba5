/*
 * Draws the groups as chips but leaves the decision about the set to its owner. A click on a chip
 * does not touch m_selected: it hands a new list to m_onChanged, and the chips change only once
 * setSelectedIds brings a list back and rebuilds them.
 */
#include "features/product/presentation/widgets/catalog_group_picker.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/catalog/catalog_groups_store.h"
#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/flow_layout.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "core/widgets/help_text.h"

namespace morvane {

CatalogGroupPicker::CatalogGroupPicker(const CatalogGroupsStore& groups, QStringList selectedIds,
                                       std::function<void(QStringList)> onChanged, QWidget* parent)
    : QWidget(parent), m_groups(groups), m_selected(std::move(selectedIds)), m_onChanged(std::move(onChanged)),
      m_column(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("catalog_group_picker"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    rebuild();
}

// Does not call m_onChanged, so a form can answer a change by calling this without starting a
// loop.
void CatalogGroupPicker::setSelectedIds(QStringList ids) {
    m_selected = std::move(ids);
    rebuild();
}

QStringList CatalogGroupPicker::toggled(const QStringList& ids, const QString& id, bool selected) {
    QStringList copy = ids;
    // Removing first keeps the id from appearing twice. Selecting "a" in {a, b} gives {b, a}: it
    // moves to the end.
    copy.removeAll(id);
    if (selected) copy.append(id);
    return copy;
}

void CatalogGroupPicker::rebuild() {
    // A rebuild can run inside a chip's own click, through m_onChanged and setSelectedIds, so the
    // old chips must not be deleted on the spot.
    clearLayoutLater(m_column);
    const std::vector<CatalogGroup> variants = m_groups.assignable(ModifierKind::variation);
    const std::vector<CatalogGroup> addons = m_groups.assignable(ModifierKind::addon);
    if (variants.empty() && addons.empty()) {
        QLabel* hint =
            helpText(t(QStringLiteral("Create variant groups and add-on groups from Items, then assign them here.")), this);
        hint->setObjectName(QStringLiteral("catalog_group_hint"));
        m_column->addWidget(hint);
        return;
    }
    const auto section = [this](const QString& heading, const std::vector<CatalogGroup>& groups) {
        if (groups.empty()) return;
        auto* title = new QLabel(heading, this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        m_column->addWidget(title);
        auto* chips = new QWidget(this);
        auto* flow = new FlowLayout(chips, 8);
        for (const CatalogGroup& group : groups) {
            // A selected id whose group is not listed gets no chip, but stays in m_selected and so
            // in every list handed back. The click handler can keep this flag because each change
            // of the set makes new chips.
            const bool selected = m_selected.contains(group.id);
            auto* chip = new AppSelectChip(
                group.name, selected,
                [this, id = group.id, selected] { m_onChanged(toggled(m_selected, id, !selected)); }, std::nullopt,
                chips);
            chip->setObjectName(QStringLiteral("catalog_group_") + group.id);
            flow->addWidget(chip);
        }
        m_column->addWidget(chips);
    };
    section(t(QStringLiteral("Variant groups")), variants);
    section(t(QStringLiteral("Add-on groups")), addons);
}

}  // namespace morvane
