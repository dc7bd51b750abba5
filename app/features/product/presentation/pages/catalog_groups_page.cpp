#include "features/product/presentation/pages/catalog_groups_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/catalog/catalog_groups_store.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/scrolling_column.h"
#include "features/product/presentation/widgets/drop_rows_later.h"
#include "features/product/presentation/widgets/group_row.h"

namespace morvane {

namespace {

enum BodyPage { kEmpty, kList };

constexpr int kPageWidth = 720;

bool isVariation(ModifierKind kind) {
    return kind == ModifierKind::variation;
}

}  // namespace

CatalogGroupsPage::CatalogGroupsPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)), m_body(new QStackedWidget(this)) {
    const bool variation = isVariation(m_setup.kind);
    setObjectName(variation ? QStringLiteral("variant_groups") : QStringLiteral("addon_groups"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new ChoicePageBar(variation ? QStringLiteral("Variant groups") : QStringLiteral("Add-on groups"),
                                  [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(QStringLiteral("Back"));
    outer->addWidget(bar);

    auto* empty = new QLabel(variation ? QStringLiteral("Add a group such as Pizza Size, then reuse it on many items.")
                                       : QStringLiteral("Add a group such as Pizza Toppings, then reuse it on many items."),
                             m_body);
    empty->setObjectName(QStringLiteral("groups_empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    m_body->addWidget(empty);
    const ScrollingColumn list = scrollingColumn(m_body, kPageWidth, 8);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    list.column->addLayout(m_rows);
    list.column->addStretch();
    m_body->addWidget(list.scroll);
    outer->addWidget(m_body, 1);

    auto* add = new QPushButton(appIcon(AppIconKind::addCircle, Qt::white, 20),
                                variation ? QStringLiteral("Variant group") : QStringLiteral("Add-on group"), this);
    add->setObjectName(QStringLiteral("groups_add"));
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(16, 8, 16, 16);
    addRow->addStretch();
    addRow->addWidget(add);
    outer->addLayout(addRow);
    connect(add, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    reload();
}

QString CatalogGroupsPage::subtitleOf(const CatalogGroup& group) {
    QStringList choices;
    for (const CatalogChoice& choice : group.ordered()) {
        if (!choice.active) continue;
        choices << (choice.price > 0 ? choice.name + QStringLiteral(" · ₹") + fixedNumberText(choice.price, 0)
                                     : choice.name);
    }
    const QString state = group.active ? QStringLiteral("Active") : QStringLiteral("Off");
    return state + QStringLiteral(" · ") +
           (choices.isEmpty() ? QStringLiteral("No active choices") : choices.join(QStringLiteral(", ")));
}

void CatalogGroupsPage::reload() {
    dropRowsLater(m_rows);
    const std::vector<CatalogGroup> groups = m_setup.store.ofKind(m_setup.kind);
    m_body->setCurrentIndex(groups.empty() ? kEmpty : kList);
    for (const CatalogGroup& group : groups) {
        auto* row = new GroupRow(group.name, subtitleOf(group), group.active, group.id, m_rows->parentWidget());
        connect(row, &GroupRow::opened, this, [this, group] { openEditor(group); });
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
    if (!m_setup.navigation.push) return;
    const QString location = isVariation(m_setup.kind) ? QStringLiteral("/products/variant-groups/edit")
                                                       : QStringLiteral("/products/addon-groups/edit");
    const QPointer<CatalogGroupsPage> self(this);
    m_setup.navigation.push(location, group ? std::any(*group) : std::any(), [self] {
        if (self) self->reload();
    });
}

}  // namespace morvane
