/*
 * Lists the stored groups of one kind, with a switch on each and a way into the editor. The store
 * is the only source of the rows: `reload` reads it and builds them anew at the start, after a
 * switch, and when the navigation calls back from the editor. Each row's handlers keep a copy of
 * their group as it was at that reload.
 */
#include "features/product/presentation/pages/catalog_groups_page.h"

#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/catalog/catalog_groups_store.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/money_text.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/product/presentation/widgets/group_list_frame.h"
#include "features/product/presentation/widgets/group_row.h"

namespace morvane {

namespace {

bool isVariation(ModifierKind kind) {
    return kind == ModifierKind::variation;
}

}  // namespace

CatalogGroupsPage::CatalogGroupsPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    const bool variation = isVariation(m_setup.kind);
    setObjectName(variation ? QStringLiteral("variant_groups") : QStringLiteral("addon_groups"));
    const GroupListFrame frame = groupListFrame(
        *this, variation ? t(QStringLiteral("Variant groups")) : t(QStringLiteral("Add-on groups")),
        [this] { m_setup.navigation.popIfPossible(); },
        variation ? t(QStringLiteral("Add a group such as Pizza Size, then reuse it on many items."))
                  : t(QStringLiteral("Add a group such as Pizza Toppings, then reuse it on many items.")),
        "groups_empty", variation ? t(QStringLiteral("Variant group")) : t(QStringLiteral("Add-on group")), "groups_add");
    m_body = frame.body;
    m_rows = frame.rows;
    connect(frame.add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    reload();
}

QString CatalogGroupsPage::subtitleOf(const CatalogGroup& group) {
    QStringList choices;
    for (const CatalogChoice& choice : group.ordered()) {
        if (!choice.active) continue;
        // A choice priced 0 shows its name alone. Amounts are shown without decimals, so 240.5
        // reads as ₹241.
        choices << (choice.price > 0
                        ? choice.name + QStringLiteral(" · ₹") + groupedAmountText(choice.price, 0)
                        : choice.name);
    }
    const QString state = group.active ? QStringLiteral("Active") : QStringLiteral("Off");
    return state + QStringLiteral(" · ") +
           (choices.isEmpty() ? QStringLiteral("No active choices") : choices.join(QStringLiteral(", ")));
}

void CatalogGroupsPage::reload() {
    clearLayoutLater(m_rows);
    const std::vector<CatalogGroup> groups = m_setup.store.ofKind(m_setup.kind);
    m_body->setCurrentIndex(groups.empty() ? GroupListFrame::kEmpty : GroupListFrame::kRows);
    for (const CatalogGroup& group : groups) {
        auto* row = new GroupRow(group.name, subtitleOf(group), group.active, group.id, m_rows->parentWidget());
        // `groups` ends with this function, so the handlers capture the group by value.
        connect(row, &GroupRow::opened, this, [this, group] { openEditor(group); });
        // Saves the whole group with only `active` changed, then reloads so that the new rows hold
        // the new state. The row that sent the signal is among those being replaced, so it must
        // survive until its signal has returned.
        connect(row, &GroupRow::switched, this, [this, group](bool on) {
            CatalogGroup changed = group;
            changed.active = on;
            m_setup.store.save(changed);
            reload();
        });
        m_rows->addWidget(row);
    }
}

void CatalogGroupsPage::openEditor(const std::optional<CatalogGroup>& group) {
    // A navigation without a push function opens nothing.
    if (!m_setup.navigation.push) return;
    const QString location = isVariation(m_setup.kind) ? QStringLiteral("/products/variant-groups/edit")
                                                       : QStringLiteral("/products/addon-groups/edit");
    // The page may be gone by the time the editor closes; the guarded pointer is then null and the
    // reload is skipped.
    const QPointer<CatalogGroupsPage> self(this);
    // An empty `std::any` stands for a new group, a filled one carries the group to edit.
    m_setup.navigation.push(location, group ? std::any(*group) : std::any(), [self] {
        if (self) self->reload();
    });
}

}  // namespace morvane
