/*
 * Edits one recipe, or a new one, with a cost preview that follows the typing. Ingredient rows
 * live as text in m_lines; lines() turns them into numbers and recipeWith joins them with the
 * other fields, for the preview and for saving alike. Changes that alter a row's structure go
 * through refreshLines, which rebuilds all rows and then the cost, while typing calls only
 * refreshCost. save runs problem() first and then hands the store a document in which one new
 * draft version replaces earlier drafts.
 */
#include "features/recipe/presentation/pages/recipe_edit_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

#include "core/error/store_guard.h"
#include "core/utils/clock.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/input_label.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/domain/uom.h"
#include "features/recipe/presentation/recipe_dash_data.h"
#include "features/recipe/presentation/recipe_texts.h"
#include "features/recipe/presentation/recipe_widgets.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// These texts are both shown and stored as the unit of a line or yield, so they are data and are
// not translated.
const QStringList kUnits = {"mg", "g", "kg", "ml", "litre", "pcs", "dozen", "packet", "bottle", "box", "tray", "portion"};
// The order has to match the numeric values of RecipeType, because the box index is cast to and
// from that enum.
const QStringList kTypes = {"Direct", "Preparation", "Composite"};

// Text that cannot be read, blank included, gives the fallback, so each caller picks one that
// suits its field. A readable number is passed on as it is, even a negative one.
double numberOr(const QString& text, double otherwise) {
    return parseFiniteNumber(text.trimmed()).value_or(otherwise);
}

QLineEdit* field(const QString& text, const QString& name, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    return edit;
}

QComboBox* unitBox(const QString& unit, const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(kUnits);
    // A unit outside the twelve stays the recipe's until another is picked.
    if (!kUnits.contains(unit) && !unit.isEmpty()) box->insertItem(0, unit);
    // An empty unit shows g. Any other unit is in the list by now, which matters because a box
    // that cannot be edited ignores a text it does not contain.
    box->setCurrentText(kUnits.contains(unit) || !unit.isEmpty() ? unit : QStringLiteral("g"));
    return box;
}

// A caption above its field.
QWidget* labeled(const QString& caption, QWidget* input, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new InputLabel(caption, box));
    // Adding the field to this layout moves it under box, whatever parent it was created with.
    column->addWidget(input);
    return box;
}

}  // namespace

// Picks the version whose ingredients fill the form: a draft first, then the active version, then
// the last one. With version 1 active and version 2 a draft, the form opens on 2. A recipe without
// versions, or no recipe, gives nothing and the form starts without rows.
std::optional<RecipeVersion> RecipeEditPage::editingVersion(const std::optional<RecipeDoc>& recipe) {
    if (!recipe) return std::nullopt;
    // Walking backwards makes the last draft in the list win if there are several.
    for (auto it = recipe->versions.crbegin(); it != recipe->versions.crend(); ++it)
        if (it->status == RecipeStatus::draft) return *it;
    if (std::optional<RecipeVersion> active = recipe->activeVersion()) return active;
    if (recipe->versions.isEmpty()) return std::nullopt;
    return recipe->versions.last();
}

