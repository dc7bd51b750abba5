/*
 * Shows the recipe home screen: dashboard figures, shortcuts, the shortage policy and cost target,
 * and a list of recipes that can be searched and filtered. rebuild() reads recipes and products
 * afresh, works out costs and search texts once and makes a hidden tile for each recipe;
 * refreshList() then only decides which tiles show. Typing or picking a filter needs just
 * refreshList(), while a changed setting or the return from a pushed page calls for rebuild(). The
 * "missing" filter puts product rows in place of the recipe tiles, using the products and menu
 * items kept by the last rebuild.
 */
#include "features/recipe/presentation/pages/recipe_home_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/utils/clock.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/list_card.h"
#include "core/widgets/scrolling_column.h"
#include "features/recipe/data/recipe_settings.h"
#include "features/recipe/data/recipe_store.h"
#include "features/recipe/domain/recipe_engine.h"
#include "features/recipe/presentation/recipe_dash_data.h"
#include "features/recipe/presentation/recipe_texts.h"
#include "features/recipe/presentation/recipe_widgets.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// The key is what matches() and refreshList() compare and what the chip's object name carries;
// only the label is translated.
struct Filter {
    const char* key;
    const char* label;
};
// Each key has to be spelled as in matches(). "all" has no test there and so lets every recipe
// through, which an unknown key would do too.
constexpr Filter kFilters[] = {{"all", "All"},         {"active", "Active"},          {"draft", "Draft"},
                               {"archived", "Archived"}, {"missing", "Missing recipe"}, {"nocost", "No cost"},
                               {"noing", "No ingredients"}, {"high", "Above target"}};

// The route decides whether the chip exists at all; the permission is checked only when it is
// clicked.
struct Shortcut {
    const char* label;
    const char* route;
    AppPermission permission;
};
const Shortcut kShortcuts[] = {
    {"Preparation batch", "/recipes/batch", AppPermission::preparations},
    {"Consumption & reports", "/recipes/reports", AppPermission::foodCost},
    {"Wastage", "/recipes/wastage", AppPermission::preparations},
    {"Physical stock", "/recipes/count", AppPermission::preparations},
};

// The order has to follow the enumerators of RecipeShortPolicy: the index in the combo box is cast
// to the policy when it is stored and the policy back to an index in rebuild().
const QString kPolicies[] = {QStringLiteral("Warn only"), QStringLiteral("Block sale"),
                             QStringLiteral("Allow negative stock")};

// Without a default case a compiler can warn when a new enumerator is not handled; a value outside
// the enum gives an empty text.
QString typeWord(RecipeType type) {
    switch (type) {
        case RecipeType::direct: return QStringLiteral("Direct");
        case RecipeType::preparation: return QStringLiteral("Preparation");
        case RecipeType::composite: return QStringLiteral("Composite");
    }
    return {};
}

QString statusWord(RecipeStatus status) {
    switch (status) {
        case RecipeStatus::draft: return QStringLiteral("Draft");
        case RecipeStatus::active: return QStringLiteral("Active");
        case RecipeStatus::archived: return QStringLiteral("Archived");
    }
    return {};
}

// The active version, else the last one.
std::optional<RecipeVersion> referenceVersion(const RecipeDoc& recipe) {
    // A recipe without an active version still needs one whose ingredients can be searched and
    // counted. cost() does not fall back like this, so such a recipe has ingredients but no cost.
    if (std::optional<RecipeVersion> active = recipe.activeVersion()) return active;
    if (recipe.versions.isEmpty()) return std::nullopt;
    return recipe.versions.last();
}

// Zero, a negative number and NaN all fail the comparison and give an empty text, so the field
// shows its placeholder. 35 is written as "35" and 32.5 as "32.5".
QString targetText(double target) {
    if (!(target > 0)) return {};
    return target == std::floor(target) ? fixedNumberText(target, 0) : fixedNumberText(target, 1);
}

}  // namespace

