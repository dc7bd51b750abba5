/*
 * Shows the product catalogue as searchable, filterable cards and sends the user's actions on to
 * navigation or to the product bloc. Data flows one way: the bloc's state reaches onState,
 * refreshList rebuilds the search index, the chips and the model from it, and showBody picks which
 * of four stacked pages is visible. Typing and chips change m_filter, and the index turns that
 * into the rows the model shows. Edits and deletions are sent as events and come back as a new
 * state, so the page does not alter the model itself. Card sizes follow the list viewport's width,
 * and one delayed background job prepares thumbnails.
 */
#include "features/product/presentation/pages/product_list_page.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/sync/sync_pull_phase.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/worker_thread.h"
#include "core/widgets/action_sheet.h"
#include "core/widgets/add_items_with_ai_button.h"
#include "core/widgets/ai_one_snap_hint.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/confirm_action.h"
#include "core/widgets/section_skeleton.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/product/presentation/widgets/list_thumbnail_cache.h"
#include "features/product/presentation/widgets/product_card_delegate.h"
#include "features/product/presentation/widgets/product_list_model.h"

namespace morvane {

namespace {

// The values are indexes into m_body, so their order must match the order in which the constructor
// adds the pages: skeleton 0, starter 1, no match 2, list 3. Adding or moving a page means
// changing both places.
enum BodyPage { kSkeleton, kStarter, kNoMatch, kList };

constexpr int kContentWidth = 1200;
constexpr int kThumbDevicePx = 192;  // a 96 px card photo on a screen scaled twice

QWidget* centredMessage(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// The button shows an icon and no text, so the tooltip doubles as the name that screen readers
// announce.
QToolButton* barButton(AppIconKind icon, const QString& tooltip, const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setIcon(appIcon(icon, AppPalette::primary(), 24));
    return button;
}

// Returns null when the id is not listed. The pointer goes into the caller's vector, so copy the
// product before anything can change that vector.
const Product* listedById(const std::vector<Product>& products, const QString& id) {
    const auto found = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.id == id; });
    return found == products.end() ? nullptr : &*found;
}

}  // namespace