// An empty editing means a new recipe is being made, and m_editing is tested for that throughout
// the class.
RecipeEditPage::RecipeEditPage(RecipeScreenServices services, std::optional<RecipeDoc> editing, QWidget* parent)
    : QWidget(parent), m_s(std::move(services)), m_editing(std::move(editing)) {
    setObjectName(QStringLiteral("recipeEditPage"));
    // For a new recipe this is a default document, so the fields below can be filled without
    // asking each time whether there is one.
    const RecipeDoc given = m_editing.value_or(RecipeDoc{});
    if (const std::optional<RecipeVersion> version = editingVersion(m_editing))
        for (const RecipeLine& line : version->ingredients)
            m_lines.append({line.ingredientId, RecipeEngine::numberText(line.quantity), Uom::canon(line.unit),
                            RecipeEngine::numberText(line.wastagePercent), line.expand});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ChoicePageBar(m_editing ? t(QStringLiteral("Edit recipe")) : t(QStringLiteral("Create recipe")),
                                       [this] { m_s.navigation.popIfPossible(); }, this));
    const ScrollingColumn scroll = scrollingColumn(this, kRecipePageWidth, 10);
    QWidget* form = scroll.column->parentWidget();
    QVBoxLayout* column = scroll.column;

    m_name = field(given.name, QStringLiteral("recipe_name"), {}, form);
    // Connected after the initial text is set, so filling in the name does not call refreshCost
    // before the cost layout and the other fields exist.
    connect(m_name, &QLineEdit::textChanged, this, [this] { refreshCost(); });
    column->addWidget(labeled(t(QStringLiteral("Recipe name")), m_name, form));

    auto* kinds = new QHBoxLayout;
    m_type = new QComboBox(form);
    m_type->setObjectName(QStringLiteral("recipe_type"));
    m_type->addItems(kTypes);
    m_type->setCurrentIndex(static_cast<int>(given.recipeType));
    connect(m_type, &QComboBox::activated, this, [this] { refreshCost(); });
    kinds->addWidget(labeled(t(QStringLiteral("Recipe type")), m_type, form), 1);
    m_menu = new QComboBox(form);
    m_menu->setObjectName(QStringLiteral("recipe_menu_item"));
    // The empty id stands for no link, and problem() then asks for a modifier name instead.
    m_menu->addItem(t(QStringLiteral("None")), QString());
    for (const Product& product : products()) {
        m_menu->addItem(product.name, product.id);
        // The item just added is the last one, hence count minus 1. If no product has the id, None
        // stays chosen.
        if (product.id == given.menuItemId) m_menu->setCurrentIndex(m_menu->count() - 1);
    }
    // activated is sent for a choice by the user, not for setCurrentIndex, so the loop above
    // causes no refresh.
    connect(m_menu, &QComboBox::activated, this, [this] { refreshCost(); });
    kinds->addWidget(labeled(t(QStringLiteral("Menu item")), m_menu, form), 2);
    column->addLayout(kinds);

    auto* keys = new QHBoxLayout;
    m_variant = field(given.variantKey, QStringLiteral("recipe_variant"), t(QStringLiteral("Small, Medium, Large")), form);
    keys->addWidget(labeled(t(QStringLiteral("Variant")), m_variant, form), 2);
    m_modifier = field(given.modifierKey, QStringLiteral("recipe_modifier"), t(QStringLiteral("Extra Cheese")), form);
    keys->addWidget(labeled(t(QStringLiteral("Modifier")), m_modifier, form), 2);
    // A new recipe starts with a yield of 1, not with the document's default.
    m_yield = field(RecipeEngine::numberText(m_editing ? given.yieldQty : 1.0), QStringLiteral("recipe_yield"), {},
                    form);
    connect(m_yield, &QLineEdit::textChanged, this, [this] { refreshCost(); });
    keys->addWidget(labeled(t(QStringLiteral("Yield")), m_yield, form), 1);
    m_yieldUnit = unitBox(given.yieldUnit, QStringLiteral("recipe_yield_unit"), form);
    keys->addWidget(labeled(t(QStringLiteral("Yield unit")), m_yieldUnit, form), 1);
    column->addLayout(keys);

    auto* overrideRow = new QHBoxLayout;
    overrideRow->addWidget(new QLabel(t(QStringLiteral("Sell even when ingredients are short")), form), 1);
    m_override = new AppSwitch(form);
    m_override->setObjectName(QStringLiteral("recipe_override"));
    m_override->setChecked(given.availabilityOverride);
    overrideRow->addWidget(m_override);
    column->addLayout(overrideRow);

    column->addWidget(boldLabel(t(QStringLiteral("Ingredients")), form, 2));
    // This layout and m_costBox are emptied and refilled again and again; as fixed places in the
    // column they keep the rows and the cost block where they belong.
    m_lineBox = new QVBoxLayout;
    m_lineBox->setSpacing(8);
    column->addLayout(m_lineBox);
    auto* add = new QPushButton(t(QStringLiteral("+  Add ingredient")), form);
    add->setObjectName(QStringLiteral("recipe_add_line"));
    add->setFlat(true);
    connect(add, &QPushButton::clicked, this, [this] {
        // A fresh row has no ingredient yet. lines() leaves it out until one is chosen, so it
        // neither affects the cost nor stops a save.
        m_lines.append({QString(), QStringLiteral("1"), QStringLiteral("g"), QStringLiteral("0"), false});
        refreshLines();
    });
    column->addWidget(add, 0, Qt::AlignLeft);
    m_costBox = new QVBoxLayout;
    column->addLayout(m_costBox);
    m_error = colouredLabel({}, kRecipeRed, form);
    m_error->setObjectName(QStringLiteral("recipe_error"));
    m_error->hide();
    column->addWidget(m_error);

    // Both actions read m_editing without testing it, so their buttons may exist only when a
    // recipe is being edited.
    if (m_editing) {
        auto* actions = new QHBoxLayout;
        auto* archiveButton = new QPushButton(t(QStringLiteral("Archive")), form);
        archiveButton->setObjectName(QStringLiteral("recipe_archive"));
        archiveButton->setFlat(true);
        connect(archiveButton, &QPushButton::clicked, this, [this] { archive(); });
        actions->addWidget(archiveButton);
        // This looks at the status of the recipe itself: an active recipe that merely has a draft
        // version does not get the button.
        if (m_editing->status == RecipeStatus::draft) {
            auto* remove = new QPushButton(t(QStringLiteral("Delete draft")), form);
            remove->setObjectName(QStringLiteral("recipe_delete_draft"));
            remove->setFlat(true);
            connect(remove, &QPushButton::clicked, this, [this] { removeDraft(); });
            actions->addWidget(remove);
        }
        actions->addStretch();
        column->addLayout(actions);
    }
    column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    m_saveDraft = outlinedButton(t(QStringLiteral("Save draft")), QStringLiteral("recipe_save_draft"), this);
    connect(m_saveDraft, &QPushButton::clicked, this, [this] { save(false); });
    m_activate = new PrimaryButton(t(QStringLiteral("Save & activate")), [this] { save(true); }, this);
    m_activate->setObjectName(QStringLiteral("recipe_activate"));
    m_activate->setMinimumWidth(220);
    addPairFoot(outer, m_saveDraft, m_activate);
    // Has to come last, because it fills m_lineBox and m_costBox and reads the name, yield and
    // menu fields.
    refreshLines();
}