// The order matters at the end: rebuild() fills the dashboard, the policy box, the tiles and the
// chips, so all of them have to exist before it runs.
RecipeHomePage::RecipeHomePage(RecipeScreenServices services, QWidget* parent)
    : QWidget(parent), m_s(std::move(services)) {
    setObjectName(QStringLiteral("recipeHomePage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Recipes")), [this] { m_s.navigation.popIfPossible(); }, this);
    outer->addWidget(bar);
    const ScrollingColumn scroll = scrollingColumn(this, kRecipePageWidth, 12);
    QWidget* body = scroll.column->parentWidget();
    QVBoxLayout* column = scroll.column;

    auto* dashboard = new QWidget(body);
    m_dashboard = new FlowLayout(dashboard, 10);
    column->addWidget(dashboard);

    auto* shortcuts = new QWidget(body);
    auto* shortcutRow = new FlowLayout(shortcuts, 8);
    for (const Shortcut& shortcut : kShortcuts) {
        if (!m_s.routeExists(QString::fromUtf8(shortcut.route))) continue;
        auto* chip = new AppSelectChip(
            t(QString::fromUtf8(shortcut.label)), false,
            [this, shortcut] { openGuarded(QString::fromUtf8(shortcut.route), shortcut.permission); }, kRecipeAmber,
            shortcuts);
        // Splitting "/recipes/batch" at the slashes gives an empty part, "recipes" and "batch";
        // from index 2 on that makes "recipe_nav_batch".
        chip->setObjectName(QStringLiteral("recipe_nav_") + QString::fromUtf8(shortcut.route).section(u'/', 2));
        chip->setCursor(Qt::PointingHandCursor);
        shortcutRow->addWidget(chip);
    }
    column->addWidget(shortcuts);
    column->addWidget(settingsCard());

    auto* search = new QLineEdit(body);
    search->setObjectName(QStringLiteral("recipe_search"));
    search->setPlaceholderText(t(QStringLiteral("Search recipe, item, ingredient, SKU, barcode")));
    search->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The texts in m_listed are stored in lower case as well, so a plain contains() ignores
        // case. Since this runs on each change of the text, it refreshes the list without reading
        // the store.
        m_search = text.trimmed().toLower();
        refreshList();
    });
    column->addWidget(search);

    auto* filters = new QWidget(body);
    auto* filterRow = new FlowLayout(filters, 8);
    for (const Filter& filter : kFilters) {
        const QString key = QString::fromUtf8(filter.key);
        auto* chip = new AppSelectChip(t(QString::fromUtf8(filter.label)), m_filter == key, [this, key] {
            m_filter = key;
            refreshList();
        });
        chip->setObjectName(QStringLiteral("recipe_filter_") + key);
        filterRow->addWidget(chip);
        // The chips are kept with their keys because refreshList() has to set the selected state
        // of all of them, not just of the one clicked.
        m_filterChips.emplace_back(key, chip);
    }
    column->addWidget(filters);
    // The tiles get a widget of their own so that refreshList() can hide the whole column in one
    // go while it changes them.
    m_tileHost = new QWidget(body);
    m_tiles = new QVBoxLayout(m_tileHost);
    m_tiles->setContentsMargins(0, 0, 0, 0);
    m_tiles->setSpacing(8);
    column->addWidget(m_tileHost);
    m_missing = new QVBoxLayout;
    m_missing->setSpacing(8);
    column->addLayout(m_missing);
    column->addStretch();
    outer->addWidget(scroll.scroll, 1);

    // The button belongs to the page and to no layout, so that it floats over the scrolling list;
    // resizeEvent() gives it its size and place.
    auto* create = new QPushButton(t(QStringLiteral("+  Create recipe")), this);
    create->setObjectName(QStringLiteral("recipe_create"));
    create->setCursor(Qt::PointingHandCursor);
    create->setStyleSheet(QStringLiteral("QPushButton { background: #B45309; color: white; border-radius: 22px;"
                                         " padding: 12px 22px; font-weight: bold; }"));
    connect(create, &QPushButton::clicked, this, [this] { open(QStringLiteral("/recipes/edit")); });
    m_create = create;
    create->setVisible(m_s.routeExists(QStringLiteral("/recipes/edit")));
    rebuild();
}

// Keeps the button 24 pixels from the right and bottom edges: on a page 1000 wide, a button of 160
// starts at 816. No layout sizes it, hence adjustSize() before its width is used, and raise()
// keeps it above the scroll area.
void RecipeHomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_create->adjustSize();
    m_create->move(width() - m_create->width() - 24, height() - m_create->height() - 24);
    m_create->raise();
}

