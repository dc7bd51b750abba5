/*
 * Builds the counter's catalogue side and keeps it in step with the product list, the search and
 * the shop's switches. A changed product list rebuilds the index, then the filter chips, then the
 * grid. Typing passes through a short delay into the applied query, and query, filter and switches
 * together decide which items are shown. Both faces share one search field, one index and one set
 * of actions, and the field has to be taken back before a terminal is deleted. Taps and searches
 * end in the add flow or in events to the sale engine, and code that waits checks that the page
 * still exists before using it.
 */
#include "features/billing/presentation/pages/home_page.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/sound/pos_sound_service.h"
#include "core/sync/sync_pull_phase.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/section_skeleton.h"
#include "features/billing/domain/bill_tile_size.h"
#include "features/billing/domain/counter_availability.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/counter/counter_cart_steps.h"
#include "features/billing/presentation/widgets/bill_tile_size_button.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "features/billing/presentation/widgets/counter_chip_row.h"
#include "features/billing/presentation/widgets/counter_search_field.h"
#include "features/billing/presentation/widgets/counter_top_bar.h"
#include "features/billing/presentation/widgets/counter_bill_strip.h"
#include "features/billing/presentation/widgets/catalog_selection.h"
#include "features/billing/presentation/widgets/counter_catalog_grid.h"
#include "features/billing/presentation/widgets/custom_item_sheet.h"
#include "features/billing/presentation/widgets/desktop_pos_terminal_inputs.h"
#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/domain/order_entry_parser.h"

namespace morvane {
namespace {

// m_filter holds one of these two keys or a category's name as it stands, so the keys are kept
// apart from the translated chip labels.
const QString kFavourites = QStringLiteral("fav");
const QString kAll = QStringLiteral("all");

// A counter told of no recipes sells nothing from one.
class NothingFromRecipes final : public RecipeSaleLookup {
public:
    bool sellsFromRecipe(const QString&) const override { return false; }
    bool hasSaleRecipe(const QString&, const QString&) const override { return false; }
    double postedMenuQty(const QString&, const QString&) const override { return 0; }
};

QLabel* centredText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The empty message quotes what the cashier typed. As plain text, a query with angle brackets
    // is shown as it is and not read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    setLabelColor(label, AppFixedColors::kSecondaryText);
    return label;
}

}  // namespace