QList<Product> RecipeEditPage::products() const {
    return sortedByName(m_s.products());
}

// Rows without an ingredient are dropped. Unreadable figures become 0, which means different
// things: a quantity "abc" is then refused by problem(), while a blank wastage simply counts as
// none.
QList<RecipeLine> RecipeEditPage::lines() const {
    QList<RecipeLine> read;
    for (const DraftLine& line : m_lines)
        if (!line.ingredientId.isEmpty())
            read.append({line.ingredientId, numberOr(line.quantity, 0), line.unit, numberOr(line.wastage, 0),
                         line.expand});
    return read;
}

// Identity, status, outlet and creation details come from the edited recipe, the rest from the
// form. For a new recipe each call makes another id, so the ids used in previews never match the
// one finally saved. updatedBy and updatedAtMs are left blank here.
RecipeDoc RecipeEditPage::recipeWith(QList<RecipeVersion> versions, std::int64_t nowMs, double yieldQty) const {
    return {.id = m_editing ? m_editing->id : QUuid::createUuid().toString(QUuid::WithoutBraces),
            .name = m_name->text().trimmed(),
            .recipeType = static_cast<RecipeType>(m_type->currentIndex()),
            .menuItemId = m_menu->currentData().toString(),
            .variantKey = m_variant->text().trimmed(),
            .modifierKey = m_modifier->text().trimmed(),
            .status = m_editing ? m_editing->status : RecipeStatus::draft,
            .yieldQty = yieldQty,
            .yieldUnit = m_yieldUnit->currentText(),
            .availabilityOverride = m_override->isChecked(),
            .outletId = m_editing ? m_editing->outletId : QString(),
            .createdBy = m_editing ? m_editing->createdBy : QString(),
            .createdAtMs = m_editing ? m_editing->createdAtMs : nowMs,
            .updatedBy = {},
            .updatedAtMs = 0,
            .versions = std::move(versions)};
}