ProductListPage::ProductListPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("product_list"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Items")), [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    // canPop may be unset, and calling an empty std::function throws, so it is tested before it is
    // called. Without it the page counts as having nothing to go back to.
    bar->backButton()->setVisible(m_setup.navigation.canPop && m_setup.navigation.canPop());
    QToolButton* groups = barButton(AppIconKind::groups, t(QStringLiteral("Groups")), "product_groups");
    auto* menu = new QMenu(groups);
    menu->setObjectName(QStringLiteral("product_groups_menu"));
    for (const auto& [label, location] : {std::pair{"Variant groups", "/products/variant-groups"},
                                          std::pair{"Add-on groups", "/products/addon-groups"},
                                          std::pair{"Category", "/products/item-groups"}}) {
        QAction* entry = menu->addAction(t(QString::fromLatin1(label)));
        // The path is copied into the handler as a QString, since the loop's variables are gone by
        // the time an entry is chosen.
        connect(entry, &QAction::triggered, this, [this, target = QString::fromLatin1(location)] {
            if (m_setup.navigation.push) m_setup.navigation.push(target, {}, {});
        });
    }
    groups->setMenu(menu);
    groups->setPopupMode(QToolButton::InstantPopup);
    groups->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    bar->addTrailing(groups);
    QToolButton* lowStock = barButton(AppIconKind::warningTriangle, t(QStringLiteral("Low stock")), "product_low_stock");
    connect(lowStock, &QToolButton::clicked, this, [this] {
        if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/products/low-stock"), {}, {});
    });
    bar->addTrailing(lowStock);
    outer->addWidget(bar);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 4, 16, 0);
    column->setSpacing(10);
    auto* searchRow = new QHBoxLayout;
    buildBar(searchRow);
    column->addLayout(searchRow);

    auto* addRow = new QHBoxLayout;
    auto* addItem = new QPushButton(appIcon(AppIconKind::addCircle, Qt::white, 20), t(QStringLiteral("Add Item")), content);
    addItem->setObjectName(QStringLiteral("product_add"));
    addRow->addWidget(addItem, 1);
    auto* addWithAi = new AddItemsWithAIButton([this] {
        if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/products/menu-scan"), {}, {});
    });
    addWithAi->setObjectName(QStringLiteral("product_add_ai"));
    addRow->addWidget(addWithAi, 1);
    column->addLayout(addRow);
    connect(addItem, &QPushButton::clicked, this, [this] {
        if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/products/add"), {}, {});
    });

    const auto openMenuScan = [this] {
        if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/products/menu-scan"), {}, {});
    };
    // The banner hides itself for good once closed; its holder shows it only over a list.
    m_banner = new QWidget(content);
    auto* bannerColumn = new QVBoxLayout(m_banner);
    bannerColumn->setContentsMargins(0, 0, 0, 0);
    bannerColumn->addWidget(new AiOneSnapHint({m_setup.settings, openMenuScan}, true, m_banner));
    column->addWidget(m_banner);

    m_chips = new QWidget;
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(8);
    auto* chipScroll = new QScrollArea(content);
    chipScroll->setObjectName(QStringLiteral("product_chips"));
    chipScroll->setWidget(m_chips);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(44);
    column->addWidget(chipScroll);

    m_body = new QStackedWidget(content);
    // AppRefresh wraps a scroll area. The card list already is one, while the skeleton, the
    // starter hint and the message are first put into one by pullableFill, so pulling to refresh
    // works on all four pages.
    const auto pullable = [this](QAbstractScrollArea* scroll) { return new AppRefresh(scroll, m_setup.refresh); };
    m_body->addWidget(pullable(pullableFill(new SectionSkeletonList)));
    m_body->addWidget(pullable(pullableFill(new AiOneSnapHint({m_setup.settings, openMenuScan}, false))));
    m_body->addWidget(pullable(pullableFill(
        centredMessage(t(QStringLiteral("No products match your search.")), "product_no_match"))));
    m_model = new ProductListModel(this);
    m_thumbnails = new ListThumbnailCache(kThumbDevicePx, this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("product_cards"));
    m_list->setAccessibleName(t(QStringLiteral("Products")));
    m_list->setModel(m_model);
    // The delegate is given references to the model and the thumbnail cache, so both have to exist
    // before it is made.
    m_delegate = new ProductCardDelegate(*m_model, *m_thumbnails, m_list);
    m_list->setItemDelegate(m_delegate);
    // Lets the view measure one item and reuse the result. This holds because layoutCards gives
    // the delegate a single size for all cards; cards of differing heights would need it off.
    m_list->setUniformItemSizes(true);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListView#product_cards { background: transparent; }"));
    m_body->addWidget(pullable(m_list));
    column->addWidget(m_body, 1);
    outer->addWidget(centredColumn(content, kContentWidth), 1);
    // Installed once m_list and m_delegate are set, because a resize event leads through
    // eventFilter into layoutCards, which uses both.
    m_list->viewport()->installEventFilter(this);

    connect(m_delegate, &ProductCardDelegate::cardClicked, this, &ProductListPage::openCard);
    connect(m_delegate, &ProductCardDelegate::favouriteClicked, this, &ProductListPage::toggleFavourite);
    connect(m_delegate, &ProductCardDelegate::menuRequested, this, &ProductListPage::openActions);
    // A finished thumbnail repaints the viewport without touching the model, so the rows and the
    // scroll position stay as they are. qOverload picks the update() that takes no arguments.
    connect(m_thumbnails, &ListThumbnailCache::ready, m_list->viewport(), qOverload<>(&QWidget::update));
    connect(&m_setup.products, &ProductBloc::stateChanged, this, &ProductListPage::onState);
    // A sync changes whether an empty catalogue shows the skeleton or the starter page, so a new
    // section only needs showBody and not a refresh of the list.
    if (m_setup.pullPhase) connect(m_setup.pullPhase, &SyncPullPhase::sectionChanged, this, &ProductListPage::showBody);

    // The page shows the state it finds; only later changes start the back-fill and the toasts.
    m_lastMessage = m_setup.products.state().message;
    refreshList();
    layoutCards();
}

ProductListPage::~ProductListPage() = default;

