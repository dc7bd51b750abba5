/*
 * Records a made batch of a preparation: the form gives a recipe, a yield, an expiry and notes,
 * and create() turns them into a stock posting followed by a stored batch document. The checks and
 * the unit conversion all run before the posting, so a refusal there moves nothing. The posting
 * may outlast the page, so everything used after it is held in locals, and the page is touched
 * again only once a guarded pointer shows it still exists. The recent list is filled once, when
 * the page is built.
 */
#include "features/recipe/presentation/pages/recipe_batch_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include <cmath>

#include "core/error/store_guard.h"
#include "core/utils/clock.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/input_label.h"
#include "core/widgets/list_card.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/uom.h"
#include "features/recipe/presentation/recipe_texts.h"
#include "features/recipe/presentation/recipe_widgets.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// The list takes this many from the front of the store's batches without sorting them, so it
// relies on the store giving the newest first.
constexpr int kRecentBatches = 12;
constexpr std::int64_t kDefaultShelfLifeMs = 172'800'000;  // two days

// Gives a two-digit day, an English month whatever the app language, and a four-digit year, as in
// "20 Mar 2025". The expiry must be a valid date: an invalid one has month 0, which has no entry
// in the array.
QString expiryText(const QDateTime& expiry) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate day = expiry.date();
    return QStringLiteral("%1 %2 %3")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(QString::fromLatin1(months[day.month() - 1]))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace

// The default expiry reads the clock through m_s, because the parameter has already been moved
// from. This needs m_s to stay declared before m_expiry in the class, since members are
// initialised in declaration order.
RecipeBatchPage::RecipeBatchPage(RecipeScreenServices services, QWidget* parent)
    : QWidget(parent),
      m_s(std::move(services)),
      m_expiry(QDateTime::fromMSecsSinceEpoch(m_s.clock.nowMs() + kDefaultShelfLifeMs)) {
    setObjectName(QStringLiteral("recipeBatchPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(
        new ChoicePageBar(t(QStringLiteral("Preparation batch")), [this] { m_s.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kRecipePageWidth, 8);
    QWidget* form = scroll.column->parentWidget();
    QVBoxLayout* column = scroll.column;

    column->addWidget(new InputLabel(t(QStringLiteral("Preparation")), form));
    m_recipe = new QComboBox(form);
    m_recipe->setObjectName(QStringLiteral("batch_recipe"));
    // The recipe id travels as the item's data, and create() finds the recipe by it, so two
    // preparations with the same name stay distinct.
    for (const RecipeDoc& recipe : preparations()) m_recipe->addItem(recipe.name, recipe.id);
    // A combo box selects its first item by itself once one is added; clearing the selection makes
    // the user choose a recipe instead of batching the first by accident.
    m_recipe->setCurrentIndex(-1);
    column->addWidget(m_recipe);
    // Appends a caption and its field to the column, so the order of the calls is the order on
    // screen. The text is not restricted while typing; numbers are checked in create(), and the
    // notes field uses the same helper.
    const auto number = [&](const QString& caption, const QString& name, const QString& hint) {
        column->addWidget(new InputLabel(caption, form));
        auto* edit = new QLineEdit(form);
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        column->addWidget(edit);
        return edit;
    };
    m_actual = number(t(QStringLiteral("Actual yield")), QStringLiteral("batch_actual"), {});
    m_expected = number(t(QStringLiteral("Expected yield")), QStringLiteral("batch_expected"),
                        t(QStringLiteral("Same as actual if blank")));
    column->addWidget(new InputLabel(t(QStringLiteral("Expiry")), form));
    m_expiryButton = new QPushButton(form);
    m_expiryButton->setObjectName(QStringLiteral("batch_expiry"));
    m_expiryButton->setText(QStringLiteral("\U0001F4C5  ") + expiryText(m_expiry));
    connect(m_expiryButton, &QPushButton::clicked, this, [this] { pickExpiry(); });
    column->addWidget(m_expiryButton, 0, Qt::AlignLeft);
    m_notes = number(t(QStringLiteral("Notes")), QStringLiteral("batch_notes"), {});

    column->addSpacing(8);
    column->addWidget(boldLabel(t(QStringLiteral("Recent batches")), form, 2));
    m_recent = new QVBoxLayout;
    m_recent->setSpacing(8);
    // The layout gets its parent widget only by being added here, and fillRecent() asks for that
    // widget to own the rows, so this must come before the call at the end.
    column->addLayout(m_recent);
    column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_create = new PrimaryButton(t(QStringLiteral("Create batch")), [this] { create(); }, this);
    m_create->setObjectName(QStringLiteral("batch_create"));
    m_create->setIcon(AppIconKind::save);
    addFormFoot(outer, m_create);
    fillRecent();
}

// Offers active preparations that name a product, since the made quantity is put into that
// product's stock. The store is read on each call, so create() sees the recipes as they are at the
// click, not as they were when the combo box was filled.
QList<RecipeDoc> RecipeBatchPage::preparations() const {
    QList<RecipeDoc> offered;
    for (const RecipeDoc& recipe : m_s.store.recipes())
        if (recipe.recipeType == RecipeType::preparation && recipe.status == RecipeStatus::active &&
            !recipe.menuItemId.isEmpty())
            offered.append(recipe);
    return offered;
}

void RecipeBatchPage::fillRecent() {
    emptyLayout(m_recent);
    QWidget* host = m_recent->parentWidget();
    const QList<RecipeBatch> batches = m_s.store.batches();
    for (qsizetype i = 0; i < std::min<qsizetype>(batches.size(), kRecentBatches); ++i) {
        const RecipeBatch& batch = batches[i];
        // Quantities are in the batch's yield unit. The variance is made minus expected: 0.5 made
        // against 0.75 expected reads -0.25, so a shortfall is negative.
        const QString subtitle = QStringLiteral("Made ") + recipeQty(batch.yieldUnit, batch.actualQty) +
                                 QStringLiteral(" \u00b7 left ") + recipeQty(batch.yieldUnit, batch.remainingQty) +
                                 QStringLiteral(" \u00b7 variance ") +
                                 recipeQty(batch.yieldUnit, batch.actualQty - batch.expectedQty);
        ListCard* row = recipeRow(batch.batchNo + QStringLiteral(" \u00b7 ") + batch.recipeName, subtitle,
                                  moneyText(batch.costPerUnit), host);
        row->setObjectName(QStringLiteral("batch_row_") + batch.batchNo);
        m_recent->addWidget(row);
    }
}

void RecipeBatchPage::pickExpiry() {
    const QDate today = QDateTime::fromMSecsSinceEpoch(m_s.clock.nowMs()).date();
    // The range runs from yesterday to 365 days ahead, counted from the clock at the moment of
    // picking and not from when the page opened.
    const std::optional<QDate> picked =
        pickWithin(m_s.pickDate, this, m_expiry.date(), today.addDays(-1), today.addDays(365));
    if (!picked) return;
    // Only the day changes; the time of day set when the page opened is kept, so an expiry of
    // 14:30 stays at 14:30 on the picked day.
    m_expiry = QDateTime(*picked, m_expiry.time());
    m_expiryButton->setText(QStringLiteral("\U0001F4C5  ") + expiryText(m_expiry));
}

void RecipeBatchPage::create() {
    if (m_create->isBusy()) return;
    // A copy, because the recipe is still read after the posting. With nothing selected the
    // combo's data is an empty string, which finds no recipe and leads to the refusal below.
    std::optional<RecipeDoc> recipe;
    for (const RecipeDoc& offered : preparations())
        if (offered.id == m_recipe->currentData().toString()) {
            recipe = offered;
            break;
        }
    if (!recipe) return AppToast::error(this, t(QStringLiteral("Choose a preparation recipe")));
    // Blank or unreadable text counts as 0 here and is refused below, while a blank or unreadable
    // expected yield falls back to the actual one, giving a variance of 0.
    const double actual = parseFiniteNumber(m_actual->text().trimmed()).value_or(0);
    const double expected = parseFiniteNumber(m_expected->text().trimmed()).value_or(actual);
    // Passing this check also makes the division by the actual yield below valid.
    if (!(actual > 0)) return AppToast::error(this, t(QStringLiteral("Quantity must be greater than 0")));
    const QList<RecipeDoc> recipes = m_s.store.recipes();
    // The recipe's lines are scaled to the made quantity: a recipe yielding 2 kg from 1 kg of
    // onion needs 2.5 kg for a batch of 5 kg.
    const Explosion explosion = RecipeEngine::explodeBatch(*recipe, recipes, actual, m_s.store.ingredientLookup());
    // A warning stops the batch only when no ingredient came out of the recipe; with at least one
    // item the batch goes on.
    if (!explosion.warnings.isEmpty() && explosion.items.isEmpty())
        return AppToast::error(this, explosion.warnings.first());
    double total = 0;
    for (const ConsumptionItem& item : explosion.items) total += item.cost;
    const double costPerUnit = total / actual;

    // The batch is counted in the recipe's yield unit, the prepared product's stock in its own.
    double stockQty = actual;
    if (const std::optional<IngredientSnap> product = m_s.store.ingredient(recipe->menuItemId)) {
        // For a product kept in grams, 5 kg becomes 5000. Units of different families, such as kg
        // and pcs, give none, and the refusal comes before any stock has moved. A product the
        // store does not know skips this and keeps the yield quantity.
        const std::optional<double> converted = Uom::convert(recipe->yieldUnit, product->unit, actual);
        if (!converted)
            return AppToast::error(this, t(QStringLiteral("Cannot convert ")) + product->name + t(QStringLiteral(" from ")) +
                                             recipe->yieldUnit + t(QStringLiteral(" to ")) + product->unit);
        stockQty = *converted;
    }

    // Set before the posting, so that a second click arriving while it runs is turned away by the
    // check at the top.
    m_create->setBusy(true);
    // What the batch document needs is taken now: the screen may be gone when the posting returns.
    QPointer<RecipeBatchPage> self(this);
    // Both must outlive the page, as they are used after it may have been deleted; going through
    // m_s then would read a destroyed member.
    RecipeStore& store = m_s.store;
    const Clock& clock = m_s.clock;
    const QDateTime expiry = m_expiry;
    const QString notes = m_notes->text().trimmed();
    // Taken once, before the posting, so that the stock movement and the stored batch carry the
    // same number.
    const QString batchNo = store.nextBatchNo(recipe->name);
    QList<PreparationIngredient> ingredients;
    for (const ConsumptionItem& item : explosion.items)
        ingredients.append({.productId = item.ingredientId, .quantity = item.qty, .unitCost = item.unitCost});
    // The unit cost passed here is per stock unit, unlike costPerUnit: a batch costing 250 that
    // comes in as 5000 g costs 0.05 a gram, though it is 50 per kg of yield.
    const std::expected<void, Failure> posted = m_s.inventory().postPreparationBatch(
        batchNo, expiry, recipe->menuItemId, ingredients, stockQty, stockQty > 0 ? total / stockQty : 0);
    if (!posted) {
        // The page must be checked before the button is touched, because the button is deleted
        // along with it.
        if (!self) return;
        m_create->setBusy(false);
        return AppToast::error(this, posted.error().message);
    }
    // The stock has moved under the batch number: the batch is kept even when the screen has gone,
    // since later numbers and the drawing of batch stock go by the stored batches.
    const std::int64_t now = clock.nowMs();
    // The remaining quantity starts as the whole yield, in the recipe's unit and not the converted
    // stock unit, so what is drawn from the batch later has to be counted in the yield unit.
    const RecipeBatch batch{.id = QUuid::createUuid().toString(QUuid::WithoutBraces),
                            .batchNo = batchNo,
                            .recipeId = recipe->id,
                            .recipeName = recipe->name,
                            .versionId = explosion.recipeVersionId.value_or(QString()),
                            .preparationProductId = recipe->menuItemId,
                            .expectedQty = expected,
                            .actualQty = actual,
                            .remainingQty = actual,
                            .yieldUnit = recipe->yieldUnit,
                            .totalCost = total,
                            .costPerUnit = costPerUnit,
                            .productionDateMs = now,
                            .expiryMs = expiry.toMSecsSinceEpoch(),
                            .notes = notes,
                            .userName = {},
                            .outletId = {},
                            .updatedAtMs = now,
                            .items = explosion.items};
    const std::expected<void, Failure> saved = guardStoreCall([&] { store.saveBatch(batch); });
    // With the page gone the batch is already stored, and there is no button to release, toast to
    // show or screen to leave.
    if (!self) return;
    m_create->setBusy(false);
    if (!saved) return AppToast::error(this, saved.error().message);
    AppToast::success(this, batchNo + QStringLiteral(" \u00b7 ") + recipeQty(recipe->yieldUnit, actual) +
                                QStringLiteral(" \u00b7 ") + moneyText(costPerUnit) + QStringLiteral(" / ") +
                                recipe->yieldUnit);
    // Leaving comes last, since popping may close the page and nothing after it uses a member.
    m_s.navigation.popIfPossible();
}

}  // namespace morvane