// m_switches is read through m_services, which works because the header declares m_services first.
// In the body the search field comes before the narrow face that lays it out, and the face comes
// before the refresh calls that write to its widgets.
HomePage::HomePage(CounterServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_switches(m_services.switches()) {
    setObjectName(QStringLiteral("homePage"));
    m_seen = m_services.billing.state();
    // Tiles take their quantity on the bill from this index as they are made, so it has to be
    // filled before the first refreshCatalog.
    m_qtys = CartQtyIndex::fromCart(m_seen.cartItems);

    m_search = new CounterSearchField(this);
    m_search->setObjectName(QStringLiteral("home_search"));
    QAction* clear = m_search->clearAction();
    connect(clear, &QAction::triggered, m_search, &QWidget::clearFocus);
    // The clear button follows the applied query and not the raw text, so it appears once the
    // search delay has passed.
    m_query.addListener([clear, this] { clear->setVisible(!m_query.value().isEmpty()); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { onSearchTextChanged(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { onSearchEnter(); });
    m_search->installEventFilter(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // Over both faces: the cashier sees it whichever the window's width.
    if (m_services.unprintedReceipts) page->addWidget(m_services.unprintedReceipts(this));
    m_narrow = buildNarrowFace();
    page->addWidget(m_narrow);

    // The index comes first, because the chips read its categories and the catalogue reads its
    // items.
    refreshIndex();
    rebuildFilterBar();
    refreshCatalog();
    refreshTitle();
    refreshActionBar();
    refreshStrip();

    connect(&m_services.products, &ProductBloc::stateChanged, this, [this] { onProducts(); });
    connect(&m_services.billing, &BillingBloc::stateChanged, this, [this] { onSaleState(); });
    if (m_services.pullPhase)
        connect(m_services.pullPhase, &SyncPullPhase::sectionChanged, this, [this] { refreshCatalog(); });
    // The size setting is shared and outlives this page, so the listener's id is kept for the
    // destructor to remove it.
    m_tileSizeListener = BillTileSizeSettings::listenable().addListener(
        [this] { m_grid->setTileSize(BillTileSizeSettings::current()); });
    m_grid->setTileSize(BillTileSizeSettings::current());
    stopScanning();  // the scan button's idle look
    // This comes last because a desktop terminal is handed the search field, the query and the
    // index prepared above.
    placeFace();
}

// The listener and the pending search both call into this page, so they go first. The torch is
// switched off while the camera is still there to take the call.
HomePage::~HomePage() {
    BillTileSizeSettings::listenable().removeListener(m_tileSizeListener);
    m_debounce.reset();
    if (m_camera) {
        if (m_torch) m_camera->toggleTorch();
        m_camera->stop();
    }
    reclaimSearchField();
    // The terminal holds pointers to m_query, m_index and m_catalogChanges. Members are destroyed
    // before QWidget deletes its children, so leaving the terminal to Qt would let it outlive what
    // it points to.
    delete m_terminal;
}

// ---------------------------------------------------------------- faces

void HomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeFace();
}

void HomePage::placeFace() {
    // Without a terminal factory the page stays on the narrow face at any width.
    const bool desktop = PosLayout::isDesktop(this) && m_services.desktopTerminal;
    // Resizing calls this many times. m_terminal being set is the record of which face is up, so
    // work is done only when the answer changes.
    if (desktop == (m_terminal != nullptr)) return;
    if (!desktop) {
        // The field must leave the terminal before the delete, or it would be destroyed as the
        // terminal's child and m_search would dangle.
        reclaimSearchField();
        delete m_terminal;
        m_terminal = nullptr;
        m_narrow->show();
        return;
    }
    // The scan overlay sits in the narrow face, so scanning must end before that face is hidden.
    if (m_scanning) stopScanning();
    m_narrow->hide();
    const bool clothing = m_switches.clothing;
    // The terminal gets addresses inside this page, not copies, so it sees later changes and must
    // be deleted before those members go. With clothing off, onAlteration is an empty function,
    // which can be tested for, and not a lambda that does nothing.
    DesktopPosTerminalInputs inputs{
        .searchField = m_search,
        .query = &m_query,
        .catalogIndex = m_index ? &*m_index : nullptr,
        .catalogChanges = &m_catalogChanges,
        .onAddProduct = [this](const Product& product) { addFromSearch(product, true); },
        .onSearchSubmitted = [this](const QString& text) { submitSearch(text); },
        .onHold = [this] { holdBill(); },
        .onResumeHeld = [this] { resumeHeldBill(); },
        .onClear = [this] { clearCart(false); },
        .onQuickPrint = [this] { quickPrint(); },
        .onEditQty = [this](const CartItem& line) { openLineEditor(line.lineId); },
        .onEditNote = [this](const CartItem& line) { openLineEditor(line.lineId); },
        .onCustomItem = [this] { addCustomItem(QString()); },
        .onAlteration = clothing ? std::function<void()>([this] { addCustomItem(t("Alteration")); })
                                 : std::function<void()>(),
    };
    m_terminal = m_services.desktopTerminal(std::move(inputs));
    // Qt hides a widget when its parent is set, so the terminal needs the explicit show after it
    // joins the layout.
    m_terminal->setParent(this);
    layout()->addWidget(m_terminal);
    m_terminal->show();
}

void HomePage::reclaimSearchField() {
    if (!m_searchRow || m_search->parentWidget() == m_catalogBody) return;
    // Moving a widget to another parent can cost it the keyboard focus, so the focus is noted
    // first and given back, and a cashier who is typing can carry on.
    const bool focused = m_search->hasFocus();
    m_searchRow->insertWidget(0, m_search);
    m_search->show();
    if (focused) m_search->setFocus();
}

QWidget* HomePage::buildNarrowFace() {
    auto* face = new QWidget(this);
    face->setObjectName(QStringLiteral("homeNarrowFace"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    m_catalogBody = buildCatalogBody();
    column->addWidget(m_catalogBody, 1);
    // The overlay has the same stretch as the catalogue body, and a hidden widget takes no room.
    // Whichever of the two is shown alone fills the middle, with the strip and the action bar
    // below it.
    m_scanOverlay = buildScanOverlay();
    m_scanOverlay->hide();
    column->addWidget(m_scanOverlay, 1);
    m_strip = new CounterBillStrip(face);
    connect(m_strip, &CounterBillStrip::lineOpened, this, [this](const QString& id) { openLineEditor(id); });
    column->addWidget(m_strip);
    column->addWidget(buildActionBar());
    return face;
}

QWidget* HomePage::buildTopBar() {
    m_topBar = new CounterTopBar(t("New Bill"), [this] { m_services.navigation.popOrGo(QStringLiteral("/")); }, this);
    if (m_services.syncingChip) m_topBar->addButton(m_services.syncingChip(m_topBar));
    m_topBar->addButton(new BillTileSizeButton(QColor(Qt::white)));
    m_torchButton = new QToolButton;
    m_torchButton->setObjectName(QStringLiteral("homeTorch"));
    m_torchButton->setToolTip(t(QStringLiteral("Torch")));
    m_torchButton->setIconSize({22, 22});
    m_torchButton->hide();
    connect(m_torchButton, &QToolButton::clicked, this, [this] { toggleTorch(); });
    m_topBar->addButton(m_torchButton);
    m_scanButton = new QToolButton;
    m_scanButton->setObjectName(QStringLiteral("homeScan"));
    m_scanButton->setIconSize({22, 22});
    connect(m_scanButton, &QToolButton::clicked, this, [this] { m_scanning ? stopScanning() : startScanning(); });
    m_topBar->addButton(m_scanButton);
    return m_topBar;
}

QWidget* HomePage::buildCatalogBody() {
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("homeCatalogBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* searchBox = new QWidget(body);
    m_searchRow = new QVBoxLayout(searchBox);
    m_searchRow->setContentsMargins(12, 10, 12, 4);
    m_search->setMinimumHeight(44);
    m_searchRow->addWidget(m_search);
    column->addWidget(searchBox);

    m_addRow = new QWidget(body);
    auto* addRow = new QHBoxLayout(m_addRow);
    addRow->setContentsMargins(16, 2, 8, 2);
    auto* caption = new QLabel(t("Add items"), m_addRow);
    QFont captionFont = caption->font();
    captionFont.setBold(true);
    caption->setFont(captionFont);
    setLabelColor(caption, AppFixedColors::kSecondaryText);
    addRow->addWidget(caption);
    addRow->addStretch();
    const QColor accentText = AppPalette::text().primary;
    const auto textButton = [this, accentText](const QString& label, AppIconKind icon, const char* name) {
        auto* button = new QToolButton(m_addRow);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(label);
        button->setIcon(appIcon(icon, accentText, 18));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: 600; }").arg(accentText.name()));
        return button;
    };
    m_alteration = textButton(t("Alteration"), AppIconKind::edit, "homeAlteration");
    // This uses the same sheet as the custom item, but passes the translated word as the name
    // where the custom item button passes an empty one.
    connect(m_alteration, &QToolButton::clicked, this, [this] { addCustomItem(t("Alteration")); });
    m_alteration->setVisible(m_switches.clothing);
    addRow->addWidget(m_alteration);
    QToolButton* custom = textButton(t("Custom item"), AppIconKind::addCircle, "homeCustomItem");
    connect(custom, &QToolButton::clicked, this, [this] { addCustomItem(QString()); });
    addRow->addWidget(custom);
    column->addWidget(m_addRow);

    m_filterBar = new CounterChipRow(42, body);
    m_filterBar->setObjectName(QStringLiteral("homeFilterBar"));
    column->addWidget(m_filterBar);
    m_divider = new QFrame(body);
    m_divider->setFixedHeight(1);
    m_divider->setStyleSheet(QStringLiteral("background: #E5E7EB;"));
    column->addWidget(m_divider);

    if (m_services.menuPhotoHint) {
        // The banner hides itself once closed; its holder hides it while a bill is under way.
        m_hintBanner = new QWidget(body);
        auto* holder = new QVBoxLayout(m_hintBanner);
        holder->setContentsMargins(12, 6, 12, 2);
        holder->addWidget(m_services.menuPhotoHint(true, m_hintBanner));
        column->addWidget(m_hintBanner);
    }
    // The stack has four pages: the grid, a message for an empty selection, a loading skeleton,
    // and a panel for a shop with no items. refreshCatalog picks the one to show.
    m_area = new QStackedWidget(body);
    m_grid = new CounterCatalogGrid(
        [this](const Product& product, double width, QWidget* parent) { return makeTile(product, width, parent); },
        m_area);
    m_area->addWidget(m_grid);
    m_emptyPanel = new QWidget(m_area);
    auto* empty = new QVBoxLayout(m_emptyPanel);
    empty->addStretch();
    auto* gridIcon = new QLabel(m_emptyPanel);
    gridIcon->setPixmap(appIcon(AppIconKind::tilesMedium, AppFixedColors::color(AppFixedColors::kHint), 56).pixmap(56, 56));
    gridIcon->setAlignment(Qt::AlignCenter);
    empty->addWidget(gridIcon);
    m_emptyMessage = centredText(QString(), m_emptyPanel);
    m_emptyMessage->setObjectName(QStringLiteral("homeEmptyMessage"));
    empty->addWidget(m_emptyMessage);
    empty->addStretch();
    m_area->addWidget(m_emptyPanel);
    m_skeleton = new SectionSkeletonGrid(m_area);
    m_area->addWidget(m_skeleton);
    m_noItems = new QWidget(m_area);
    auto* noItems = new QVBoxLayout(m_noItems);
    noItems->setContentsMargins(24, 24, 24, 24);
    noItems->addStretch();
    if (m_services.menuPhotoHint) noItems->addWidget(m_services.menuPhotoHint(false, m_noItems));
    noItems->addWidget(centredText(t("No saved items yet. Add a name and price for this bill only."), m_noItems));
    auto* addCustom = new QPushButton(t("Add custom item"), m_noItems);
    addCustom->setObjectName(QStringLiteral("homeAddCustomItem"));
    addCustom->setProperty("buttonStyle", QStringLiteral("outlined"));
    connect(addCustom, &QPushButton::clicked, this, [this] { addCustomItem(QString()); });
    noItems->addWidget(addCustom, 0, Qt::AlignHCenter);
    noItems->addStretch();
    m_area->addWidget(m_noItems);
    column->addWidget(m_area, 1);
    return body;
}

// ---------------------------------------------------------------- catalogue

void HomePage::onProducts() {
    const std::vector<Product>& products = m_services.products.state().products;
    // A state change that brings the same products, such as a new loading status, keeps the index
    // and the chips and only redraws the catalogue.
    if (m_indexBuilt && products == m_indexed) {
        refreshCatalog();  // the loading state may have ended
        return;
    }
    refreshIndex();
    rebuildFilterBar();
    refreshCatalog();
}

void HomePage::refreshIndex() {
    const std::vector<Product>& products = m_services.products.state().products;
    // The flag is needed because an empty product list equals the initial empty m_indexed. Without
    // it, a shop with no products would never get an index.
    if (m_indexBuilt && products == m_indexed) return;
    // The whole list is kept for the comparison although only active products are indexed.
    // Compared with the active ones alone, a list with one inactive product would look changed
    // every time.
    m_indexed = products;
    m_indexBuilt = true;
    QList<Product> active;
    for (const Product& product : products)
        if (product.isActive) active.append(product);
    m_switches = m_services.switches();
    // An existing index is rebuilt in place, so the address that the desktop terminal holds stays
    // valid.
    if (m_index)
        m_index->rebuild(std::move(active), m_switches.stock.tracksStock);
    else
        m_index.emplace(std::move(active), m_switches.stock.tracksStock);
    // The number itself means nothing. Raising it tells listeners that the index has changed, and
    // it is done after the rebuild so that they read the new contents.
    m_catalogChanges.setValue(m_catalogChanges.value() + 1);
}

void HomePage::rebuildFilterBar() {
    m_filterBar->clear();
    // The list is emptied together with the bar, so refreshFilterChips does not reach for chips of
    // an earlier build.
    m_chips.clear();
    // Favourites and All only select themselves, while a category chip also switches off. With the
    // filter on Drinks, pressing Drinks goes back to favourites; with the filter on All, it
    // selects Drinks.
    const auto addChip = [this](const QString& label, const QString& key, const QString& name) {
        auto* chip = new AppSelectChip(label, false, [this, key] {
            if (key == kFavourites || key == kAll)
                setFilter(key);
            else
                setFilter(m_filter == key ? kFavourites : key);
        });
        chip->setObjectName(name);
        // The key is stored on the chip because its label may be translated, and
        // refreshFilterChips has to compare it with m_filter.
        chip->setProperty("filterKey", key);
        m_filterBar->addChip(chip);
        m_chips.append(chip);
    };
    addChip(t("Favourites"), kFavourites, QStringLiteral("billing_filter_fav"));
    addChip(t("All"), kAll, QStringLiteral("billing_filter_all"));
    if (m_index)
        for (const QString& category : m_index->categories())
            addChip(category, category, QStringLiteral("billing_filter_category_") + category);
    m_filterBar->finish();
    refreshFilterChips();
}

void HomePage::refreshFilterChips() {
    for (AppSelectChip* chip : std::as_const(m_chips)) chip->setSelected(chip->property("filterKey").toString() == m_filter);
}

void HomePage::setFilter(const QString& filter) {
    if (filter == m_filter) return;
    m_filter = filter;
    refreshFilterChips();
    refreshCatalog();
}

void HomePage::onSearchTextChanged() {
    // Each keystroke replaces the pending timer. Keys at 0, 100 and 200 ms lead to one search at
    // 380 ms, not three.
    m_debounce = m_services.timers.startOneShot(kSearchDebounceMs, [this] { applySearch(); });
}

void HomePage::applySearch() {
    const QString applied = m_search->text().trimmed().toLower();
    // Changes of case or outer spaces give the same query: going from "Tea" to "tea " stops here
    // and leaves the grid alone.
    if (applied == m_query.value()) return;
    m_query.setValue(applied);
    refreshCatalog();
}

// A query outranks the filter, so a search covers the whole index whichever chip was last
// selected. The result is what the grid shows, in the same order.
QList<Product> HomePage::shownItems() const {
    if (!m_index) return {};
    QList<Product> items;
    if (!m_query.value().isEmpty()) {
        items = m_index->search(m_query.value(), kSearchLimit);
    } else if (m_filter == kFavourites) {
        items = m_index->favourites();
    } else if (m_filter == kAll) {
        // Favourites lead the full list and are skipped in the second pass, so none appears twice.
        items = m_index->favourites();
        for (const Product& product : m_index->all())
            if (!product.isFavourite) items.append(product);
    } else {
        items = m_index->byCategory(m_filter);
    }
    // Both switches are needed: where stock is not tracked, a count of 0 says nothing and must not
    // hide an item.
    if (m_switches.stock.tracksStock && m_switches.hideOutOfStock) {
        const RecipeSaleLookup* recipes = m_switches.stock.recipes;
        // Zero and negative stock both count as out. An item with stock 0 is removed unless it
        // sells from a recipe, since its own count does not limit it then.
        items.removeIf([recipes](const Product& p) { return !(p.stock > 0) && !sellsFromRecipe(recipes, p.id); });
    }
    return items;
}

void HomePage::refreshCatalog() {
    // The switches are read again before anything else, because both shownItems and makeTile work
    // from this copy.
    m_switches = m_services.switches();
    const bool searching = !m_query.value().isEmpty();
    m_addRow->setVisible(!searching);
    m_alteration->setVisible(m_switches.clothing);
    m_filterBar->setVisible(!searching);
    m_divider->setVisible(!searching);
    refreshHintBanner();
    const QList<Product> items = shownItems();
    // The grid is given the list even when it is empty, so it does not keep tiles from the
    // previous selection behind another page.
    m_grid->setProducts(items);
    if (!items.isEmpty()) {
        m_area->setCurrentWidget(m_grid);
        return;
    }
    // Here the shop has active items but the present choice shows none, so a message explains why.
    // The search is tested first because it outranks the filter.
    if (m_index && !m_index->all().isEmpty()) {
        QString message;
        if (searching)
            message = QStringLiteral("No products match \"%1\"").arg(m_query.value());
        else if (m_filter == kFavourites)
            message = t("Pick a category to see items.");
        else if (m_filter == kAll)
            message = t("No items match your search.");
        else
            message = t("No items in this category.");
        m_emptyMessage->setText(message);
        m_area->setCurrentWidget(m_emptyPanel);
        return;
    }
    // Products can still be on their way from the product list's own loading or from a sync that
    // is pulling items. Either one shows the skeleton, so the cashier is not told that there are
    // no saved items too early.
    const bool loading = m_services.products.state().status == ProductStatus::loading ||
                         (m_services.pullPhase && m_services.pullPhase->section() == SyncPullSection::items);
    m_area->setCurrentWidget(loading ? m_skeleton : m_noItems);
}

void HomePage::refreshHintBanner() {
    // The banner needs an empty bill and at least one active item. With no active items it stays
    // hidden, and the no-items panel carries its own hint.
    if (m_hintBanner)
        m_hintBanner->setVisible(m_services.billing.state().cartItems.isEmpty() && m_index && !m_index->all().isEmpty());
}

// Quantity and stock rules are fixed when the tile is made. The callbacks hold their own copy of
// the product, so they do not depend on the list it came from.
QWidget* HomePage::makeTile(const Product& product, double tileWidth, QWidget* parent) {
    auto* tile = new PosProductTile(
        {.product = product,
         .pictureExtent = tileWidth,
         .qtyOnBill = m_qtys.qtyOf(product.id),
         .rules = m_switches.stock,
         .onAdd = [this, product] { addFromTile(product); },
         .onDecrement = [this, product](double) { removeOneFromTile(product); }},
        parent);
    tile->setObjectName(QStringLiteral("e2e_product_") + product.id);
    return tile;
}

// The product is taken by value because this coroutine can still be waiting after the tile that
// started it has been replaced.
QCoro::Task<> HomePage::addFromTile(Product product) {
    // The rules are read at the moment of the tap, not from m_switches, which may date from the
    // last refresh. A refused item stops here, before the sound and the add flow.
    const CounterStockRules rules = m_services.switches().stock;
    if (isOutOfStockOnCounter(product, rules.tracksStock, rules.allowOversell, rules.recipes)) {
        showStockSnackBar(this, t(QStringLiteral("{name} is out of stock"), {{QStringLiteral("name"), product.name}}),
                          true);
        co_return;
    }
    PosSoundService::instance().playItemClick();
    // The page can be closed while the add flow waits. The pointer then turns null, and the check
    // after the wait keeps revealNewestLine from running on a deleted page.
    const QPointer<HomePage> self(this);
    const PosCartAddOptions options{.chooseSize = true};
    const bool added = co_await m_services.addFlow.addProductToPosCart(this, product, options);
    if (added && self) revealNewestLine();
}

void HomePage::removeOneFromTile(const Product& product) {
    PosSoundService::instance().playItemRemove();
    takeOneOff(m_services.billing, product);
}

QCoro::Task<> HomePage::addCustomItem(QString name) {
    const QPointer<HomePage> self(this);
    const std::optional<CustomItemDraft> draft = co_await showCustomItemSheet(this, name);
    // Closing the sheet without a draft adds nothing, and a page that has gone is left untouched.
    if (!draft || !self) co_return;
    // The item exists for this bill only, so it goes straight to the sale engine with the drafted
    // quantity and not through the add flow.
    m_services.billing.add(AddProductToCartEvent{.product = customBillProduct(*draft), .quantity = draft->quantity});
    AppToast::success(this, t("Added to this bill"));
}

// ---------------------------------------------------------------- desktop actions

QCoro::Task<> HomePage::addFromSearch(Product product, bool chooseSize) {
    PosSoundService::instance().playItemClick();
    const QPointer<HomePage> self(this);
    // Picking a product in the terminal asks for the size choice, while submitSearch passes false.
    const PosCartAddOptions options{.chooseSize = chooseSize};
    const bool added = co_await m_services.addFlow.addProductToPosCart(this, product, options);
    if (!added || !self) co_return;
    // Focus returns to the search field only after a real add, ready for the next code. A
    // cancelled add leaves both focus and screen as they are.
    m_search->setFocus();
    AppToast::success(this, t(QStringLiteral("{name} added to cart"), {{QStringLiteral("name"), product.name}}),
                      t(QStringLiteral("Added")), 1600);
}

// Tries an exact code first, then a single name match, and sends text that matches nothing to the
// sale engine as a scan. It works from the text passed in and not from m_query, because Enter can
// come before the search delay has run out.
QCoro::Task<> HomePage::submitSearch(QString text) {
    const OrderEntry entry = OrderEntryParser::parse(text);
    // Codes are looked up in the current products. When nothing has changed, this returns after
    // the comparison.
    refreshIndex();
    std::optional<Product> found = m_index ? m_index->resolveExactCode(entry.text) : std::nullopt;
    QList<Product> matches;
    // Names are searched only when no code matched, so an exact code wins even if its text also
    // appears in several names.
    if (!found && !entry.text.isEmpty()) {
        matches = searchMatches(entry.text);
        // A name typed until one tile is left means that tile, as a code does.
        if (matches.size() == 1) found = matches.front();
    }
    const QPointer<HomePage> self(this);
    if (found) {
        // A quantity of 3 runs the add three times, each one finished before the next starts. The
        // page is checked after each wait, because it may close partway through.
        for (int i = 0; i < entry.quantity; ++i) {
            const Product product = *found;
            co_await addFromSearch(product, false);
            if (!self) co_return;
        }
    } else if (entry.text.isEmpty()) {
        // Empty text ends here, so no scan with an empty code reaches the sale engine.
        co_return;
    } else if (matches.size() > 1) {
        // The tiles stay for the cashier to pick from; nothing is taken for them.
        AppToast::info(this, t("{count} items match. Tap one to add it.",
                               {{QStringLiteral("count"), QString::number(matches.size())}}));
        co_return;
    } else {
        m_services.billing.add(ScanBarcodeEvent{entry.text});
    }
    // Only an add attempt or a scan gets this far; several matches return earlier and keep the
    // typed text. Clearing the field counts as a text change, so the applied query empties after
    // the usual delay.
    m_search->clear();
    m_search->setFocus();
}

// Makes its choice through CatalogSelection, as the terminal's search does, so that submitSearch
// counts the tiles the cashier sees.
QList<Product> HomePage::searchMatches(const QString& text) const {
    const CounterStockRules& stock = m_switches.stock;
    const RecipeSaleLookup* recipes = stock.recipes;
    // The text is trimmed and lower-cased here because submitSearch passes it on as typed, unlike
    // the applied query.
    const TerminalCatalogChoice choice{.query = text.trimmed().toLower(),
                                       .inStockOnly = stock.tracksStock && m_switches.hideOutOfStock};
    // The selection takes a reference, but the rules may hold no recipe lookup. This stand-by
    // object answers no to every recipe question, and being static it stays valid after the call.
    static const NothingFromRecipes none;
    return CatalogSelection::products(choice, m_index ? &*m_index : nullptr, m_services.products.state().products,
                                      recipes ? *recipes : none);
}

}  // namespace morvane
