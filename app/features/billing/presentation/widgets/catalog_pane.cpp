/*
 * Builds the catalogue side of the terminal (a category column, a divider and a stack of three
 * pages) and keeps it in step with the product bloc, the billing bloc and two optional notifiers.
 * The filter state lives in m_choice; a change to it or to the products ends in refresh(), which
 * asks CatalogSelection what to show and picks the page. Where the categories or the selection may
 * have changed, rebuildCategories() runs first. Cart changes take a path of their own through
 * followCart(), which hands the grid new quantities without selecting the products again.
 */
#include "features/billing/presentation/widgets/catalog_pane.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/widgets/primary_button.h"
#include "features/billing/domain/counter_availability.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/catalog_grid.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/domain/menu_catalog_index.h"

namespace morvane {
namespace {

// These indexes must follow the order of the addWidget() calls on m_pages in the constructor.
constexpr int kGridPage = 0;
constexpr int kEmptyCataloguePage = 1;
constexpr int kNoMatchPage = 2;

// One line of the category list; the selected one has a dark bar on its left on a blue-grey
// ground, in extra-bold text.
class CategoryEntry final : public QAbstractButton {
public:
    // The selection is fixed when the entry is built; rebuildCategories() makes new entries to
    // move the highlight instead of changing old ones.
    CategoryEntry(const QString& label, bool selected, QWidget* parent) : QAbstractButton(parent) {
        setText(label);
        setToolTip(label);
        setProperty("selected", selected);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(40);
    }
    QSize sizeHint() const override { return {CatalogPane::kCategoryWidth, 40}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool selected = property("selected").toBool();
        QPainter painter(this);
        if (selected) {
            painter.fillRect(rect(), QColor(0xE2, 0xE8, 0xF0));
            painter.fillRect(QRect(0, 0, 3, height()), QColor(0x0F, 0x17, 0x2A));
        }
        QFont label = font();
        label.setPixelSize(14);
        label.setWeight(selected ? QFont::ExtraBold : QFont::Medium);
        // The font goes to the painter before the label is measured, because the cut below uses
        // the painter's metrics and extra-bold text runs wider. An entry 176 wide leaves 176 - 14
        // - 8 = 154 pixels for the label; the tooltip keeps the full text.
        painter.setFont(label);
        painter.setPen(AppFixedColors::color(AppFixedColors::kText));
        const QRect box = rect().adjusted(14, 0, -8, 0);
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
    }
};

// Only the thickness is fixed; the layout stretches the line along its other side.
QFrame* divider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
    if (orientation == Qt::Vertical) {
        line->setFixedWidth(1);
    } else {
        line->setFixedHeight(1);
    }
    return line;
}

QLabel* greyText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 14px;"));
    return label;
}

}  // namespace