void ProductListPage::buildBar(QHBoxLayout* row) {
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("product_search"));
    m_search->setPlaceholderText(t(QStringLiteral("Search name, barcode, SKU, brand")));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->addAction(appIcon(AppIconKind::search, palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    row->addWidget(m_search, 1);
    auto* scanButton = new QToolButton;
    scanButton->setObjectName(QStringLiteral("product_scan"));
    scanButton->setToolTip(t(QStringLiteral("Scan")));
    scanButton->setAccessibleName(scanButton->toolTip());
    scanButton->setIcon(appIcon(AppIconKind::barcodeScan, AppPalette::primary(), 24));
    scanButton->setIconSize(QSize(24, 24));
    scanButton->setFixedSize(52, 52);
    row->addWidget(scanButton);
    // textEdited fires for typing but not for setText, so code that fills the box has to start the
    // search itself, as findScanned does.
    connect(m_search, &QLineEdit::textEdited, this, &ProductListPage::search);
    connect(scanButton, &QToolButton::clicked, this, [this] { scan(); });
}

QStringList ProductListPage::shownIds() const {
    QStringList ids;
    for (int row = 0; row < m_model->rowCount(); ++row) ids << m_model->product(row).id;
    return ids;
}

// Runs on each state change, whether or not the products changed. A toast appears only for a
// non-empty message that differs from the previous state's, so "Saved" arriving in two states in a
// row is announced once. A state without a message in between clears the memory, and the same text
// is then announced again.
void ProductListPage::onState() {
    const ProductState& state = m_setup.products.state();
    // Has to be worked out before refreshList, which gives the model the new products and would
    // make the two lists equal.
    const bool listChanged = state.products != m_model->products();
    const bool newMessage = state.message && !state.message->isEmpty() && state.message != m_lastMessage;
    m_lastMessage = state.message;
    if (listChanged) refreshList();
    else showBody();
    if (!listChanged && !newMessage) return;
    if (!state.products.empty()) queueBackfill();
    if (!newMessage) return;
    if (state.status == ProductStatus::success) AppToast::success(this, *state.message);
    if (state.status == ProductStatus::error) AppToast::error(this, *state.message);
}

// Brings everything derived from the products up to date in dependency order: index, categories,
// filter, chips, rows, visible page. The index and the model must come from the same product list,
// because searchNow later uses them together without rebuilding either.
void ProductListPage::refreshList() {
    const ProductState& state = m_setup.products.state();
    m_index = ProductSearchIndex(state.products);
    const QStringList categories = productCategoryChips(state.products);
    // A category that went from the list leaves no filter behind that shows nothing.
    if (m_filter.category != ProductListFilter::kAll && !categories.contains(m_filter.category))
        m_filter.category = ProductListFilter::kAll;
    // Chips are rebuilt when the categories differ or none have been made yet. A category filter
    // that was just reset is covered too: its category was in the old list and is missing from the
    // new one, so the lists differ and the selected chip is redrawn.
    if (categories != m_categories || m_chipRow->isEmpty()) {
        m_categories = categories;
        rebuildChips();
    }
    // Replacing the model's contents can move the view, so the position is read before and put
    // back after. If the list became shorter, the scroll bar limits the value to its new range.
    const int scrolled = m_list->verticalScrollBar()->value();
    m_model->show(state.products, m_index.matching(state.products, m_filter, m_setup.tracksStock()));
    m_list->verticalScrollBar()->setValue(scrolled);
    showBody();
}

// Tells an empty catalogue from an empty result. With no products at all it shows the skeleton
// while loading or while items are being pulled, and the starter page otherwise. With products but
// no rows in the model, the search or the chips have hidden everything. The model must therefore
// be updated before this is called.
void ProductListPage::showBody() {
    const ProductState& state = m_setup.products.state();
    m_banner->setVisible(!state.products.empty());
    if (state.products.empty()) {
        const bool pulling = m_setup.pullPhase && m_setup.pullPhase->section() == SyncPullSection::items;
        m_body->setCurrentIndex(state.status == ProductStatus::loading || pulling ? kSkeleton : kStarter);
        return;
    }
    m_body->setCurrentIndex(m_model->rowCount() == 0 ? kNoMatch : kList);
}

// Can run from inside a chip's own tap handler, through setCategory or toggleStatus, so the old
// chips are left to clearLayoutLater and not deleted here. The selected look is fixed when a chip
// is made, which is why a changed filter needs new chips.
void ProductListPage::rebuildChips() {
    clearLayoutLater(m_chipRow);
    const auto chip = [this](const QString& label, const QString& name, bool selected, std::function<void()> onTap) {
        auto* made = new AppSelectChip(label, selected, std::move(onTap), std::nullopt, m_chips);
        made->setObjectName(name);
        m_chipRow->addWidget(made);
    };
    const QString& all = ProductListFilter::kAll;
    const auto setCategory = [this](const QString& category) {
        m_filter.category = category;
        rebuildChips();
        refreshList();
    };
    // Tapping the status that is already selected turns it off: Low followed by Low goes back to
    // kAll. Active and Low share one field, so choosing one drops the other, while the category
    // filter is kept.
    const auto toggleStatus = [this](const QString& status) {
        m_filter.status = m_filter.status == status ? ProductListFilter::kAll : status;
        rebuildChips();
        refreshList();
    };
    // The handlers store copies of the lambdas and strings, because these locals are gone when a
    // chip is tapped.
    chip(t(QStringLiteral("All")), QStringLiteral("product_chip_all"), m_filter.category == all,
         [setCategory, all] { setCategory(all); });
    for (const QString& category : m_categories)
        chip(category, QStringLiteral("product_chip_category_") + category, m_filter.category == category,
             [setCategory, category] { setCategory(category); });
    chip(t(QStringLiteral("Active")), QStringLiteral("product_chip_active"), m_filter.status == ProductListFilter::kActive,
         [toggleStatus] { toggleStatus(ProductListFilter::kActive); });
    chip(t(QStringLiteral("Low")), QStringLiteral("product_chip_low"), m_filter.status == ProductListFilter::kLow,
         [toggleStatus] { toggleStatus(ProductListFilter::kLow); });
    m_chipRow->addStretch();
}

// Waits kSearchDelayMs before filtering, so the list is not filtered in the same step as the
// keystroke. The text is copied into the callback, which runs after this call has returned.
void ProductListPage::search(const QString& text) {
    m_searchTimer = m_setup.timers.startOneShot(kSearchDelayMs, [this, text] { searchNow(text); });
}

void ProductListPage::searchNow(const QString& text) {
    m_searchTimer.reset();
    // Trimmed and lower-cased before the comparison, so going from "rice" to "Rice " counts as the
    // same query and leaves the list alone.
    const QString query = text.trimmed().toLower();
    if (query == m_filter.query) return;
    m_filter.query = query;
    // The products have not changed, only which of them match, so the index is reused and the
    // model just gets a new set of rows.
    m_model->showOnly(m_index.matching(m_model->products(), m_filter, m_setup.tracksStock()));
    showBody();
}

// Turns a scan into a search. A code that belongs to a product puts that product's name in the
// box; an unknown code is searched for as it stands, so the user sees what was read. An empty code
// leaves the current search untouched.
void ProductListPage::findScanned(const QString& code) {
    if (code.isEmpty()) return;
    const std::vector<Product>& products = m_setup.products.state().products;
    const auto found = std::find_if(products.begin(), products.end(),
                                    [&](const Product& product) { return product.matchesScanCode(code); });
    const QString text = found == products.end() ? code : found->name;
    m_search->setText(text);
    // Needed because setText does not emit textEdited, so filling the box would not filter the
    // list by itself.
    search(text);
}

QCoro::Task<> ProductListPage::scan() {
    if (!m_setup.scan) co_return;
    // The page can be closed while the scanner is open. After the co_await the guard is checked
    // before any member is used, and a scan that gave no code changes nothing.
    const QPointer<ProductListPage> self(this);
    const std::optional<QString> code = co_await m_setup.scan(this);
    if (self && code) findScanned(*code);
}

bool ProductListPage::eventFilter(QObject* watched, QEvent* event) {
    // The cards follow the width the list has, which the layout settles after the page's own.
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) layoutCards();
    return QWidget::eventFilter(watched, event);
}

