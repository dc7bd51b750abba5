/*
 * Shows the order of one restaurant table: a searchable menu, the table's lines and the buttons
 * that send to the kitchen or go on to the bill. Taps and searches go to a TableOrderController,
 * which reaches the blocs, sheets and toasts through the callbacks given in the constructor.
 * Changes come back as bloc signals, and each signal refreshes the parts that depend on it:
 * header, menu or order. The widgets are made in build(), which runs again when the width crosses
 * the desktop limit, so what must survive has to live in the controller or the blocs.
 */
#include "features/restaurant/presentation/order/fast_table_order_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/confirm_action.h"
#include "core/widgets/sheet_text.h"
#include "features/billing/domain/counter_availability.h"
#include "features/billing/presentation/add_flow/product_modifier_sheet.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/billing/presentation/widgets/custom_item_sheet.h"
#include "features/inventory/domain/recipe_sale_lookup.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/data/recent_orders_store.h"
#include "features/restaurant/domain/table_caption.h"
#include "features/restaurant/presentation/bloc/kot_operations.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/bloc/table_order_bridge.h"
#include "features/restaurant/presentation/floor/floor_table_views.h"
#include "features/restaurant/presentation/floor/table_run_timer.h"
#include "features/restaurant/presentation/kot_history/kot_history_page.h"
#include "features/restaurant/presentation/manager_pin_gate.h"
#include "features/restaurant/presentation/order/kitchen_note_sheet.h"
#include "features/restaurant/presentation/order/menu_item_card_delegate.h"
#include "features/restaurant/presentation/order/order_line_row.h"
#include "features/restaurant/presentation/order/table_lines_sheet.h"
#include "features/restaurant/presentation/order/table_order_labels.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {
namespace {

// Widths in pixels: the order pane on wide and on other desktop windows, and the rail of tabs.
constexpr int kDesktopPaneWide = 400;
constexpr int kDesktopPane = 340;
constexpr int kRailWidth = 176;

// Empty until the shop has loaded. The callbacks ask at the moment of printing, so a shop that
// loads or changes later is picked up.
std::optional<Shop> loadedShop(const ShopBloc& bloc) {
    if (const auto* loaded = std::get_if<ShopLoaded>(&bloc.state())) return loaded->shop;
    return std::nullopt;
}

QPushButton* button(const QString& text, const QString& name, bool outlined, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    if (outlined) b->setProperty("buttonStyle", QStringLiteral("outlined"));
    b->setMinimumHeight(40);
    return b;
}

// The short code comes first and the barcode stands in for it. A code of nothing but spaces counts
// as empty, and a product with neither gets an empty text.
QString codeOf(const Product& product) {
    const QString shortCode = product.shortCode.trimmed();
    return shortCode.isEmpty() ? product.barcode.trimmed() : shortCode;
}

// Search is tested first because a tab stays selected while searching. The last text is left for
// the category tabs.
QString emptyText(bool search, const QString& tab) {
    if (search) return t(QStringLiteral("No matching items"));
    if (tab == TableOrderController::kFavourites) return t(QStringLiteral("Mark items as Favourites\nto see them here"));
    if (tab == TableOrderController::kAll) return t(QStringLiteral("No items yet"));
    if (tab == TableOrderController::kRecent) return t(QStringLiteral("Recently ordered items will appear here"));
    return t(QStringLiteral("No items in this category"));
}

}  // namespace