// Builds the card for one row. Its callbacks capture the row's index, which stays right only
// because every addition or removal is followed by refreshLines.
QWidget* RecipeEditPage::lineEditor(int index, const QList<Product>& products) {
    QWidget* host = m_lineBox->parentWidget();
    auto* card = new QWidget(host);
    card->setObjectName(QStringLiteral("recipe_line_%1").arg(index));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one card; without it the border and background would also apply to
    // the fields inside.
    card->setStyleSheet(QStringLiteral("QWidget#%1 { background: white; border: 1px solid #E2E8F0;"
                                       " border-radius: 10px; }")
                            .arg(card->objectName()));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(12, 8, 12, 8);
    // Used only while the card is being built. The callbacks go through m_lines[index] instead,
    // since adding or removing rows can move the elements in memory.
    const DraftLine& line = m_lines[index];

    auto* ingredient = new QComboBox(card);
    ingredient->setObjectName(QStringLiteral("recipe_line_ingredient"));
    ingredient->setPlaceholderText(t(QStringLiteral("Choose item")));
    for (const Product& product : products) {
        ingredient->addItem(product.name, product.id);
        if (product.id == line.ingredientId) ingredient->setCurrentIndex(ingredient->count() - 1);
    }
    // The list of products is captured by value and has the same order as the box, so the chosen
    // position is valid in both, even if the stock list changes later.
    connect(ingredient, &QComboBox::activated, this, [this, index, ingredient, products](int chosen) {
        if (chosen < 0) return;
        m_lines[index].ingredientId = ingredient->itemData(chosen).toString();
        // A unit is taken over from the product only where the row has none. An added row starts
        // with g and therefore keeps it.
        if (m_lines[index].unit.isEmpty()) m_lines[index].unit = Uom::canon(products[chosen].unit);
        refreshLines();
    });
    grid->addWidget(labeled(t(QStringLiteral("Ingredient")), ingredient, card), 0, 0);

    auto* qty = field(line.quantity, QStringLiteral("recipe_line_qty"), {}, card);
    // A typed figure changes the cost at once; only the cost block is redrawn, so the field being
    // typed in keeps its focus.
    connect(qty, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        m_lines[index].quantity = text;
        refreshCost();
    });
    grid->addWidget(labeled(t(QStringLiteral("Qty")), qty, card), 0, 1);
    QComboBox* unit = unitBox(kUnits.contains(line.unit) ? line.unit : QStringLiteral("g"),
                              QStringLiteral("recipe_line_unit"), card);
    connect(unit, &QComboBox::activated, this, [this, index, unit] {
        m_lines[index].unit = unit->currentText();
        refreshLines();
    });
    grid->addWidget(labeled(t(QStringLiteral("Unit")), unit, card), 0, 2);
    auto* waste = field(line.wastage, QStringLiteral("recipe_line_waste"), {}, card);
    connect(waste, &QLineEdit::textEdited, this, [this, index](const QString& text) {
        m_lines[index].wastage = text;
        refreshCost();
    });
    grid->addWidget(labeled(t(QStringLiteral("Waste %")), waste, card), 0, 3);

    auto* expand = new QCheckBox(t(QStringLiteral("Combo component")), card);
    expand->setObjectName(QStringLiteral("recipe_line_expand"));
    expand->setChecked(line.expand);
    connect(expand, &QCheckBox::clicked, this, [this, index](bool on) {
        m_lines[index].expand = on;
        // A full rebuild is fine here because no text is being typed at the moment of a click.
        refreshLines();
    });
    grid->addWidget(expand, 1, 0);
    auto* remove = new QToolButton(card);
    remove->setObjectName(QStringLiteral("recipe_line_remove"));
    remove->setText(QStringLiteral("\u2715"));
    remove->setAutoRaise(true);
    connect(remove, &QToolButton::clicked, this, [this, index] {
        // Later rows move up by one: after removing row 1 of 0, 1 and 2, the old row 2 is row 1.
        // Its callbacks still hold the old index, so the rebuild must follow at once.
        m_lines.removeAt(index);
        refreshLines();
    });
    grid->addWidget(remove, 1, 3, Qt::AlignRight);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    return card;
}

// Throws away every card and makes new ones from m_lines, which gives them fresh indexes but loses
// the focus. The products are fetched once and shared by all rows.
void RecipeEditPage::refreshLines() {
    emptyLayout(m_lineBox);
    const QList<Product> choices = products();
    for (int i = 0; i < m_lines.size(); ++i) m_lineBox->addWidget(lineEditor(i, choices));
    refreshCost();
}

