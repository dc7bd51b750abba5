/*
 * Lists the products to count, each with its expected stock and a text field, and saves what was
 * typed. The constructor and save both get their list from productsToCount, and save finds the
 * typed text through m_counted by product id. A save first checks every field, then stores the
 * count as a whole, and only then moves and audits stock one product at a time. A failure part way
 * keeps what was already done, and pressing again continues from there because expected stock is
 * read afresh on each save.
 */
#include "features/recipe/presentation/pages/recipe_count_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/error/store_guard.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/list_card.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/uom.h"
#include "features/recipe/presentation/recipe_dash_data.h"
#include "features/recipe/presentation/recipe_texts.h"
#include "features/recipe/presentation/recipe_widgets.h"

namespace morvane {

// Ids are gathered into a set first, so an ingredient used by several recipes or versions appears
// once. The status of a recipe or version plays no part. Because the result is built by walking
// the products, an id that no product has is dropped.
QList<Product> RecipeCountPage::productsToCount(const QList<RecipeDoc>& recipes, const QList<Product>& products) {
    QSet<QString> named;
    for (const RecipeDoc& recipe : recipes) {
        for (const RecipeVersion& version : recipe.versions)
            for (const RecipeLine& line : version.ingredients)
                if (!line.expand) named.insert(line.ingredientId);
        // An empty id must stay out of the set: it would make the set non-empty and so switch off
        // the fallback to every product.
        if (recipe.recipeType == RecipeType::preparation && !recipe.menuItemId.isEmpty())
            named.insert(recipe.menuItemId);
    }
    QList<Product> counted;
    // The fallback depends on the set of ids, not on the result. If recipes name only ids that no
    // product has, the list comes out empty.
    for (const Product& product : products)
        if (named.isEmpty() || named.contains(product.id)) counted.append(product);
    return sortedByName(std::move(counted));
}

// The rows are built once, here. A product that appears while the page is open gets no field until
// the page is opened again.
RecipeCountPage::RecipeCountPage(RecipeScreenServices services, QWidget* parent)
    : QWidget(parent), m_s(std::move(services)) {
    setObjectName(QStringLiteral("recipeCountPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new ChoicePageBar(t(QStringLiteral("Physical stock")), [this] { m_s.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kRecipePageWidth, 8);
    QWidget* body = scroll.column->parentWidget();
    auto* help = new QLabel(t(QStringLiteral("Expected stock is the ledger balance. Variance is the difference from "
                                           "what you count. It is not labelled as theft.")),
                            body);
    help->setWordWrap(true);
    scroll.column->addWidget(help);
    for (const Product& product : productsToCount(m_s.store.recipes(), m_s.products())) {
        auto* card = new ListCard(body);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 8, 14, 8);
        auto* texts = new QVBoxLayout;
        texts->addWidget(boldLabel(product.name, card));
        // This text is fixed when the page opens, while save compares against the stock at the
        // moment of saving.
        texts->addWidget(new QLabel(t(QStringLiteral("Expected ")) + recipeQty(product.unit, product.stock), card));
        row->addLayout(texts, 1);
        auto* actual = new QLineEdit(card);
        actual->setObjectName(QStringLiteral("count_") + product.id);
        actual->setPlaceholderText(t(QStringLiteral("Actual")));
        actual->setFixedWidth(140);
        row->addWidget(actual);
        // The map only points at the fields; each one belongs to its card through Qt parenting.
        m_counted.insert(product.id, actual);
        scroll.column->addWidget(card);
    }
    scroll.column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_saveCount = outlinedButton(t(QStringLiteral("Save count")), QStringLiteral("count_save"), this);
    connect(m_saveCount, &QPushButton::clicked, this, [this] { save(false); });
    m_adjust = new PrimaryButton(t(QStringLiteral("Save and adjust stock")), [this] { save(true); }, this);
    m_adjust->setObjectName(QStringLiteral("count_adjust"));
    m_adjust->setMinimumWidth(260);
    addPairFoot(outer, m_saveCount, m_adjust);
}

// The busy state of m_adjust is also what save tests to refuse a second run, so both buttons have
// to change together.
void RecipeCountPage::setBusy(bool busy) {
    m_adjust->setBusy(busy);
    m_saveCount->setEnabled(!busy);
}

void RecipeCountPage::save(bool adjust) {
    if (m_adjust->isBusy()) return;
    QList<StockCountItem> items;
    // Asked for again rather than kept from the constructor, so that product.stock is current. A
    // product without a field gives a null pointer here and is treated like a blank one.
    for (const Product& product : productsToCount(m_s.store.recipes(), m_s.products())) {
        QLineEdit* field = m_counted.value(product.id);
        const QString text = field ? field->text().trimmed() : QString();
        // Blank means not counted and leaves the product alone, whereas a typed 0 is a real count
        // that empties its stock.
        if (text.isEmpty()) continue;
        const std::optional<double> counted = parseFiniteNumber(text);
        // Returning from inside the loop is harmless because nothing has been stored yet; the
        // valid counts gathered so far are simply dropped.
        if (!counted || *counted < 0)
            return AppToast::error(this, t(QStringLiteral("Enter a valid count for ")) + product.name);
        items.append({.ingredientId = product.id,
                      .name = product.name,
                      .theoretical = product.stock,
                      .physical = *counted,
                      .unit = product.unit,
                      .unitCost = product.purchasePrice});
    }
    if (items.isEmpty()) return AppToast::error(this, t(QStringLiteral("Enter at least one count")));

    setBusy(true);
    // The page can be deleted while stock is being moved, so its members are used after a movement
    // only once this pointer has been tested.
    QPointer<RecipeCountPage> self(this);
    // The store reference and the copied inventory function let the loop carry on without reading
    // m_s after the page is gone. The store itself has to outlive the page.
    RecipeStore& store = m_s.store;
    const std::function<InventoryRepository&()> inventory = m_s.inventory;
    // The count goes in before any movement, so it survives a refused correction. Each retry
    // therefore stores one more count.
    const std::expected<void, Failure> saved = guardStoreCall([&] { store.saveCount(items); });
    if (!saved) {
        setBusy(false);
        return AppToast::error(this, saved.error().message);
    }
    if (adjust)
        for (const StockCountItem& item : items) {
            // Rounding keeps floating-point noise from posting a movement. Expected 10 and counted
            // 8 differ by 2 and are posted; once stock is 8, a retry finds 0 and skips the
            // product.
            if (std::abs(Uom::roundQty(item.physical - item.theoretical)) <= Uom::kZero) continue;
            // The correction is sent as the level to reach, in newStock, with quantity left at 0.
            const std::expected<StockMovement, Failure> moved =
                inventory().createMovement({.productId = item.ingredientId,
                                            .type = StockMovementType::adjustment,
                                            .quantity = 0,
                                            .newStock = item.physical,
                                            .unitCost = item.unitCost,
                                            .note = movement_notes::kCountCorrection.toString()});
            if (!moved) {
                if (!self) return;
                setBusy(false);
                return AppToast::error(this, moved.error().message);
            }
            // Written only after the movement succeeded, and through the local store, so it
            // happens even if the page closed meanwhile.
            const std::expected<void, Failure> audited =
                guardStoreCall([&] { store.auditAdjustment(item.ingredientId); });
            if (!audited) {
                if (!self) return;
                setBusy(false);
                return AppToast::error(this, audited.error().message);
            }
        }
    // With the page gone the corrections are complete, but there is nothing left to show a message
    // on or to close.
    if (!self) return;
    setBusy(false);
    AppToast::success(this, adjust ? t(QStringLiteral("Count posted")) : t(QStringLiteral("Count saved")));
    m_s.navigation.popIfPossible();
}

}  // namespace morvane