// Works out one card size for the whole list. The column count is rounded up, so a card is never
// wider than the limit: with 1145 pixels available and a limit of 560, 1145 / 560 rounds up to 3
// columns of 381 pixels. The width is rounded down, so the row takes 3 * 381 = 1143 and still
// fits. Below kGridFromWidth it is a single column of full-width cards.
void ProductListPage::layoutCards() {
    // The window's width chooses the style of layout, while the viewport's width decides how much
    // room the cards get. The two differ by margins, the centred column's limit and the scroll
    // bar.
    const int windowWidth = window()->width();
    const bool desktopWide = PosLayout::isDesktop(windowWidth);
    int available = std::max(1, m_list->viewport()->width() - 1);
    QSize card;
    if (windowWidth >= kGridFromWidth) {
        // A wrapping list keeps room for its scroll bar in every row while none shows: cards of
        // the whole width would go one under the other.
        if (const QScrollBar* bar = m_list->verticalScrollBar(); !bar->isVisible())
            available = std::max(
                1, available - m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar));
        const int widest = desktopWide ? 560 : 460;
        const int columns = std::max(1, static_cast<int>(std::ceil(available / static_cast<double>(widest))));
        card = {available / columns, desktopWide ? 132 : 96};
        m_list->setFlow(QListView::LeftToRight);
        m_list->setWrapping(true);
    } else {
        card = {available, 104};
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(false);
    }
    m_delegate->setPhotoSide(desktopWide ? 96 : 64);
    m_delegate->setCardSize(card);
    // Setting a grid size makes the view lay its items out again. As this method runs on viewport
    // resizes, an unchanged size is skipped to avoid needless layouts.
    if (m_list->gridSize() != card) m_list->setGridSize(card);
}

