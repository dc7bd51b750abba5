/*
 * Takes one product's loss from a form to the stock and the audit. The constructor lays out the
 * fields and the button, whose press runs save: it checks the input, creates the stock movement,
 * writes the audit entry and only then reports to the user. The page may be closed while the
 * movement is made, so save works from local copies until it knows the page still exists. It
 * leaves the screen only when both writes succeeded.
 */
#include "features/recipe/presentation/pages/recipe_wastage_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/error/store_guard.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/inventory/domain/inventory_repository.h"
#include "features/inventory/domain/stock_movement_notes.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/presentation/recipe_dash_data.h"
#include "features/recipe/presentation/recipe_widgets.h"

namespace morvane {

namespace {

// The chosen text is stored as it stands here, in the movement's note and in the audit, so
// rewording an entry makes new records differ from old ones.
const QStringList kReasons = {"Spoiled", "Damaged", "Burnt", "Expired", "Preparation loss", "Customer return", "Other"};

}  // namespace

RecipeWastagePage::RecipeWastagePage(RecipeScreenServices services, QWidget* parent)
    : QWidget(parent), m_s(std::move(services)) {
    setObjectName(QStringLiteral("recipeWastagePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(t(QStringLiteral("Wastage")), [this] { m_s.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kRecipePageWidth, 8);
    QWidget* form = scroll.column->parentWidget();
    QVBoxLayout* column = scroll.column;

    column->addWidget(new InputLabel(t(QStringLiteral("Ingredient")), form));
    m_product = new QComboBox(form);
    m_product->setObjectName(QStringLiteral("wastage_product"));
    // The id travels as the item's data, so two products with the same name remain distinct.
    for (const Product& product : sortedByName(m_s.products())) m_product->addItem(product.name, product.id);
    // A filled combo box selects its first item, which would make that product the default loss.
    // With -1 the user has to choose.
    m_product->setCurrentIndex(-1);
    column->addWidget(m_product);
    column->addWidget(new InputLabel(t(QStringLiteral("Quantity")), form));
    m_quantity = new QLineEdit(form);
    m_quantity->setObjectName(QStringLiteral("wastage_quantity"));
    column->addWidget(m_quantity);
    column->addWidget(new InputLabel(t(QStringLiteral("Reason")), form));
    m_reason = new QComboBox(form);
    m_reason->setObjectName(QStringLiteral("wastage_reason"));
    m_reason->addItems(kReasons);
    column->addWidget(m_reason);
    column->addWidget(new InputLabel(t(QStringLiteral("Notes")), form));
    m_notes = new QLineEdit(form);
    m_notes->setObjectName(QStringLiteral("wastage_notes"));
    column->addWidget(m_notes);
    column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_record = new PrimaryButton(t(QStringLiteral("Record wastage")), [this] { save(); }, this);
    m_record->setObjectName(QStringLiteral("wastage_record"));
    m_record->setIcon(AppIconKind::save);
    addFormFoot(outer, m_record);
}

void RecipeWastagePage::save() {
    // A second press while the first is still being recorded would take the stock out twice.
    if (m_record->isBusy()) return;
    const QString productId = m_product->currentData().toString();
    // Looked up at the press and not when the form was built, so the movement carries the unit
    // cost of this moment.
    const std::optional<IngredientSnap> product = m_s.store.ingredient(productId);
    // Text that is no finite number becomes 0 and so gets the same message as a quantity of 0 or
    // less.
    const double quantity = parseFiniteNumber(m_quantity->text().trimmed()).value_or(0);
    if (!product) return AppToast::error(this, t(QStringLiteral("Choose an ingredient")));
    if (!(quantity > 0)) return AppToast::error(this, t(QStringLiteral("Quantity must be greater than 0")));
    const QString reason = m_reason->currentText();
    const QString notes = m_notes->text().trimmed();

    m_record->setBusy(true);
    // Turns null if the page is destroyed during the call below. The store, the product id and the
    // reason are held in locals for the same case, so the audit needs no member of the page.
    QPointer<RecipeWastagePage> self(this);
    RecipeStore& store = m_s.store;
    // The note is the wastage prefix, the reason and, if given, the user's text: "Burnt" with
    // "left on stove" reads "Burnt · left on stove" after the prefix.
    const std::expected<StockMovement, Failure> moved = m_s.inventory().createMovement(
        {.productId = productId,
         .type = StockMovementType::wastage,
         .quantity = quantity,
         .unitCost = product->unitCost,
         .note = movement_notes::kWastage.toString() + reason +
                 (notes.isEmpty() ? QString() : QStringLiteral(" \u00b7 ") + notes)});
    // The stock has left: its audit entry is written even when the screen closed meanwhile.
    const std::expected<void, Failure> audited =
        moved ? guardStoreCall([&] { store.auditWastage(productId, reason); }) : std::expected<void, Failure>();
    // Stands after the audit and before the first use of a member: from here on the code touches
    // the button and the page.
    if (!self) return;
    m_record->setBusy(false);
    // A failed movement skipped the audit, so its own error is shown. A failed audit is reported
    // although the movement already stands.
    if (!moved) return AppToast::error(this, moved.error().message);
    if (!audited) return AppToast::error(this, audited.error().message);
    AppToast::success(this, t(QStringLiteral("Wastage recorded")));
    // Comes last because popping may close this page.
    m_s.navigation.popIfPossible();
}

}  // namespace morvane
