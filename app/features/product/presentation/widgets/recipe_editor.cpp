/*
 * Shows one row of widgets per ingredient and reports edits without applying them itself. A user's
 * change copies m_uses, alters the copy and passes it to m_onChanged; the rows follow once the
 * owner calls setUses. Both setUses and a state change of the product bloc end in rebuild, which
 * makes new row widgets only when the product ids differ from those last drawn. The sorted choice
 * of products is kept in m_candidates until the bloc reports a change.
 */
#include "features/product/presentation/widgets/recipe_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/theme/app_fixed_colors.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_icon.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "core/widgets/help_text.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

RecipeEditor::RecipeEditor(QString productId, std::vector<RecipeUse> uses, ProductBloc& products,
                           std::function<void(std::vector<RecipeUse>)> onChanged, QWidget* parent)
    : QWidget(parent), m_productId(std::move(productId)), m_uses(std::move(uses)), m_products(products),
      m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("recipe_editor"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* heading = new QLabel(t(QStringLiteral("Ingredients")), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(helpText(t(QStringLiteral("Each sale also reduces these items.")), this));
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);
    m_add = new QPushButton(t(QStringLiteral("Add ingredient")), this);
    m_add->setObjectName(QStringLiteral("recipe_add"));
    m_add->setFlat(true);
    column->addWidget(m_add, 0, Qt::AlignLeft);
    connect(m_add, &QPushButton::clicked, this, &RecipeEditor::append);
    // The order matters: the cached choice and the drawn ids are dropped first, so that rebuild
    // refills the combo boxes with new names. With no ingredients the ids still compare equal and
    // there is no row to remake.
    connect(&m_products, &ProductBloc::stateChanged, this, [this] {
        m_candidates.reset();
        m_shownIds.clear();
        rebuild();
    });
    // An empty recipe matches the empty m_shownIds, so this first call then only sets whether the
    // add button is enabled.
    rebuild();
}

// The sort runs on pairs of lower-cased name and pointer, so whole products are copied only once,
// in the final order. The pointers lead into `products`, which must not change until that copy is
// done.
std::vector<Product> RecipeEditor::candidatesOf(const std::vector<Product>& products, const QString& productId) {
    // Each name is lower-cased once, not at every comparison: a catalogue runs to tens of thousands.
    std::vector<std::pair<QString, const Product*>> keyed;
    keyed.reserve(products.size());
    for (const Product& product : products)
        if (product.id != productId) keyed.emplace_back(product.name.toLower(), &product);
    // Stable, so names that differ only in case, such as "Rice" and "rice", keep their order from
    // the product list.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Product> candidates;
    candidates.reserve(keyed.size());
    for (const auto& [key, product] : keyed) candidates.push_back(*product);
    return candidates;
}

// The reference is good until the next stateChanged, which resets the cache; don't hold it across
// a call that may change the bloc.
const std::vector<Product>& RecipeEditor::candidates() {
    if (!m_candidates) m_candidates = candidatesOf(m_products.state().products, m_productId);
    return *m_candidates;
}

QString RecipeEditor::quantityText(double qty) {
    return shortestNumberText(qty);
}

void RecipeEditor::setUses(std::vector<RecipeUse> uses) {
    m_uses = std::move(uses);
    rebuild();
}

void RecipeEditor::rebuild() {
    const std::vector<Product>& listed = m_products.state().products;
    // Asks the raw list, not candidates(), so that a recipe without rows never pays for the sort.
    // It runs before the early return below because the products may change while the rows stay
    // the same.
    m_add->setEnabled(std::any_of(listed.begin(), listed.end(), [&](const Product& p) { return p.id != m_productId; }));
    QStringList ids;
    for (const RecipeUse& use : m_uses) ids << use.productId;
    // A typed quantity keeps its field: only another row count or another item makes new ones.
    if (ids == m_shownIds) return;
    // A rebuild may start inside a signal of one of these very rows, if the owner answers
    // m_onChanged with setUses at once, so the old widgets must outlive that signal.
    clearLayoutLater(m_rows);
    m_shownIds = ids;
    for (int row = 0; row < static_cast<int>(m_uses.size()); ++row) {
        const RecipeUse& use = m_uses[static_cast<std::size_t>(row)];
        auto* rowWidget = new QWidget(this);
        auto* line = new QHBoxLayout(rowWidget);
        line->setContentsMargins(0, 0, 0, 0);
        auto* item = new QComboBox(rowWidget);
        item->setObjectName(QStringLiteral("recipe_item_%1").arg(row));
        item->setPlaceholderText(t(QStringLiteral("Item")));
        item->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        item->setMinimumContentsLength(16);
        for (const Product& candidate : candidates()) item->addItem(candidate.name, candidate.id);
        // findData gives -1 for a product that is no longer in the list; the box then shows its
        // placeholder and m_uses keeps the id.
        item->setCurrentIndex(item->findData(use.productId));
        auto* quantity = new QLineEdit(quantityText(use.qty), rowWidget);
        quantity->setObjectName(QStringLiteral("recipe_qty_%1").arg(row));
        quantity->setPlaceholderText(t(QStringLiteral("Qty")));
        quantity->setMaximumWidth(120);
        auto* remove = new QToolButton(rowWidget);
        remove->setObjectName(QStringLiteral("recipe_remove_%1").arg(row));
        remove->setToolTip(t(QStringLiteral("Remove")));
        remove->setIcon(appIcon(AppIconKind::close, AppFixedColors::color(AppFixedColors::kSecondaryText), 18));
        line->addWidget(item, 1);
        line->addWidget(quantity);
        line->addWidget(remove);
        m_rows->addWidget(rowWidget);
        // activated fires on a user's choice only, so setting the index above reports nothing. The
        // captured row number stays right because another row count or another id remakes all
        // rows.
        connect(item, &QComboBox::activated, this, [this, row, item](int index) {
            if (index >= 0) changeItem(row, item->itemData(index).toString());
        });
        // textEdited, unlike textChanged, stays silent when code sets the text.
        connect(quantity, &QLineEdit::textEdited, this, [this, row](const QString& text) { changeQuantity(row, text); });
        connect(remove, &QToolButton::clicked, this, [this, row] { this->remove(row); });
    }
}

// Works on a copy: m_uses stays as it was until the owner hands the new list to setUses.
void RecipeEditor::changeItem(int row, const QString& productId) {
    std::vector<RecipeUse> uses = m_uses;
    uses[static_cast<std::size_t>(row)].productId = productId;
    m_onChanged(std::move(uses));
}

void RecipeEditor::changeQuantity(int row, const QString& text) {
    const std::optional<double> qty = parseFiniteNumber(text.trimmed());
    // Text that is no finite number, such as an emptied field, reports nothing, and the last good
    // quantity stays in force.
    if (!qty) return;
    std::vector<RecipeUse> uses = m_uses;
    uses[static_cast<std::size_t>(row)].qty = *qty;
    m_onChanged(std::move(uses));
}

// The row must be a valid position in m_uses, as erase doesn't check it.
void RecipeEditor::remove(int row) {
    std::vector<RecipeUse> uses = m_uses;
    uses.erase(uses.begin() + row);
    m_onChanged(std::move(uses));
}

// A new row starts as one unit of the first product by name, even if the recipe already has it;
// the user then picks another.
void RecipeEditor::append() {
    if (candidates().empty()) return;
    std::vector<RecipeUse> uses = m_uses;
    uses.push_back({candidates().front().id, 1});
    m_onChanged(std::move(uses));
}

}  // namespace morvane