// The flag stays set once raised, so a page starts at most one back-fill however many states
// arrive.
void ProductListPage::queueBackfill() {
    if (m_backfillQueued) return;
    m_backfillQueued = true;
    m_backfillTimer = m_setup.timers.startOneShot(kBackfillDelayMs, [this] {
        QStringList paths;
        // Read when the timer fires, so products that arrived during the delay are included. A
        // product without an image adds an empty string, which keeps one entry per product.
        for (const Product& product : m_setup.products.state().products) paths << product.imagePath.value_or(QString());
        // The files are read and written off the screen thread; the list redraws once they are there.
        whenFinished(QtConcurrent::run([make = m_setup.makeThumbs, paths] {
                         if (make) make(paths);
                     }),
                     this, [this] {
                         m_backfillDone = true;
                         // Cached entries may date from before the files were written, so the
                         // cache is emptied first and the repaint then asks for the pictures
                         // again.
                         m_thumbnails->clear();
                         m_list->viewport()->update();
                     });
    });
}

void ProductListPage::openCard(int row) {
    // Copied so that the id and the product handed to navigation come from the same item, whatever
    // happens to the model during the push.
    const Product product = m_model->product(row);
    if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/products/edit/") + product.id, product, {});
}

void ProductListPage::toggleFavourite(int row) {
    // Built from the item as the product list holds it now: a sale or a pull since the list was
    // drawn stays.
    const Product* now = listedById(m_setup.products.state().products, m_model->product(row).id);
    // The item may have left the catalogue since the card was drawn; there is then nothing to
    // update.
    if (!now) return;
    Product flipped = *now;
    flipped.isFavourite = !flipped.isFavourite;
    // Only an event is sent. The card changes when the updated state comes back through onState,
    // so the page never shows a favourite that the bloc does not hold.
    m_setup.products.add(UpdateProduct{flipped});
}

void ProductListPage::openActions(int row) {
    // Copied because the sheet stays open while the list can change. By the time an action is
    // chosen, the same row number could belong to another product, and Delete would hit the wrong
    // one.
    const Product product = m_model->product(row);
    auto* sheet = new ActionSheet(this, QString(),
                                  {{QStringLiteral("edit"), AppIconKind::edit, t(QStringLiteral("Edit")), "product_action_edit"},
                                   {QStringLiteral("label"), AppIconKind::qrCode, t(QStringLiteral("Print label")),
                                    "product_action_label"},
                                   {QStringLiteral("delete"), AppIconKind::deleteBin, t(QStringLiteral("Delete")),
                                    "product_action_delete", true}});
    sheet->setObjectName(QStringLiteral("product_actions"));
    connect(sheet, &ActionSheet::chosen, this, [this, product](const QString& key) {
        if (key == QLatin1String("edit") && m_setup.navigation.push)
            m_setup.navigation.push(QStringLiteral("/products/edit/") + product.id, product, {});
        if (key == QLatin1String("label") && m_setup.navigation.push)
            m_setup.navigation.push(QStringLiteral("/products/labels/preview"), product, {});
        if (key == QLatin1String("delete")) confirmDelete(product.id, product.name);
    });
}

// The id and the name are taken by value: a coroutine's reference parameters could dangle once it
// is suspended, whereas copies live in its frame until the question is answered.
QCoro::Task<> ProductListPage::confirmDelete(QString id, QString name) {
    const QPointer<ProductListPage> self(this);
    // Named outside the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    ConfirmRequest question{.title = t(QStringLiteral("Delete product")),
                            .message = t(QStringLiteral("Are you sure you want to delete {name}?"), {{QStringLiteral("name"), name}}),
                            .confirmLabel = t(QStringLiteral("Delete")),
                            .destructive = true};
    const bool confirmed = co_await askToConfirm(this, std::move(question));
    // The answer may come after the page has closed, so self is checked before m_setup is used.
    // The card goes when the bloc's new state no longer lists the product.
    if (confirmed && self) m_setup.products.add(DeleteProduct{id});
}

}  // namespace morvane