// Costs a temporary version made from the current rows and never passes it to the store to be
// saved.
void RecipeEditPage::refreshCost() {
    emptyLayout(m_costBox);
    const QList<RecipeLine> read = lines();
    // The block has already been emptied, so without a usable row or a name the cost disappears
    // instead of showing old figures.
    if (read.isEmpty() || m_name->text().trimmed().isEmpty()) return;
    const std::int64_t now = m_s.clock.nowMs();
    QList<RecipeVersion> versions = m_editing ? m_editing->versions : QList<RecipeVersion>();
    const RecipeVersion draft{.id = QStringLiteral("draft-") + QString::number(now),
                              .number = versions.size() + 1,
                              .ingredients = read};
    versions.append(draft);
    // An unreadable yield counts as 0 here, since the preview runs on unfinished input that
    // problem() has not checked.
    const RecipeDoc recipe = recipeWith(versions, now, numberOr(m_yield->text(), 0));
    // The temporary version is passed explicitly, so the result is for the rows on screen and not
    // for the version that is active now.
    const RecipeCost cost = RecipeEngine::costOf(recipe, m_s.store.recipes(), draft, m_s.store.ingredientLookup());
    const double selling = menuPriceOf(recipe, m_s.products());
    // A plain number and a flag rather than an optional: GCC 12 warns of its value read uninitialised.
    const bool priced = selling > 0.009;
    // A cost of 30 at a selling price of 120 gives 25. Without a price the division is avoided,
    // and a dash is shown below in place of the percentage.
    const double percent = priced ? cost.cost / selling * 100 : 0.0;
    const double target = m_s.settings.targetFoodCostPercent();

    QWidget* host = m_costBox->parentWidget();
    // Adds one caption and value to the cost block. The value label gets the row's name with
    // _value added, so it can be found separately.
    const auto row = [&](const QString& label, const QString& value, const QString& name) {
        auto* line = new QWidget(host);
        line->setObjectName(name);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new QLabel(label, line), 1);
        QLabel* shown = boldLabel(value, line);
        shown->setObjectName(name + QStringLiteral("_value"));
        layout->addWidget(shown);
        m_costBox->addWidget(line);
    };
    row(t(QStringLiteral("Ingredient cost")), moneyText(cost.cost), QStringLiteral("recipe_cost_ingredients"));
    row(t(QStringLiteral("Cost per yield")), moneyText(cost.costPerYield),
        QStringLiteral("recipe_cost_per_yield"));
    row(t(QStringLiteral("Selling price")), moneyText(selling), QStringLiteral("recipe_cost_selling"));
    row(t(QStringLiteral("Food cost")), priced ? fixedNumberText(percent, 2) + u'%' : QStringLiteral("\u2014"),
        QStringLiteral("recipe_cost_food"));
    // A target of 0 counts as not set and hides the row, as does a missing price. A food cost
    // exactly on the target is within it.
    if (target > 0 && priced)
        row(t(QStringLiteral("Target")),
            fixedNumberText(target, 1) + QStringLiteral("% \u00b7 ") +
                (percent > target ? QStringLiteral("Above target") : QStringLiteral("Within target")),
            QStringLiteral("recipe_cost_target"));
    for (const QString& warning : cost.warnings) m_costBox->addWidget(colouredLabel(warning, kRecipeAmber, host));
}

// Returns the first problem found, or nothing if the recipe can be saved. The form as a whole is
// checked before the rows, so an empty name is reported ahead of a bad quantity.
std::optional<QString> RecipeEditPage::problem(const QList<RecipeLine>& read) const {
    if (m_name->text().trimmed().isEmpty()) return QStringLiteral("Enter a recipe name");
    // The fallback of 0 makes blank or unreadable text fail together with zero and negative
    // yields.
    if (!(numberOr(m_yield->text(), 0) > 0)) return QStringLiteral("Yield must be greater than 0");
    // One of the two is enough: a recipe for a modifier needs no menu item.
    if (m_modifier->text().trimmed().isEmpty() && m_menu->currentData().toString().isEmpty())
        return QStringLiteral("Link a menu item, or enter a modifier name");
    if (read.isEmpty()) return QStringLiteral("Add at least one ingredient");
    for (const RecipeLine& line : read) {
        if (!(line.quantity > 0)) return QStringLiteral("Quantity must be greater than 0");
        // 0 is allowed and 100 is not, so 99.9 still passes.
        if (line.wastagePercent < 0 || line.wastagePercent >= 100)
            return QStringLiteral("Wastage must be between 0 and 100");
        const std::optional<IngredientSnap> product = m_s.store.ingredient(line.ingredientId);
        if (!product) return QStringLiteral("Choose an ingredient");
        // Only a new recipe is refused for an inactive ingredient. An existing one that uses it
        // can still be edited and saved.
        if (!product->active && !m_editing) return product->name + QStringLiteral(" is inactive");
        // The line's unit has to be convertible into the unit the product is kept in. Expanded
        // lines are exempt from this check.
        if (!line.expand && !Uom::convert(line.unit, product->unit, line.quantity))
            return QStringLiteral("Cannot convert ") + line.unit + QStringLiteral(" of ") + product->name +
                   QStringLiteral(" into ") + product->unit;
    }
    return std::nullopt;
}