// `setup` has been moved from once the body starts, so everything below reads m_setup, the lambdas
// included, since they run long after the constructor.
CatalogPane::CatalogPane(CatalogPaneSetup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("terminalCatalogPane"));
    m_choice.inStockOnly = m_setup.inStockOnly;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* categoryScroll = new QScrollArea(this);
    categoryScroll->setObjectName(QStringLiteral("terminalCategories"));
    categoryScroll->setFixedWidth(kCategoryWidth);
    categoryScroll->setFrameShape(QFrame::NoFrame);
    // The body takes the width of the scroll area, so with the horizontal bar off a long name is
    // cut with an ellipsis and does not scroll sideways.
    categoryScroll->setWidgetResizable(true);
    categoryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* categoryBody = new QWidget(categoryScroll);
    m_categoryList = new QVBoxLayout(categoryBody);
    m_categoryList->setContentsMargins(0, 8, 0, 8);
    m_categoryList->setSpacing(0);
    categoryScroll->setWidget(categoryBody);
    m_categories = categoryScroll;
    row->addWidget(m_categories);
    m_categoryDivider = divider(Qt::Vertical, this);
    row->addWidget(m_categoryDivider);

    m_pages = new QStackedWidget(this);
    m_grid = new CatalogGrid(m_pages);
    m_pages->addWidget(m_grid);

    auto* emptyScroll = new QScrollArea(m_pages);
    emptyScroll->setFrameShape(QFrame::NoFrame);
    emptyScroll->setWidgetResizable(true);
    auto* empty = new QWidget(emptyScroll);
    empty->setObjectName(QStringLiteral("terminalEmptyCatalogue"));
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(32, 48, 32, 32);
    emptyColumn->setSpacing(16);
    // The hint can be missing in two ways, as an empty function or as a null card. It is asked for
    // once, here, so a card that becomes due later does not appear in this pane.
    if (m_setup.menuSnapHint) {
        if (QWidget* card = m_setup.menuSnapHint(/*banner=*/false)) emptyColumn->addWidget(card);
    }
    emptyColumn->addWidget(greyText(t(QStringLiteral("No saved items yet. Add a name and price for this bill only.")), empty));
    auto* addCustom = new PrimaryButton(t(QStringLiteral("Add custom item")), [this] {
        // The handler is looked up at the click, through the terminal's inputs, so the one in
        // place at that moment is called.
        if (m_setup.inputs.onCustomItem) m_setup.inputs.onCustomItem();
    }, empty);
    addCustom->setObjectName(QStringLiteral("terminalAddCustomItem"));
    addCustom->setIcon(AppIconKind::addCircle);
    addCustom->setMaximumWidth(320);
    emptyColumn->addWidget(addCustom, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    emptyScroll->setWidget(empty);
    m_pages->addWidget(emptyScroll);

    QLabel* noMatch = greyText(t(QStringLiteral("No items match. Scan a barcode or add products in Items.")), m_pages);
    noMatch->setObjectName(QStringLiteral("terminalNoMatch"));
    m_pages->addWidget(noMatch);
    row->addWidget(m_pages, 1);

    // The pane does not touch the cart itself. The new quantity comes back through the billing
    // bloc's stateChanged and followCart().
    connect(m_grid, &CatalogGrid::productTapped, this, [this](const Product& product) {
        if (m_setup.inputs.onAddProduct) m_setup.inputs.onAddProduct(product);
    });
    connect(&m_setup.products, &ProductBloc::stateChanged, this, [this] {
        rebuildCategories();
        refresh();
    });
    connect(&m_setup.billing, &BillingBloc::stateChanged, this, &CatalogPane::followCart);
    // Qt drops the connections above when the pane goes, but these listeners capture `this`
    // outside the signal system. Their ids are kept so that the destructor can take them off.
    if (m_setup.inputs.query)
        m_queryListener = m_setup.inputs.query->addListener([this] { refresh(); });
    if (m_setup.inputs.catalogChanges)
        m_catalogListener = m_setup.inputs.catalogChanges->addListener([this] {
            rebuildCategories();
            refresh();
        });
    // No signal has come yet, so the first showing is filled by hand. m_shownCart must hold the
    // cart the grid was given, since followCart() compares against it.
    m_shownCart = m_setup.billing.state().cartItems;
    m_grid->setCartQtys(CartQtyIndex::fromCart(m_shownCart));
    rebuildCategories();
    refresh();
}

// The notifiers are reached through the inputs again, so they must still be alive and be the ones
// the constructor listened to.
CatalogPane::~CatalogPane() {
    if (m_setup.inputs.query) m_setup.inputs.query->removeListener(m_queryListener);
    if (m_setup.inputs.catalogChanges) m_setup.inputs.catalogChanges->removeListener(m_catalogListener);
}