// Builds the controller first, then the signal connections, and the widgets last, because build()
// already asks the controller for tabs and items. The cart adapter is made from m_services, so
// that member has to be initialised before it.
FastTableOrderPage::FastTableOrderPage(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_cart(std::make_unique<BillingBlocCart>(m_services.billing)) {
    setObjectName(QStringLiteral("fastTableOrderPage"));
    // The weak pointer expires together with the page's m_alive, so work that finishes late can
    // tell that the page is gone without touching it.
    const std::weak_ptr<bool> alive = m_alive;
    const auto shown = [alive] { return !alive.expired(); };
    // The blocs and services are taken as references of their own, so the callbacks that send or
    // reprint a ticket don't go through the page.
    RestaurantBloc& restaurant = m_services.restaurant;
    TableOrderBridge& bridge = m_services.bridge;
    KotOperations& kot = m_services.kot;
    ShopBloc& shop = m_services.shop;
    m_controller = std::make_unique<TableOrderController>(TableOrderController::Services{
        .cart = *m_cart,
        .floor = [&restaurant]() -> const RestaurantState& { return restaurant.state(); },
        .sendToFloor = [&restaurant](RestaurantEvent event) { restaurant.add(std::move(event)); },
        .activeSessionId = [&bridge] { return bridge.activeSessionId(); },
        .clearActive = [&bridge] { bridge.clearActive(); },
        .sendKot = [&kot, &restaurant, &shop](QString id) { return kot.sendAndPrint(restaurant, std::move(id), loadedShop(shop)); },
        .retryKot = [&kot, &restaurant, &shop](KotTicket ticket, TableSession session) {
            // The ticket and session are moved in as values, so the reprint keeps its own data
            // while the floor state changes.
            return kot.retryPrint(std::move(ticket), restaurant, std::move(session), loadedShop(shop));
        },
        .modifierSheet = [this](Product product, int quantity) {
            return m_services.modifierSheet.show(this, std::move(product), quantity);
        },
        .noteSheet = [this](TableOrderController::NoteRequest request) {
            return showKitchenNoteSheet(this, {.productName = request.productName, .initialNote = request.initialNote,
                                               .qty = request.qty, .mode = request.mode});
        },
        .customItemSheet = [this] { return showCustomItemSheet(this); },
        .confirmRelease = [this](QString title, QString text) {
            return askToConfirm(this, {.title = title, .message = text, .confirmLabel = t(QStringLiteral("Release"))});
        },
        .managerPin = [this](QString action) { return m_services.managerPin.require(this, std::move(action)); },
        .recentIds = [this] { return m_services.recent.ids(); },
        .recordRecent = [this](QString id) { m_services.recent.record(id); },
        .tracksStock = m_services.tracksStock,
        .sellsFromRecipe = [&recipes = m_services.recipes](const QString& id) { return sellsFromRecipe(&recipes, id); },
        .itemClick = m_services.itemClick,
        .toast = [this](TableOrderController::Toast type, QString message, QString title) {
            using T = TableOrderController::Toast;
            switch (type) {
                case T::success: AppToast::success(this, message, title); break;
                case T::info: AppToast::info(this, message, title); break;
                case T::warning: AppToast::warning(this, message, title); break;
                case T::error: AppToast::error(this, message, title); break;
            }
        },
        .push = [this](QString route) {
            // The navigation callbacks are optional, and calling an empty std::function would
            // throw.
            if (m_services.navigation.push) m_services.navigation.push(route, {}, {});
        },
        .pop = [this] {
            if (m_services.navigation.pop) m_services.navigation.pop();
        },
        .stillShown = shown});

    // Each key press starts the interval again, so the menu is filtered once after a pause in
    // typing and not for each letter.
    m_searchPause = new QTimer(this);
    m_searchPause->setSingleShot(true);
    m_searchPause->setInterval(kSearchPauseMs);
    connect(m_searchPause, &QTimer::timeout, this, [this] {
        // Text that was changed and changed back within the pause equals the current query and
        // needs no rebuild.
        if (m_search && m_controller->query() != m_search->text()) {
            m_controller->setQuery(m_search->text());
            rebuildMenu();
        }
    });

    // Takes over products that are already loaded, so that the first menu can show them without
    // waiting for a signal.
    showProducts();
    connect(&m_services.products, &ProductBloc::stateChanged, this, [this] {
        showProducts();
        rebuildMenu();
    });
    // The controller has to hear of the change first, since the menu and the order are then drawn
    // from what it knows. The menu is rebuilt as well because its cards show the quantities and
    // notes of the cart.
    connect(&m_services.billing, &BillingBloc::stateChanged, this, [this] {
        m_controller->billingChanged();
        rebuildMenu();
        refreshOrder();
    });
    // Changes on the floor touch the timer, the KOT history button and the unsent count. The menu
    // cards don't depend on them and are left alone.
    connect(&m_services.restaurant, &RestaurantBloc::stateChanged, this, [this] {
        refreshHeader();
        refreshOrder();
    });
    // Requested after the connections are made, so the answer can't be missed.
    m_services.products.add(LoadProducts{.silent = false});
    build();
}

FastTableOrderPage::~FastTableOrderPage() = default;

void FastTableOrderPage::showProducts() {
    const std::vector<Product>& products = m_services.products.state().products;
    // An empty list before the first index may just mean that the products are still loading, so
    // it is ignored. Once there is an index an empty list is taken over, and the menu empties.
    if (products.empty() && !m_controller->hasIndex()) return;
    m_controller->setProducts(QList<Product>(products.begin(), products.end()));
}

// An opened table's order starts at its item search, so a waiter types a code without reaching
// for the mouse.
void FastTableOrderPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_search) m_search->setFocus(Qt::OtherFocusReason);
}