// Stores the form as a new draft version, and with activate set asks the store to make the recipe
// active as well. The page closes only on success.
void RecipeEditPage::save(bool activate) {
    if (m_activate->isBusy()) return;
    const QList<RecipeLine> read = lines();
    if (const std::optional<QString> refusal = problem(read)) {
        m_error->setText(*refusal);
        m_error->show();
        return;
    }
    const std::int64_t now = m_s.clock.nowMs();
    QList<RecipeVersion> versions;
    // Earlier drafts are left out, so a recipe holds at most the one draft saved here. With
    // version 1 active and version 2 a draft, the result is version 1 and a new version 3.
    if (m_editing)
        for (const RecipeVersion& version : m_editing->versions)
            if (version.status != RecipeStatus::draft) versions.append(version);
    // Counts all versions, including drafts just left out. A number can come up again on a later
    // save, and the time in the id is what tells such versions apart.
    const std::int64_t number = (m_editing ? m_editing->versions.size() : 0) + 1;
    versions.append({.id = QStringLiteral("v-%1-%2").arg(number).arg(now),
                     .number = number,
                     .status = RecipeStatus::draft,
                     .createdAtMs = now,
                     .effectiveAtMs = 0,
                     .createdBy = {},
                     .ingredients = read});
    // The fallback of 1 is not reached, since problem() has already refused a yield that cannot be
    // read.
    const RecipeDoc recipe = recipeWith(versions, now, numberOr(m_yield->text(), 1));
    m_activate->setBusy(true);
    m_saveDraft->setEnabled(false);
    QPointer<RecipeEditPage> self(this);
    // Both branches send the same document, with the new version still marked as a draft; turning
    // it active is left to the store.
    const std::expected<void, Failure> saved = guardStoreCall([&] {
        if (activate)
            m_s.store.activate(recipe);
        else
            m_s.store.save(recipe, m_editing ? RecipeAuditAction::recipeUpdated : RecipeAuditAction::recipeCreated);
    });
    // From here on members are used, so a page deleted during the store call has to stop first.
    if (!self) return;
    m_activate->setBusy(false);
    m_saveDraft->setEnabled(true);
    // After a failure the page stays open with everything that was typed, ready for another try.
    if (!saved) return AppToast::error(this, saved.error().message);
    AppToast::success(this, activate ? t(QStringLiteral("Recipe activated")) : t(QStringLiteral("Draft saved")));
    m_s.navigation.popIfPossible();
}

// Works on the stored recipe by its id. Changes typed into the form are not saved by it.
void RecipeEditPage::archive() {
    const std::expected<void, Failure> archived = guardStoreCall([&] { m_s.store.archive(m_editing->id); });
    if (!archived) return AppToast::error(this, archived.error().message);
    m_s.navigation.popIfPossible();
}

void RecipeEditPage::removeDraft() {
    // There are two ways not to succeed: a Failure when the store call itself goes wrong, and
    // false when the draft may not be deleted. The second leaves the page open so that Archive can
    // be used.
    const std::expected<bool, Failure> removed = guardStoreCall([&] { return m_s.store.removeDraft(m_editing->id); });
    if (!removed) return AppToast::error(this, removed.error().message);
    if (!*removed) return AppToast::error(this, t(QStringLiteral("This recipe is already used. Archive it instead.")));
    m_s.navigation.popIfPossible();
}

}  // namespace morvane