void CatalogPane::refresh() {
    m_choice.query = m_setup.inputs.query ? m_setup.inputs.query->value() : QString();
    const bool searching = !m_choice.query.isEmpty();
    // A search ignores the category, so the list is hidden meanwhile. The chosen category stays in
    // m_choice and is back when the query is cleared; the in-stock filter goes on applying to the
    // answers.
    m_categories->setVisible(!searching);
    m_categoryDivider->setVisible(!searching);

    const std::vector<Product>& stored = m_setup.products.state().products;
    const QList<Product> shown =
        CatalogSelection::products(m_choice, m_setup.inputs.catalogIndex, stored, m_setup.recipes);
    if (!shown.isEmpty()) {
        // Read once per refresh: every tile of this showing follows the same switches.
        const bool tracks = m_setup.tracksStock && m_setup.tracksStock();
        // The two missing switches default differently: without tracksStock stock is not tracked,
        // without allowOversell overselling is allowed.
        const bool oversell = !m_setup.allowOversell || m_setup.allowOversell();
        // The grid keeps the lambdas after this method returns. Capturing this reference binds
        // them to the lookup itself, not to the local name, so the lookup has to outlive the
        // grid's use of them.
        const RecipeSaleLookup& recipes = m_setup.recipes;
        m_grid->setItems(
            shown,
            [tracks, oversell, &recipes](const Product& product) {
                return !isOutOfStockOnCounter(product, tracks, oversell, &recipes);
            },
            [&recipes](const Product& product) { return sellsFromRecipe(&recipes, product.id); });
        m_pages->setCurrentIndex(kGridPage);
        return;
    }
    // The hidden grid is emptied as well, so that items() does not go on reporting the previous
    // showing.
    m_grid->setItems({}, {});
    // The whole catalogue decides the page, not the filters: with no products the custom item is
    // offered, while fifty products that the in-stock filter all removes give the no-match text.
    m_pages->setCurrentIndex(CatalogSelection::catalogueEmpty(m_setup.inputs.catalogIndex, stored) ? kEmptyCataloguePage
                                                                                                  : kNoMatchPage);
}

// Entries are appended, so the order of the calls is the order on screen; `key` becomes the object
// name.
QAbstractButton* CatalogPane::categoryEntry(const QString& label, const QString& key, bool selected) {
    auto* entry = new CategoryEntry(label, selected, m_categoryList->parentWidget());
    entry->setObjectName(key);
    m_categoryList->addWidget(entry);
    return entry;
}

void CatalogPane::rebuildCategories() {
    // A click on an entry leads here through choose() or the in-stock switch, so the sender has to
    // survive until its signal has returned; hence a clear that is put off.
    clearLayoutLater(m_categoryList);
    const auto chooser = [this](QAbstractButton* entry, const QString& category) {
        // The category is captured by value, as the names in the loop below are references that do
        // not last until the click.
        connect(entry, &QAbstractButton::clicked, this, [this, category] { choose(category); });
    };
    chooser(categoryEntry(t(QStringLiteral("All")), QStringLiteral("terminalCategoryAll"), m_choice.category == kCatalogAll),
            kCatalogAll);
    chooser(categoryEntry(t(QStringLiteral("Favourites")), QStringLiteral("terminalCategoryFav"),
                          m_choice.category == kCatalogFavourites),
            kCatalogFavourites);
    // Without an index only the two fixed entries are listed, even if the stored products carry
    // categories.
    if (const MenuCatalogIndex* index = m_setup.inputs.catalogIndex) {
        for (const QString& name : index->categories())
            chooser(categoryEntry(name, QStringLiteral("terminalCategory:") + name, m_choice.category == name), name);
    }
    m_categoryList->addWidget(divider(Qt::Horizontal, m_categoryList->parentWidget()));
    QAbstractButton* inStock =
        categoryEntry(t(QStringLiteral("In stock")), QStringLiteral("terminalInStock"), m_choice.inStockOnly);
    // The switch is independent of the category: it flips its own flag and narrows whichever
    // category is chosen.
    connect(inStock, &QAbstractButton::clicked, this, [this] {
        m_choice.inStockOnly = !m_choice.inStockOnly;
        rebuildCategories();
        refresh();
    });
    m_categoryList->addStretch(1);
}

void CatalogPane::choose(const QString& category) {
    if (category == m_choice.category) return;
    // Set before the rebuild, which reads m_choice to decide which entry is marked.
    m_choice.category = category;
    rebuildCategories();
    refresh();
}

void CatalogPane::followCart() {
    const QList<CartItem>& cart = m_setup.billing.state().cartItems;
    // The bloc signals other changes of state too, so the grid is left alone unless the quantities
    // differ from those it shows.
    if (CartQtyIndex::sameQtys(m_shownCart, cart)) return;
    m_shownCart = cart;
    m_grid->setCartQtys(CartQtyIndex::fromCart(cart));
}

}  // namespace morvane