// Creates m_policy and m_target. The constructor calls it before rebuild(), which sets the index
// of m_policy.
QWidget* RecipeHomePage::settingsCard() {
    auto* card = new ListCard(this);
    card->setObjectName(QStringLiteral("recipe_settings"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 10, 14, 12);
    column->addWidget(boldLabel(t(QStringLiteral("Ingredient shortage")), card));
    auto* row = new QHBoxLayout;
    m_policy = new QComboBox(card);
    m_policy->setObjectName(QStringLiteral("recipe_policy"));
    for (const QString& policy : kPolicies) m_policy->addItem(t(policy));
    // activated comes only from the user's choice. With currentIndexChanged, the setCurrentIndex()
    // in rebuild() could store the policy again and start another rebuild.
    connect(m_policy, &QComboBox::activated, this, [this](int index) {
        m_s.settings.setPolicy(static_cast<RecipeShortPolicy>(index));
        rebuild();
    });
    row->addWidget(m_policy, 1);
    row->addSpacing(12);
    row->addWidget(new QLabel(t(QStringLiteral("Target food cost %")), card));
    m_target = new QLineEdit(targetText(m_s.settings.targetFoodCostPercent()), card);
    m_target->setObjectName(QStringLiteral("recipe_target"));
    m_target->setPlaceholderText(t(QStringLiteral("Optional")));
    m_target->setMaximumWidth(140);
    // The target is stored on Enter and not while typing. An empty or unreadable text becomes 0,
    // which stands for no target: the field then opens empty and the "high" filter finds nothing.
    connect(m_target, &QLineEdit::returnPressed, this, [this] {
        m_s.settings.setTargetFoodCostPercent(parseFiniteNumber(m_target->text().trimmed()).value_or(0));
        rebuild();
    });
    row->addWidget(m_target);
    column->addLayout(row);
    return card;
}

// Only the active version has a cost. For a draft without one the result is empty, which is not
// the same as a cost of zero: the tile shows a dash and the "nocost" filter leaves it out.
std::optional<RecipeCost> RecipeHomePage::cost(const RecipeDoc& recipe, const QList<RecipeDoc>& recipes) const {
    const std::optional<RecipeVersion> version = recipe.activeVersion();
    if (!version) return std::nullopt;
    return RecipeEngine::costOf(recipe, recipes, *version, m_s.store.ingredientLookup());
}

// The filter is applied first and the search then narrows what is left, so a recipe has to pass
// both.
bool RecipeHomePage::matches(const ListedRecipe& recipe) const {
    const auto statusIs = [&](RecipeStatus status) { return recipe.status == status; };
    if (m_filter == u"active" && !statusIs(RecipeStatus::active)) return false;
    if (m_filter == u"draft" && !statusIs(RecipeStatus::draft)) return false;
    if (m_filter == u"archived" && !statusIs(RecipeStatus::archived)) return false;
    // Leaves out recipes without an active version, which have no cost at all, and keeps those
    // whose cost comes to less than a hundredth: 0 and 0.009 match, 0.01 does not.
    if (m_filter == u"nocost" && (!recipe.cost || *recipe.cost > 0.009)) return false;
    if (m_filter == u"noing" && !recipe.noIngredients) return false;
    if (m_filter == u"high") {
        // Read afresh: the target may have changed since the rebuild.
        const double target = m_s.settings.targetFoodCostPercent();
        // The price is checked before the division, so a recipe without one never divides by zero.
        // A cost of 40 against a price of 100 is 40 %, which matches a target of 35 but not one of
        // 45. The negated comparisons also turn NaN away.
        if (!(target > 0) || !recipe.cost || !(recipe.selling > 0.009) ||
            !(*recipe.cost / recipe.selling * 100 > target))
            return false;
    }
    if (m_filter == u"missing") return false;
    // One hit is enough: in the recipe's name, in the name, SKU or barcode of its menu item, or in
    // the name of an ingredient.
    if (m_search.isEmpty() || recipe.name.contains(m_search)) return true;
    const auto found = [this](const QString& text) { return text.contains(m_search); };
    return std::any_of(recipe.itemTexts.begin(), recipe.itemTexts.end(), found) ||
           std::any_of(recipe.ingredientNames.begin(), recipe.ingredientNames.end(), found);
}

// Products have to be loaded before fillTiles(), which takes prices and search texts from them.
// refreshList() comes last because the new tiles are all hidden and appear only through it.
void RecipeHomePage::rebuild() {
    const QList<RecipeDoc> recipes = m_s.store.recipes();
    m_products = m_s.products();
    fillDashboard(recipes, m_products);
    m_policy->setCurrentIndex(static_cast<int>(m_s.settings.policy()));
    fillTiles(recipes);
    refreshList();
}

void RecipeHomePage::refreshList() {
    for (const auto& [key, chip] : m_filterChips) chip->setSelected(m_filter == key);
    // The product rows are dropped on every call and made again below if the filter still asks for
    // them, so a changed search never leaves old rows behind.
    emptyLayout(m_missing);
    const bool missing = m_filter == u"missing";
    std::vector<std::pair<ListCard*, bool>> changed;
    for (const ListedRecipe& recipe : m_listed) {
        const bool shown = !missing && matches(recipe);
        // isHidden() tells whether the tile itself was hidden, whereas isVisible() would be false
        // for all of them until the page is shown, as in the constructor. When the two values are
        // equal the tile is in the wrong state: hidden but wanted, or showing but not wanted.
        if (recipe.tile->isHidden() == shown) changed.emplace_back(recipe.tile, shown);
    }
    if (!changed.empty()) {
        // A tile shown in a shown column lays the whole column out again at once: the column
        // is hidden while they change, and laid out once as it comes back.
        m_tileHost->hide();
        for (const auto& [tile, shown] : changed) tile->setVisible(shown);
        m_tileHost->show();
    }
    if (missing) fillMissing();
}

void RecipeHomePage::fillDashboard(const QList<RecipeDoc>& recipes, const QList<Product>& products) {
    // The last argument is the local midnight before the current time, the start of the day for
    // the two "Today" figures.
    const RecipeDashData data = RecipeDashData::build(recipes, products, m_s.wastage(), m_s.store,
                                                      localMidnightMs(m_s.clock.nowMs()));
    const auto count = [](int value) { return QString::number(value); };
    const auto money = [](double value) { return moneyText(value, 0); };
    const std::pair<const char*, QString> figures[] = {
        {"Recipes", count(data.recipes)},
        {"Active", count(data.active)},
        {"No cost", count(data.noCost)},
        {"No ingredients", count(data.noIngredients)},
        {"Missing recipe", count(data.missingRecipe)},
        {"Today consumption", money(data.todayConsumption)},
        {"Today wastage", money(data.todayWastage)},
        {"Low stock", count(data.lowStock)},
        {"Prep stock", count(data.prepStock)},
        {"Variance lines", count(data.varianceLines)},
    };
    // The old tiles have to go first, since each rebuild adds a full set.
    emptyLayout(m_dashboard);
    QWidget* host = m_dashboard->parentWidget();
    for (const auto& [label, value] : figures) {
        const QString text = QString::fromUtf8(label);
        // The object name comes from the untranslated label, so it does not change with the
        // language: "No cost" becomes "recipe_dash_no_cost".
        m_dashboard->addWidget(
            figureTile(text, value, QStringLiteral("recipe_dash_") + text.toLower().replace(u' ', u'_'), host));
    }
}

// Every recipe gets its tile, hidden until the filter and the search show it.
void RecipeHomePage::fillTiles(const QList<RecipeDoc>& recipes) {
    // The layout and m_listed are cleared together because each entry points to a tile of that
    // layout; an entry left over would point to a removed widget.
    emptyLayout(m_tiles);
    m_listed.clear();
    m_menu = activeMenuItems(recipes);
    QList<RecipeDoc> sorted = recipes;
    // A stable sort keeps recipes whose names differ only in case, such as "Dal" and "dal", in the
    // order the store gave them, so they do not swap places between rebuilds.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RecipeDoc& a, const RecipeDoc& b) { return a.name.toLower() < b.name.toLower(); });
    m_listed.reserve(std::size_t(sorted.size()));
    const bool editable = m_s.routeExists(QStringLiteral("/recipes/edit"));
    for (const RecipeDoc& recipe : sorted) {
        ListedRecipe listed{.status = recipe.status, .name = recipe.name.toLower()};
        // The cost is worked out here, once per rebuild, so that the filters can compare a number
        // on each keystroke without running the engine.
        if (const std::optional<RecipeCost> found = cost(recipe, recipes)) listed.cost = found->cost;
        listed.selling = menuPriceOf(recipe, m_products);
        const std::optional<RecipeVersion> reference = referenceVersion(recipe);
        listed.noIngredients = !reference || reference->ingredients.isEmpty();
        for (const Product& product : m_products)
            if (product.id == recipe.menuItemId)
                listed.itemTexts << product.name.toLower() << product.sku.toLower() << product.barcode.toLower();
        if (reference)
            for (const RecipeLine& line : reference->ingredients)
                if (const std::optional<IngredientSnap> ingredient = m_s.store.ingredient(line.ingredientId))
                    listed.ingredientNames << ingredient->name.toLower();

        const std::optional<RecipeVersion> active = recipe.activeVersion();
        QString subtitle = typeWord(recipe.recipeType) + QStringLiteral(" \u00b7 ") + statusWord(recipe.status);
        if (active) subtitle += QStringLiteral(" \u00b7 v") + QString::number(active->number);
        // Needs both a cost and a price: 40 against 100 gives "40.0%", while a draft or a recipe
        // without a price gets a dash.
        const QString percent = listed.cost && listed.selling > 0.009
                                    ? fixedNumberText(*listed.cost / listed.selling * 100, 1) + u'%'
                                    : QStringLiteral("\u2014");
        ListCard* tile = recipeRow(recipe.name, subtitle, percent, m_tileHost);
        tile->setObjectName(QStringLiteral("recipe_tile_") + recipe.id);
        // An explicit hide keeps the tile down when it is added to the layout or its parent is
        // shown; otherwise Qt would show it by itself.
        tile->hide();
        if (editable)
            connect(tile, &ListCard::opened, this, [this, recipe] { open(QStringLiteral("/recipes/edit"), recipe); });
        m_tiles->addWidget(tile);
        listed.tile = tile;
        m_listed.push_back(std::move(listed));
    }
}

// Lists the active products that match the search, configured ones included, and marks each in
// green or amber. It only adds rows, so refreshList() has to empty m_missing first.
void RecipeHomePage::fillMissing() {
    QWidget* host = m_missing->parentWidget();
    int rows = 0;
    for (const Product& product : m_products) {
        if (!product.isActive) continue;
        // Name, SKU and barcode are searched as one text with spaces between them. An empty search
        // is contained in any text and so lets every active product through.
        const QString haystack = (product.name + u' ' + product.sku + u' ' + product.barcode).toLower();
        if (!haystack.contains(m_search)) continue;
        // Either is enough: the product is among the menu items that activeMenuItems() found in
        // the recipes, or it carries recipe uses of its own.
        const bool configured = m_menu.contains(product.id) || !product.recipeUses().empty();
        ListCard* row = recipeRow(product.name, {}, configured ? t(QStringLiteral("Configured")) : t(QStringLiteral("Missing")),
                                  host, configured ? kRecipeGreen : kRecipeAmber);
        row->setObjectName(QStringLiteral("recipe_missing_") + product.id);
        m_missing->addWidget(row);
        ++rows;
    }
    if (rows == 0) {
        auto* none = new QLabel(t(QStringLiteral("Every active item has a recipe or ingredient list.")), host);
        none->setObjectName(QStringLiteral("recipe_missing_none"));
        m_missing->addWidget(none);
    }
}

void RecipeHomePage::openGuarded(const QString& route, AppPermission permission) {
    // The recipes permission opens every shortcut; without it the shortcut's own is needed.
    // "Wastage", for example, opens with either preparations or recipes, and a refusal names
    // preparations.
    if (!m_s.can(permission) && !m_s.can(AppPermission::recipes))
        return AppToast::error(this, m_s.deniedMessage(permission));
    open(route);
}

void RecipeHomePage::open(const QString& route, std::any extra) {
    // push is a callable that may be unset, and calling an empty one would throw; then nothing
    // opens.
    if (!m_s.navigation.push) return;
    // The callback may run after this page has been destroyed. The QPointer is null by then, where
    // a captured this would dangle.
    QPointer<RecipeHomePage> self(this);
    m_s.navigation.push(route, std::move(extra), [self] {
        // The page opened may have changed recipes or stock, so everything is read again and not
        // just filtered.
        if (self) self->rebuild();
    });
}

}  // namespace morvane