// Crossing the desktop limit needs a different arrangement and so a full build. Within the narrow
// layout the cards are sized from the page's width and are made again, while the desktop's card
// sizes are fixed.
void FastTableOrderPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_desktop != PosLayout::isDesktop(width())) {
        build();
    } else if (!*m_desktop) {
        rebuildMenu();  // the narrow grid's columns follow the width
    }
}

// Makes the whole body anew for the current width and sets the member pointers to the new widgets.
// Nothing may hold on to an old widget across this call. The labels start empty and are filled by
// the three refreshes at the end.
void FastTableOrderPage::build() {
    m_desktop = PosLayout::isDesktop(width());
    const bool desktop = *m_desktop;
    if (m_body) {
        // Hidden at once and deleted later, because one of the old widgets may still be handling
        // an event further up the call stack.
        m_body->hide();
        m_body->deleteLater();
    }
    // A widget can't take a second layout while it has one. On the first build this is null and
    // does nothing.
    delete layout();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    outer->addWidget(m_body);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* back = button(QStringLiteral("\u2039"), QStringLiteral("tableOrderBack"), true, m_body);
    back->setToolTip(t(QStringLiteral("Back")));
    back->setAccessibleName(back->toolTip());
    back->setFixedWidth(44);
    connect(back, &QPushButton::clicked, this, [this] {
        if (m_services.navigation.pop) m_services.navigation.pop();
    });
    header->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = sheetText(QString(), 1.25, true, m_body);
    m_title->setObjectName(QStringLiteral("tableOrderTitle"));
    m_subtitle = sheetText(QString(), 0.9, false, m_body);
    m_subtitle->setObjectName(QStringLiteral("tableOrderSubtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    auto* titleBox = new QWidget(m_body);
    titleBox->setLayout(titles);
    // On desktops the search field shares this row and takes the spare width, so the titles get a
    // fixed part; on narrow screens the titles stretch instead.
    if (desktop) titleBox->setFixedWidth(180);
    header->addWidget(titleBox, desktop ? 0 : 1);
    // Starts without times; refreshHeader() sets them once the session is known.
    m_timer = new TableRunTimer(m_services.ticker, QDateTime(), std::nullopt, m_body);
    m_timer->setObjectName(QStringLiteral("tableOrderTimer"));
    header->addWidget(m_timer);
    auto* release = button(t(QStringLiteral("Release")), QStringLiteral("tableOrderRelease"), true, m_body);
    connect(release, &QPushButton::clicked, this, [this] { m_controller->releaseTable(); });
    header->addWidget(release);
    // What the kitchen was sent for this table, once it was sent anything.
    m_kotHistory = button(t(QStringLiteral("KOTs")), QStringLiteral("tableOrderKotHistory"), true, m_body);
    m_kotHistory->setToolTip(t(QStringLiteral("KOT history")));
    connect(m_kotHistory, &QPushButton::clicked, this, [this] {
        // The session is looked up at the click, since the active table may have changed after the
        // button was made.
        const std::optional<QString> session = m_services.bridge.activeSessionId();
        if (session && m_services.navigation.push) m_services.navigation.push(KotHistoryPage::locationFor(*session), {}, {});
    });
    header->addWidget(m_kotHistory);

    m_search = new QLineEdit(m_body);
    m_search->setObjectName(QStringLiteral("tableOrderSearch"));
    m_search->setPlaceholderText(t(QStringLiteral("Code, name, barcode\u2026  e.g. 2*101")));
    m_search->setAccessibleName(t(QStringLiteral("Search items")));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    // Puts back the query after a rebuild. It has to come before the connect below, or setting the
    // text would itself start a search.
    m_search->setText(m_controller->query());
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An emptied field skips the pause: the pending timer is stopped and the menu returns to
        // its tabs at once.
        if (text.isEmpty()) {
            m_searchPause->stop();
            m_controller->setQuery({});
            rebuildMenu();
            return;
        }
        m_searchPause->start();
    });
    // Shared by Return in the search field and by the narrow layout's add button.
    const auto submit = [this] {
        const std::weak_ptr<bool> alive = m_alive;
        // The page and the weak pointer are passed as parameters because a coroutine keeps its
        // parameters in its own frame. Captures would live in this temporary lambda, which is gone
        // by the time the wait ends.
        [](FastTableOrderPage* page, std::weak_ptr<bool> alive) -> QCoro::Task<> {
            const bool clear = co_await page->m_controller->submitSearch(page->m_search->text());
            // Must stay the first step after the wait: from here on `page` is used, and it may
            // have been destroyed meanwhile.
            if (alive.expired()) co_return;
            if (clear) {
                // Fires textChanged with an empty text, which resets the query as well. The field
                // is read through the page again, since a rebuild during the wait would have
                // replaced it.
                page->m_search->clear();
                page->m_search->setFocus();
            }
            page->rebuildMenu();
        }(this, alive);
    };
    connect(m_search, &QLineEdit::returnPressed, this, submit);
    auto* custom = button(QStringLiteral("+ ") + t(QStringLiteral("Custom item")), QStringLiteral("tableOrderCustomItem"), true, m_body);
    connect(custom, &QPushButton::clicked, this, [this] { m_controller->addCustomItem(); });
    if (desktop) {
        header->addWidget(m_search, 1);
        header->addWidget(custom);
    } else {
        auto* cartDetail = button(t(QStringLiteral("Cart detail")), QStringLiteral("tableOrderCartDetail"), true, m_body);
        connect(cartDetail, &QPushButton::clicked, this, [this] {
            if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/billing"), {}, {});
        });
        header->addWidget(cartDetail);
    }
    column->addLayout(header);
    if (!desktop) {
        auto* searchRow = new QHBoxLayout;
        searchRow->addWidget(m_search, 1);
        auto* add = button(QStringLiteral("\u23ce"), QStringLiteral("tableOrderAdd"), true, m_body);
        add->setToolTip(t(QStringLiteral("Add")));
        // Does the same as Return in the field.
        connect(add, &QPushButton::clicked, this, submit);
        searchRow->addWidget(add);
        column->addLayout(searchRow);
        auto* hintRow = new QHBoxLayout;
        auto* hint = sheetText(t(QStringLiteral("Tap to add \u00b7 minus to remove \u00b7 long-press for a kitchen note")), 0.85, false, m_body);
        hintRow->addWidget(hint, 1);
        hintRow->addWidget(custom);
        column->addLayout(hintRow);
    }

    auto* middle = new QHBoxLayout;
    middle->setSpacing(12);
    m_tabs = new QWidget(m_body);
    m_tabs->setObjectName(QStringLiteral("tableOrderTabs"));
    // The cast gives both branches of the choice a common type; without it the two layout classes
    // don't fit into one expression.
    auto* tabsLayout = desktop ? static_cast<QBoxLayout*>(new QVBoxLayout(m_tabs)) : new QHBoxLayout(m_tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    tabsLayout->setSpacing(6);
    if (desktop) {
        m_tabs->setFixedWidth(kRailWidth);
        middle->addWidget(m_tabs);
    } else {
        auto* scroller = new QScrollArea(m_body);
        // The scroll area takes the tabs over as its child. On desktops they go straight into the
        // row beside the menu instead.
        scroller->setWidget(m_tabs);
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setFixedHeight(52);
        scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        column->addWidget(scroller);
    }

    auto* menu = new QVBoxLayout;
    m_grid = new QListWidget(m_body);
    m_grid->setObjectName(QStringLiteral("tableOrderGrid"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    // Set after the icon mode, which would otherwise let the cards be dragged about.
    m_grid->setMovement(QListView::Static);
    // Holds because rebuildMenu() gives all cards the same size; a card with a size of its own
    // would break the layout of the list.
    m_grid->setUniformItemSizes(true);
    m_grid->setSpacing(desktop ? 6 : 4);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* delegate = new MenuItemCardDelegate(m_grid);
    m_grid->setItemDelegate(delegate);
    // Finds the product of a card through the id stored on it. A copy is returned and not a
    // pointer into the index, so a product list that arrives meanwhile doesn't affect it.
    const auto productAt = [this](QListWidgetItem* item) -> std::optional<Product> {
        if (!item || !m_controller->index()) return std::nullopt;
        const Product* product = m_controller->index()->byId(item->data(MenuItemCardDelegate::productIdRole).toString());
        return product ? std::optional<Product>(*product) : std::nullopt;
    };
    connect(m_grid, &QListWidget::itemClicked, this, [this, productAt](QListWidgetItem* item) {
        const std::optional<Product> product = productAt(item);
        // A card marked as out ignores the tap; the mark was put on it by rebuildMenu().
        if (!product || item->data(MenuItemCardDelegate::outRole).toBool()) return;
        m_controller->addProduct(*product, false, m_controller->tapQuantity());
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this, productAt](const QPoint& at) {
        // Null when the request falls between the cards. productAt() then returns nothing, so the
        // item isn't touched in the next test.
        QListWidgetItem* item = m_grid->itemAt(at);
        const std::optional<Product> product = productAt(item);
        if (!product || item->data(MenuItemCardDelegate::outRole).toBool()) return;
        m_controller->noteProduct(*product);
    });
    // Unlike the tap and the note, this doesn't look at the out mark, so an item that has run out
    // can still be taken off the order.
    connect(delegate, &MenuItemCardDelegate::minusPressed, this, [this](const QString& id) {
        if (const Product* product = m_controller->index() ? m_controller->index()->byId(id) : nullptr)
            m_controller->removeOne(*product);
    });
    m_empty = sheetText(QString(), 1.05, false, m_body);
    m_empty->setObjectName(QStringLiteral("tableOrderEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The grid and the empty text share this space, and rebuildMenu() shows one or the other.
    menu->addWidget(m_grid, 1);
    menu->addWidget(m_empty, 1);
    middle->addLayout(menu, 1);

    // The table's lines: a side pane on desktops, a bottom bar on narrow screens.
    m_summary = sheetText(QString(), desktop ? 1.0 : 0.95, true, m_body);
    m_summary->setObjectName(QStringLiteral("tableOrderSummary"));
    m_total = sheetText(QString(), 0.95, true, m_body);
    m_total->setObjectName(QStringLiteral("tableOrderTotal"));
    m_retry = button(QStringLiteral("\u27f3 ") + t(QStringLiteral("Retry")), QStringLiteral("tableOrderRetry"), true, m_body);
    m_retry->setToolTip(t(QStringLiteral("Retry KOT print")));
    QPalette red = m_retry->palette();
    red.setColor(QPalette::ButtonText, QColor(0xDC, 0x26, 0x26));
    m_retry->setPalette(red);
    connect(m_retry, &QPushButton::clicked, this, [this] { m_controller->retryLastFailedKot(); });
    m_kotButton = button(QStringLiteral("KOT"), QStringLiteral("tableOrderKot"), true, m_body);
    connect(m_kotButton, &QPushButton::clicked, this, [this] { m_controller->sendKot(); });
    m_billButton = button(t(QStringLiteral("Bill")), QStringLiteral("tableOrderBill"), false, m_body);
    connect(m_billButton, &QPushButton::clicked, this, [this] {
        if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/billing/checkout"), {}, {});
    });
    // The old pointer belongs to the body that is being deleted. Null also tells refreshOrder()
    // that this layout has no list of lines, so it must be reset before the narrow branch.
    m_lines = nullptr;
    if (desktop) {
        auto* pane = new QWidget(m_body);
        pane->setObjectName(QStringLiteral("tableOrderPane"));
        pane->setFixedWidth(PosLayout::isWide(width()) ? kDesktopPaneWide : kDesktopPane);
        auto* paneColumn = new QVBoxLayout(pane);
        paneColumn->setContentsMargins(12, 0, 0, 0);
        auto* heading = new QHBoxLayout;
        heading->addWidget(sheetText(t(QStringLiteral("This table")), 1.1, true, pane));
        heading->addStretch(1);
        heading->addWidget(m_summary);
        paneColumn->addLayout(heading);
        auto* scroll = new QScrollArea(pane);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        m_lines = new QWidget(scroll);
        m_lines->setObjectName(QStringLiteral("tableOrderLines"));
        // Attaches itself to m_lines, from where refreshOrder() fetches it again to put in the
        // rows.
        new QVBoxLayout(m_lines);
        scroll->setWidget(m_lines);
        paneColumn->addWidget(scroll, 1);
        auto* footer = new QHBoxLayout;
        footer->addWidget(m_total, 1);
        footer->addWidget(m_retry);
        paneColumn->addLayout(footer);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(m_kotButton, 1);
        buttons->addWidget(m_billButton, 1);
        paneColumn->addLayout(buttons);
        middle->addWidget(pane);
        column->addLayout(middle, 1);
    } else {
        column->addLayout(middle, 1);
        auto* bar = new QHBoxLayout;
        auto* summary = new QVBoxLayout;
        summary->setSpacing(0);
        summary->setContentsMargins(6, 2, 6, 2);
        summary->addWidget(m_summary);
        summary->addWidget(m_total);
        auto* summaryButton = new QPushButton(m_body);
        summaryButton->setObjectName(QStringLiteral("tableOrderSummaryButton"));
        summaryButton->setFlat(true);
        summaryButton->setLayout(summary);
        // A push button takes its size from its own text and icon and not from a layout inside it,
        // so the height for the two labels has to be set by hand.
        summaryButton->setMinimumHeight(summary->sizeHint().height() + 4);
        summaryButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        connect(summaryButton, &QPushButton::clicked, this, [this] { showTableLines(); });
        bar->addWidget(summaryButton, 1);
        bar->addWidget(m_retry);
        bar->addWidget(m_kotButton);
        bar->addWidget(m_billButton);
        column->addLayout(bar);
    }
    // These calls need all the widgets above, so they stay at the end.
    refreshHeader();
    rebuildMenu();
    refreshOrder();
}

void FastTableOrderPage::showTableLines() {
    // With an empty cart there is nothing to list, and no sheet opens.
    if (TableOrderLabels::cartQuantity(m_services.billing.state().cartItems) == 0) return;
    const std::weak_ptr<bool> alive = m_alive;
    showTableLinesSheet(this, m_services.billing, [this, alive](const CartItem& line, double quantity) {
        // The sheet may still report a change after the page has gone, so the page is checked
        // before the controller is used.
        if (!alive.expired()) m_controller->setLineQty(line, quantity);
    });
}

// Fills the title, subtitle and timer from the active table. The token number goes before the
// waiter's name, and with neither of them the subtitle is hidden so that it leaves no gap.
void FastTableOrderPage::refreshHeader() {
    if (!m_title) return;
    const std::optional<QString>& label = m_services.bridge.activeTableLabel();
    m_title->setText(label ? shownTableCaption(*label) : t(QStringLiteral("Table Order")));
    const QString token = m_services.bridge.activeTokenNo();
    m_subtitle->setText(token.isEmpty() ? m_services.bridge.activeWaiterName().value_or(QString())
                                        : t(QStringLiteral("Token %1")).arg(token));
    m_subtitle->setVisible(!m_subtitle->text().isEmpty());
    // Null while no table is active or its session isn't on the floor. The timer then keeps its
    // old times, but it is hidden below.
    const TableSession* session = m_services.restaurant.state().sessionById(m_services.bridge.activeSessionId());
    if (session) m_timer->setTimes(session->openedAt, timerEnd(*session));
    // Appears with the first ticket of the session.
    m_kotHistory->setVisible(session && !session->kots.isEmpty());
    m_timer->setVisible(session != nullptr);
}

// Makes the tabs and cards again from the controller's current tab and query and the cart's
// quantities. Nothing is kept from the former cards, so whatever a card shows or needs on a click
// must be set on it here.
void FastTableOrderPage::rebuildMenu() {
    // A product signal can arrive between the connections in the constructor and the first build,
    // when there is no grid yet.
    if (!m_grid) return;
    const bool desktop = m_desktop.value_or(true);
    const bool search = m_controller->searchMode();
    // Tabs: a rail on desktops, chips on narrow screens; hidden while searching.
    QLayout* tabs = m_tabs->layout();
    // The old chips are removed later and not on the spot, since one of them may be the origin of
    // this call.
    clearLayoutLater(tabs);
    m_tabs->setVisible(!search);
    for (const MenuTab& tab : m_controller->tabs()) {
        auto* chip = new AppSelectChip(tab.label, tab.id == m_controller->selectedTab(),
                                       [this, id = tab.id] {
                                           m_controller->selectTab(id);
                                           // Rebuilding replaces the chip whose click is being
                                           // handled, so it waits for the next turn of the event
                                           // loop. With the page as its context the call is
                                           // dropped if the page is gone by then.
                                           QTimer::singleShot(0, this, [this] { rebuildMenu(); });
                                       },
                                       std::nullopt, m_tabs);
        chip->setObjectName(QStringLiteral("tableOrderTab_") + tab.id);
        tabs->addWidget(chip);
    }
    // Keeps the chips together at the start of the rail or row instead of spreading them out.
    if (auto* box = qobject_cast<QBoxLayout*>(tabs)) box->addStretch(1);

    const QList<Product> items = m_controller->visibleItems();
    const QList<CartItem>& lines = m_services.billing.state().cartItems;
    QHash<QString, double> inCart;
    // A product can stand on several cart lines, for instance with different notes, and its card
    // shows their sum: 2 and 1 give 3.
    for (const CartItem& line : lines) inCart[line.product.id] += line.quantity;
    // Narrow pages show three cards in a row, or four while searching, but none below 120 pixels:
    // at a width of 400, (400 - 48) / 3 is 117 and becomes 120.
    const int cardWidth = desktop ? (search ? 160 : 184) : std::max(120, (width() - 48) / (search ? 4 : 3));
    // Width divided by height, so a smaller ratio makes a taller card: the desktop card of 184 at
    // 0.86 is 213 high.
    const double ratio = desktop ? (search ? 0.74 : 0.86) : (search ? 0.72 : 0.78);
    m_grid->setGridSize(QSize(cardWidth, static_cast<int>(cardWidth / ratio)));
    m_grid->clear();
    for (const Product& product : items) {
        // The grid given as parent takes the item in at once and owns it; the clear() above
        // deleted the former ones.
        auto* item = new QListWidgetItem(product.name, m_grid);
        // The click handlers find the product again by this id, and the remaining roles hand the
        // delegate texts and marks that are ready to draw.
        item->setData(MenuItemCardDelegate::productIdRole, product.id);
        item->setData(MenuItemCardDelegate::quantityRole, TableOrderLabels::badgeQuantity(inCart.value(product.id)));
        item->setData(MenuItemCardDelegate::noteRole, TableOrderLabels::cardNote(lines, product.id));
        item->setData(MenuItemCardDelegate::priceRole, moneyText(product.price, 0));
        item->setData(MenuItemCardDelegate::codeRole, codeOf(product));
        item->setData(MenuItemCardDelegate::outRole, m_controller->isOut(product));
        item->setSizeHint(m_grid->gridSize());
    }
    m_grid->setVisible(!items.isEmpty());
    m_empty->setVisible(items.isEmpty());
    m_empty->setText(emptyText(search, m_controller->selectedTab()));
}

// Brings the summary, the buttons and, on desktops, the list of lines up to date. Quantity and
// total come from the billing cart, while the count of new items and the failed tickets come from
// the table's session, which is why both blocs' signals lead here.
void FastTableOrderPage::refreshOrder() {
    if (!m_summary) return;
    const bool desktop = m_desktop.value_or(true);
    const QList<CartItem>& lines = m_services.billing.state().cartItems;
    // May be null, so the label functions below are handed the pointer as it is.
    const TableSession* session = m_controller->activeSession();
    const double quantity = TableOrderLabels::cartQuantity(lines);
    const double total = TableOrderLabels::cartTotal(lines);
    const double fresh = TableOrderLabels::newItemCount(session);
    m_summary->setText(desktop ? TableOrderLabels::paneHeading(quantity) : TableOrderLabels::barSummary(quantity, fresh));
    m_total->setText(desktop ? TableOrderLabels::paneFooter(quantity, total, fresh) : TableOrderLabels::barTotal(quantity, total));
    m_retry->setVisible(TableOrderLabels::hasFailedKot(session));
    m_kotButton->setText(desktop ? TableOrderLabels::paneKotLabel(fresh) : TableOrderLabels::barKotLabel(fresh));
    // With nothing new there is nothing to send, even if the cart itself is full.
    m_kotButton->setEnabled(fresh != 0);
    // Asked at each refresh, so a changed permission shows with the next one.
    m_billButton->setVisible(m_services.mayBill());
    m_billButton->setEnabled(quantity != 0);
    // The narrow layout has no list here; its lines open in a sheet from the summary button.
    if (!m_lines) return;
    QLayout* column = m_lines->layout();
    // A row's own quantity button can lead here through the billing signal, so the old rows
    // mustn't be deleted while they are still handling the click.
    clearLayoutLater(column);
    if (lines.isEmpty()) {
        auto* empty = sheetText(t(QStringLiteral("Tap an item to add it to this table.")), 0.95, false, m_lines);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
        return;
    }
    for (const CartItem& line : lines) {
        // The callbacks keep copies of the line and product, because `lines` refers to the billing
        // state, which the next change replaces.
        const Product product = line.product;
        column->addWidget(orderLineRow(
            line,
            {.setQuantity = [this, line](double quantity) { m_controller->setLineQty(line, quantity, false); },
             .edit = [this, product] { m_controller->noteProduct(product); }},
            m_lines));
    }
    // Keeps the rows at the top of the pane. The cast is valid because build() gives m_lines a
    // vertical layout.
    static_cast<QVBoxLayout*>(column)->addStretch(1);
}

}  // namespace morvane
