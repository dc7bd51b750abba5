/*
 * Builds a billing screen as layers of plain widgets that are redrawn from two blocs. Taps on
 * tiles and buttons send work outwards to the add flow, the billing bloc, the product bloc or the
 * held store, and the answer comes back through stateChanged into onSaleState or onProducts. Those
 * compare or reread the state and rebuild the grid, the chips or the bottom bar. The query, the
 * category and the quantity index are the shared inputs of rebuildItems, so each must be brought
 * up to date before it runs. The tasks that wait for a dialog hold a guarded pointer to the page
 * and stop if it has gone.
 */
#include "features/billing/presentation/pages/favourite_items_page.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <numeric>

#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/sound/pos_sound_service.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/confirm_action.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/product_thumbnail.h"
#include "features/billing/data/held_cart_store.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/counter/counter_cart_steps.h"
#include "features/billing/presentation/counter/counter_held_bills.h"
#include "features/billing/presentation/counter/counter_sale_feedback.h"
#include "features/billing/presentation/widgets/checkout_look.h"
#include "features/billing/presentation/widgets/counter_chip_row.h"
#include "features/billing/presentation/widgets/counter_search_field.h"
#include "features/billing/presentation/widgets/counter_top_bar.h"
#include "features/billing/presentation/widgets/modal_sheet.h"
#include "features/billing/presentation/widgets/pos_product_tile.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {
namespace {

// Key of the chip that turns category filtering off. The header starts m_category with the same
// text, so the two must change together or the page would open filtered to a category that does
// not exist.
const QString kAll = QStringLiteral("all");
constexpr QRgb kAmber = 0xFFF59E0B;
constexpr QRgb kOrange = 0xFFEA580C;
// Space between tiles in pixels. measureFor subtracts it and gridOf lays it out, so both have to
// use this one value for the tiles to fit the row.
constexpr int kGap = 10;

// The label is rich text, so the title is escaped first: "Tea & Co" goes in as "Tea &amp; Co" and
// cannot be read as markup. The glyph is inserted as it is and must therefore be plain text or
// valid markup. The three-argument arg() fills all places in one pass, so a title that itself
// contains "%1" stays untouched.
QLabel* sectionLabel(const QString& glyph, QRgb glyphColour, const QString& title, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // name() gives the colour as #rrggbb without the alpha byte, so 0xFFF59E0B becomes "#f59e0b".
    label->setText(QStringLiteral("<span style='color:%1'>%2</span>&nbsp;&nbsp;<b>%3</b>")
                       .arg(QColor::fromRgba(glyphColour).name(), glyph, title.toHtmlEscaped()));
    label->setContentsMargins(14, 14, 12, 6);
    return label;
}

// A small upright button of an icon and a word, faded while it has nothing to do.
QPushButton* miniAction(const QString& label, AppIconKind icon, QRgb colour, const char* name, QWidget* parent) {
    auto* button = new QPushButton(appIcon(icon, QColor::fromRgba(colour), 18), label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    // The disabled colour is a lighter shade of the same colour, so the word fades along with the
    // button when refreshBar switches it off.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 11px; font-weight: 600; padding: 4px 8px; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(QColor::fromRgba(colour).name(), QColor::fromRgba(colour).lighter(170).name()));
    return button;
}

// A tall button of a bold word and a line under it.
QPushButton* twoLineButton(const QString& title, const QString& subtitle, const char* name, bool filled, int height,
                           QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedHeight(height);
    button->setCursor(Qt::PointingHandCursor);
    if (!filled) button->setProperty("buttonStyle", QStringLiteral("outlined"));
    // The button has no text of its own: two labels in a layout stand in for it, since QPushButton
    // draws its text in a single style.
    auto* lines = new QVBoxLayout(button);
    lines->setContentsMargins(12, 6, 12, 6);
    lines->setSpacing(0);
    const QString colour = filled ? QStringLiteral("white") : AppPalette::text().primary.name();
    for (const auto& [text, bold] : {std::pair{title, true}, std::pair{subtitle, false}}) {
        auto* label = new QLabel(text, button);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        // The labels cover most of the button; letting mouse events through makes a press on the
        // words reach the button beneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: %3;")
                                 .arg(colour, bold ? QStringLiteral("15") : QStringLiteral("11"),
                                      bold ? QStringLiteral("700") : QStringLiteral("500")));
        // refreshBar looks up "buttonTitle" by this name to swap the word while a print is
        // running, so the name must stay the same in both places.
        label->setObjectName(bold ? QStringLiteral("buttonTitle") : QStringLiteral("buttonSubtitle"));
        lines->addWidget(label);
    }
    return button;
}

}  // namespace

FavouriteItemsPage::FavouriteItemsPage(CounterServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("favouriteItemsPage"));
    // Taken before the signals are connected, so the first onSaleState compares against the sale
    // as it stood when the page opened, and tiles drawn below already show the quantities of a
    // sale in progress.
    m_seen = m_services.billing.state();
    m_qtys = CartQtyIndex::fromCart(m_seen.cartItems);
    m_hasHeld = m_services.held.hasHeld();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_bar = new CounterTopBar(t("Quick Items"), [this] { m_services.navigation.popIfPossible(); }, this);
    auto* manage = new QToolButton;
    manage->setObjectName(QStringLiteral("manageFavourites"));
    manage->setText(QStringLiteral("★"));
    manage->setToolTip(t(QStringLiteral("Manage favourites")));
    connect(manage, &QToolButton::clicked, this, [this] { openManageFavourites(); });
    m_bar->addButton(manage);
    page->addWidget(m_bar);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = new QPushButton(t(QStringLiteral("⏸  Held bill waiting — tap to resume  ›")), body);
    m_banner->setObjectName(QStringLiteral("heldBillBanner"));
    m_banner->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #9A3412; border: none; padding: 12px;"
                                           " text-align: left; font-weight: 600; }")
                                .arg(AppPalette::primarySoft().name()));
    // The member is declared as a plain QWidget, so the cast is needed to reach clicked. The task
    // returned by resumeHeld is dropped here, as with the other buttons: a QCoro task starts at
    // once and runs on without its handle.
    connect(static_cast<QPushButton*>(m_banner), &QPushButton::clicked, this, [this] { resumeHeld(); });
    column->addWidget(m_banner);

    auto* search = new CounterSearchField(body);
    m_search = search;
    m_search->setObjectName(QStringLiteral("quick_bill_search"));
    QAction* clear = search->clearAction();
    // Clearing skips the debounce: the wait is dropped, the query emptied and the grid redrawn at
    // once. If the emptied text starts a new wait through textChanged, applySearch finds the same
    // query and does nothing.
    connect(clear, &QAction::triggered, this, [this] {
        m_debounce.reset();
        m_query.clear();
        rebuildItems();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        // Each keystroke replaces the handle of the earlier wait, and the filter runs from
        // applySearch rather than here, so a word typed quickly need not rebuild the whole grid
        // for every letter.
        m_debounce = m_services.timers.startOneShot(kSearchDebounceMs, [this] { applySearch(); });
    });
    auto* searchBox = new QWidget(body);
    auto* searchRow = new QVBoxLayout(searchBox);
    searchRow->setContentsMargins(12, 10, 12, 4);
    searchRow->addWidget(m_search);
    column->addWidget(searchBox);

    m_chipRow = new CounterChipRow(40, body);
    column->addWidget(m_chipRow);

    m_scroll = new QScrollArea(body);
    m_scroll->setObjectName(QStringLiteral("quickItemsArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport is watched rather than the page because its width is what the tiles have to
    // fit: it also changes when the vertical scroll bar comes or goes while the page keeps its
    // size.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    m_body = body;
    page->addWidget(body, 1);

    // The veil belongs to the body but to no layout, so its size has to be set by hand in
    // resizeEvent and refreshVeil. It covers the banner, search, chips and grid; the bottom bar
    // lies outside it and is blocked by refreshBar disabling its buttons.
    m_veil = new QWidget(body);
    m_veil->setObjectName(QStringLiteral("quickPrintVeil"));
    m_veil->setAttribute(Qt::WA_StyledBackground);
    m_veil->setStyleSheet(QStringLiteral("QWidget#quickPrintVeil { background: rgba(0,0,0,102); }"
                                         "QFrame#quickPrintCard { background: white; border-radius: 14px; }"));
    auto* veilLayout = new QVBoxLayout(m_veil);
    auto* card = new QFrame(m_veil);
    card->setObjectName(QStringLiteral("quickPrintCard"));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(20, 16, 20, 16);
    cardRow->addWidget(new BusySpinner(22, 2.5, AppPalette::primary(), card));
    cardRow->addWidget(new QLabel(t(QStringLiteral("Saving & printing…")), card));
    veilLayout->addWidget(card, 0, Qt::AlignCenter);
    m_veil->hide();

    page->addWidget(buildBottomBar());

    // Connected before LoadProducts is sent at the end, so the page hears its result. The calls in
    // between draw whatever products and sale the blocs already hold.
    connect(&m_services.products, &ProductBloc::stateChanged, this, [this] { onProducts(); });
    connect(&m_services.billing, &BillingBloc::stateChanged, this, [this] { onSaleState(); });
    rebuildChips();
    rebuildItems();
    refreshBar();
    m_banner->setVisible(m_hasHeld);
    m_services.products.add(LoadProducts{false});
}

// The callback of a pending search uses the page, so its handle is let go first, while the page is
// still whole. The sheet pointer is guarded and reads null if the sheet was destroyed earlier.
FavouriteItemsPage::~FavouriteItemsPage() {
    m_debounce.reset();
    if (m_manageSheet) m_manageSheet->close();
}

// Splits the width into equal cells after taking off the grid's two side margins of 12 and the
// gaps between columns. At 720 there are 4 columns: (720 - 24 - 30) / 4 = 166.5. At 360 there are
// 3: (360 - 24 - 20) / 3, about 105.3. The margins must match those set in gridOf.
FavouriteItemsPage::GridMeasure FavouriteItemsPage::measureFor(double width) {
    const int columns = width >= 720 ? 4 : 3;
    return {columns, (width - 24 - (columns - 1) * kGap) / columns};
}

// Creates the bar with placeholder state only; the count, the total and which buttons are enabled
// come from refreshBar, which the constructor calls once the bar exists.
QWidget* FavouriteItemsPage::buildBottomBar() {
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("billSummaryBar"));
    bar->setStyleSheet(QStringLiteral("QFrame#billSummaryBar { background: #FFFFFF; border-top: 1px solid #E5E7EB; }"));
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(14, 8, 14, 12);
    column->setSpacing(8);
    auto* first = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_billCount = new QLabel(bar);
    m_billCount->setObjectName(QStringLiteral("billSummaryCount"));
    setLabelColor(m_billCount, AppFixedColors::kSecondaryText);
    m_billTotal = new QLabel(bar);
    m_billTotal->setObjectName(QStringLiteral("billSummaryTotal"));
    QFont big = m_billTotal->font();
    big.setBold(true);
    big.setPixelSize(20);
    m_billTotal->setFont(big);
    texts->addWidget(m_billCount);
    texts->addWidget(m_billTotal);
    first->addLayout(texts, 1);
    m_hold = miniAction(t(QStringLiteral("Hold")), AppIconKind::save, kOrange, "billSummaryHold", bar);
    connect(m_hold, &QPushButton::clicked, this, [this] { holdBill(); });
    m_clear = miniAction(t(QStringLiteral("Clear")), AppIconKind::deleteBin, AppFixedColors::kError, "billSummaryClear", bar);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearCart(); });
    first->addWidget(m_hold);
    first->addWidget(m_clear);
    column->addLayout(first);
    m_checkout = twoLineButton(QStringLiteral("Checkout"), QStringLiteral("Customer, payment & discount"),
                               "billSummaryCheckout", true, 58, bar);
    connect(m_checkout, &QPushButton::clicked, this, [this] { checkout(); });
    column->addWidget(m_checkout);
    m_cashPrint = twoLineButton(QStringLiteral("Cash & Print"), QStringLiteral("Save as cash + print"),
                                "billSummaryCashPrint", false, 54, bar);
    connect(m_cashPrint, &QPushButton::clicked, this, [this] { printDirect(); });
    column->addWidget(m_cashPrint);
    return bar;
}

// The body has its own size from the page layout, and the veil is no part of that layout, so it is
// fitted again on each resize of the page.
void FavouriteItemsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_veil->setGeometry(m_body->rect());
}

// Rebuilds the grid only when the column count changes or a cell differs by more than half a pixel
// from the one last drawn. With 3 columns, a viewport 1 pixel wider changes the cell by 0.33 and
// is ignored, while 2 pixels change it by 0.67 and redraw. Because the comparison is with the
// drawn size, small steps add up instead of being lost.
bool FavouriteItemsPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        const GridMeasure measure = measureFor(m_scroll->viewport()->width());
        if (measure.columns != m_shownColumns || std::abs(measure.cell - m_shownCell) > 0.5)
            QTimer::singleShot(0, this, [this] { rebuildItems(); });
    }
    return QWidget::eventFilter(watched, event);
}

// A published product list may bring other categories, names, prices or favourites, so both the
// chips and the grid are drawn anew without comparing.
void FavouriteItemsPage::onProducts() {
    rebuildChips();
    rebuildItems();
}

// Works out what changed by comparing the last state seen with the current one. m_seen is replaced
// before anything else is done, so if an event sent from here publishes a new state at once, the
// nested call starts from the right point, while this one goes on with its own two copies.
void FavouriteItemsPage::onSaleState() {
    const BillingState before = m_seen;
    m_seen = m_services.billing.state();
    const BillingState now = m_seen;
    // Only a counter on show answers the sale's error: one standing hidden under the checkout
    // took the error of the checkout's own save away from it, which then showed "Saving…" for good.
    if (now.error && now.error != before.error && isVisible()) {
        // The error is cleared right after it is shown, so the same text can be reported again
        // later: an error equal to the previous one does not pass the test above.
        showSaleError(this, now);
        m_services.billing.add(ClearBillingFeedbackEvent{});
    }
    followQuickPrint(this, m_services, before, now);
    // The tiles depend on the sale only through the quantities on them, so the costly rebuild is
    // skipped for other changes. The index must be renewed first, because gridOf reads m_qtys for
    // each tile.
    if (!CartQtyIndex::sameQtys(before.cartItems, now.cartItems)) {
        m_qtys = CartQtyIndex::fromCart(now.cartItems);
        rebuildItems();
    }
    if (before.isQuickPrinting != now.isQuickPrinting) refreshVeil();
    refreshBar();
}

// Fits the veil again before showing it, as the body may have changed height without a resize of
// the page, and raises it above the siblings it has to cover.
void FavouriteItemsPage::refreshVeil() {
    m_veil->setGeometry(m_body->rect());
    m_veil->setVisible(m_services.billing.state().isQuickPrinting);
    m_veil->raise();
}

QList<Product> FavouriteItemsPage::activeProducts() const {
    QList<Product> active;
    for (const Product& product : m_services.products.state().products)
        if (product.isActive) active.append(product);
    return active;
}

// Collects each distinct category of the active products, so a category with only inactive
// products gets no chip. Blank categories are left out, but the text is otherwise kept untrimmed,
// because applyFilters compares it exactly with the product's own.
void FavouriteItemsPage::rebuildChips() {
    m_chipRow->clear();
    m_chips.clear();
    QStringList categories;
    for (const Product& product : activeProducts())
        if (!product.category.trimmed().isEmpty() && !categories.contains(product.category)) categories.append(product.category);
    std::sort(categories.begin(), categories.end());
    const auto addChip = [this](const QString& label, const QString& key) {
        auto* chip = new AppSelectChip(label, key == m_category, [this, key] {
            // A tap on the selected category goes back to all: with "Drinks" selected, tapping
            // "Drinks" gives kAll, and tapping "Snacks" gives "Snacks". A tap on the all chip
            // keeps kAll.
            setCategory(key != kAll && key == m_category ? kAll : key);
        });
        chip->setObjectName(QStringLiteral("quick_category_") + key);
        // setCategory matches chips by this key and not by the label, which for the all chip is
        // translated.
        chip->setProperty("categoryKey", key);
        m_chipRow->addChip(chip);
        m_chips.append(chip);
    };
    addChip(t("All"), kAll);
    for (const QString& category : categories) addChip(category, category);
    m_chipRow->finish();
}

// This runs from a chip's own callback, so the row is kept and only the selected marks change; the
// chip that was tapped stays in place throughout.
void FavouriteItemsPage::setCategory(const QString& category) {
    m_category = category;
    for (AppSelectChip* chip : std::as_const(m_chips)) chip->setSelected(chip->property("categoryKey").toString() == m_category);
    rebuildItems();
}

// The query is stored trimmed and in lower case, the form applyFilters relies on. Typing only a
// space, or retyping the same word in capitals, leaves it equal and saves a rebuild.
void FavouriteItemsPage::applySearch() {
    const QString query = m_search->text().trimmed().toLower();
    if (query == m_query) return;
    m_query = query;
    rebuildItems();
}

// A product must pass the category and the query together. The query may sit anywhere inside the
// name, SKU, brand, category or one of the scan codes, so "tea" keeps "Green Tea". An empty query
// lets everything in the category through.
QList<Product> FavouriteItemsPage::applyFilters(const QList<Product>& products) const {
    QList<Product> kept;
    for (const Product& p : products) {
        if (!p.isActive) continue;
        if (m_category != kAll && p.category != m_category) continue;
        if (!m_query.isEmpty()) {
            const QStringList texts = QStringList{p.name, p.sku, p.brand, p.category} + p.scanCodes();
            if (std::none_of(texts.begin(), texts.end(), [this](const QString& text) { return text.toLower().contains(m_query); }))
                continue;
        }
        kept.append(p);
    }
    return kept;
}

// Splits the filtered products so that each appears once: a favourite goes into the first section
// and not into its category group as well. No section is ever empty, which rebuildItems relies on
// when it looks at a section's first product. Names are compared by character code, so capitals
// come before small letters, and products with equal names keep their list order.
QList<FavouriteItemsPage::Section> FavouriteItemsPage::sections() const {
    const QList<Product> filtered = applyFilters(activeProducts());
    QList<Product> favourites;
    std::map<QString, QList<Product>> groups;  // ordered by title
    for (const Product& p : filtered) {
        if (p.isFavourite)
            favourites.append(p);
        else
            groups[p.category.trimmed().isEmpty() ? t("Other") : p.category].append(p);
    }
    const auto byName = [](const Product& a, const Product& b) { return a.name < b.name; };
    QList<Section> result;
    if (!favourites.isEmpty()) {
        std::stable_sort(favourites.begin(), favourites.end(), byName);
        result.append({t("Favourites"), favourites});
    }
    for (auto& [title, products] : groups) {
        std::stable_sort(products.begin(), products.end(), byName);
        result.append({title, products});
    }
    return result;
}

// Builds the complete new content before swapping it in, and keeps the scroll position so that
// adding an item far down the list does not jump to the top. On the first call there is no widget
// yet and the position is 0.
void FavouriteItemsPage::rebuildItems() {
    const int scrollTop = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("quickItemsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    const GridMeasure measure = measureFor(m_scroll->viewport()->width());
    // Remembered for eventFilter, which compares later widths with the size actually drawn.
    m_shownColumns = measure.columns;
    m_shownCell = measure.cell;
    // Tested on the active products before filtering, so a search without results gives the "no
    // match" text further down and not the invitation to add products.
    if (activeProducts().isEmpty()) {
        column->addStretch();
        auto* star = new QLabel(QStringLiteral("★"), content);
        star->setAlignment(Qt::AlignCenter);
        star->setStyleSheet(QStringLiteral("color: #F59E0B; font-size: 40px;"));
        column->addWidget(star);
        auto* title = new QLabel(t(QStringLiteral("No items yet")), content);
        title->setObjectName(QStringLiteral("emptyFavouritesTitle"));
        title->setAlignment(Qt::AlignCenter);
        QFont bold = title->font();
        bold.setBold(true);
        bold.setPixelSize(18);
        title->setFont(bold);
        column->addWidget(title);
        auto* text = new QLabel(t(QStringLiteral("Add products, then star favourites for one-tap billing.")), content);
        text->setAlignment(Qt::AlignCenter);
        setLabelColor(text, AppFixedColors::kSecondaryText);
        column->addWidget(text);
        auto* pick = new QPushButton(t(QStringLiteral("Pick items")), content);
        pick->setObjectName(QStringLiteral("emptyFavouritesPick"));
        connect(pick, &QPushButton::clicked, this, [this] { openManageFavourites(); });
        column->addWidget(pick, 0, Qt::AlignHCenter);
        auto* items = new QPushButton(t(QStringLiteral("Go to Items")), content);
        items->setObjectName(QStringLiteral("emptyFavouritesGoToItems"));
        items->setFlat(true);
        connect(items, &QPushButton::clicked, this, [this] {
            if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/products"), {}, {});
        });
        column->addWidget(items, 0, Qt::AlignHCenter);
        column->addStretch();
    } else {
        const QList<Section> shown = sections();
        if (shown.isEmpty()) {
            auto* none = new QLabel(t("No items match your search."), content);
            none->setObjectName(QStringLiteral("quickItemsNoMatch"));
            none->setAlignment(Qt::AlignCenter);
            column->addStretch();
            column->addWidget(none);
            column->addStretch();
        }
        for (const Section& section : shown) {
            // Only the first section can hold favourites, as sections() sends every favourite
            // there. Checking the product and not the title keeps the star off a category that
            // happens to be called "Favourites".
            const bool favourites = &section == &shown.front() && section.products.front().isFavourite;
            column->addWidget(favourites ? sectionLabel(QStringLiteral("★"), kAmber, section.title, content)
                                         : sectionLabel(QStringLiteral("▦"), AppFixedColors::kSecondaryText,
                                                        section.title, content));
            column->addWidget(gridOf(section.products, measure, content));
        }
        column->addStretch();
    }
    // takeWidget hands the old content over to the caller, so it must be deleted here; setWidget
    // then passes the new one to the scroll area. The scroll bar limits the restored value if the
    // new content is shorter.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrollTop);
}

// Lays square tiles row by row: with 4 columns, product 5 lands in row 1, column 1. The side is
// the cell rounded down, so 166.5 gives 166 and the row never outgrows the viewport. Each tile's
// callbacks hold their own copy of the product and so do not depend on the list passed in.
QWidget* FavouriteItemsPage::gridOf(const QList<Product>& products, const GridMeasure& measure, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(12, 0, 12, 4);
    grid->setHorizontalSpacing(kGap);
    grid->setVerticalSpacing(kGap);
    const CounterStockRules rules = m_services.switches().stock;
    const int side = static_cast<int>(std::floor(measure.cell));
    for (qsizetype i = 0; i < products.size(); ++i) {
        const Product& product = products.at(i);
        auto* tile = new PosProductTile({.product = product,
                                         .pictureExtent = measure.cell - 12,
                                         .qtyOnBill = m_qtys.qtyOf(product.id),
                                         .rules = rules,
                                         .onAdd = [this, product] { addOrInc(product); },
                                         .onDecrement =
                                             [this, product](double) {
                                                 PosSoundService::instance().playItemRemove();
                                                 takeOneOff(m_services.billing, product);
                                             }},
                                        holder);
        tile->setObjectName(product.id);
        tile->setFixedSize(side, side);
        grid->addWidget(tile, static_cast<int>(i / measure.columns), static_cast<int>(i % measure.columns));
    }
    // Keeps short rows aligned with full ones: a section of one product still reserves every
    // column. The empty extra column after them takes the leftover width, so the tiles stay packed
    // to the left.
    for (int c = 0; c < measure.columns; ++c) grid->setColumnMinimumWidth(c, side);
    grid->setColumnStretch(measure.columns, 1);
    return holder;
}

// The product is taken by value so that it lives in the task itself. The add flow may wait for a
// choice of size, and a rebuild in the meantime deletes the tile whose callback held the original.
QCoro::Task<> FavouriteItemsPage::addOrInc(Product product) {
    PosSoundService::instance().playItemClick();
    const PosCartAddOptions options{.chooseSize = true};
    co_await m_services.addFlow.addProductToPosCart(this, product, options);
}

// Reads the live sale and sets the count, total and buttons from it. The count adds up quantities
// and not lines, so lines of 2 and 1.5 make 3.5. Hold and Clear stay usable on an empty bill,
// while Checkout and Cash & Print also need a quantity above zero; all four are off during a quick
// print.
void FavouriteItemsPage::refreshBar() {
    const BillingState& sale = m_services.billing.state();
    const double n = std::accumulate(sale.cartItems.begin(), sale.cartItems.end(), 0.0,
                                     [](double sum, const CartItem& line) { return sum + line.quantity; });
    m_billCount->setText(n > 0 ? t(QStringLiteral("{count} in bill"),
                                   {{QStringLiteral("count"), Qty::counted(n, t(QStringLiteral("item")), t(QStringLiteral("items")))}})
                               : t(QStringLiteral("No items selected")));
    const BillTotals totals = m_services.billing.totals();
    // The total shown includes the rounding: 99.60 before rounding with a round-off of 0.40 reads
    // 100.00.
    m_billTotal->setText(moneyText(totals.totalBeforeRound + totals.roundOffAmount, 2));
    const bool printing = sale.isQuickPrinting;
    m_hold->setEnabled(!printing);
    m_clear->setEnabled(!printing);
    m_checkout->setEnabled(n > 0 && !printing);
    m_cashPrint->setEnabled(n > 0 && !printing);
    m_cashPrint->findChild<QLabel*>(QStringLiteral("buttonTitle"))
        ->setText(printing ? QStringLiteral("…") : t(QStringLiteral("Cash & Print")));
}

// Checks the cart itself as well as relying on the disabled button, since the method is public and
// can be called without it. The route is opened only if a push function was supplied.
void FavouriteItemsPage::checkout() {
    if (m_services.billing.state().cartItems.isEmpty()) {
        AppToast::error(this, t(QStringLiteral("Add items to checkout")));
        return;
    }
    if (m_services.navigation.push) m_services.navigation.push(QStringLiteral("/billing/checkout"), {}, {});
}

// Refuses an empty cart and a second print while one is running, then waits for the last-unit
// confirmation before sending the print event. The veil, the disabled buttons and the follow-up
// come later through onSaleState, once the billing bloc reports isQuickPrinting.
QCoro::Task<> FavouriteItemsPage::printDirect() {
    const BillingState sale = m_services.billing.state();
    if (sale.cartItems.isEmpty()) {
        AppToast::error(this, t(QStringLiteral("Add items to print")));
        co_return;
    }
    if (sale.isPrinting || sale.isQuickPrinting) co_return;
    // The page can be closed while the question is open. After the wait this pointer is tested
    // before any member is touched.
    const QPointer<FavouriteItemsPage> self(this);
    const QList<CartItem> cart = sale.cartItems;
    const bool go = co_await m_services.confirmLastUnitSale(this, cart);
    if (!go || !self) co_return;
    m_services.billing.add(quickPrintEventFor(loadedShop(m_services)));
}

// When parkSale gives no ticket, the banner and the toast are left alone. Nothing is awaited, so
// the whole method runs within the click.
QCoro::Task<> FavouriteItemsPage::holdBill() {
    const std::optional<HeldTicket> ticket = parkSale(this, m_services);
    if (!ticket) co_return;
    m_hasHeld = true;
    m_banner->setVisible(true);
    AppToast::success(this, ticket->label + t(QStringLiteral(" saved. Start a new order")));
}

QCoro::Task<> FavouriteItemsPage::resumeHeld() {
    // Read before the current sale is parked. With A and B held and C on screen, B is the newest
    // and comes back; read after parking, the newest would be C itself.
    const QList<HeldTicket> tickets = m_services.held.loadAll();
    if (tickets.isEmpty()) {
        // The banner can outlast the tickets if they were taken elsewhere; a tap on it then only
        // hides it.
        m_hasHeld = false;
        m_banner->hide();
        co_return;
    }
    const HeldTicket newest = tickets.back();
    // Resuming replaces the sale in progress: a sale on screen is parked first, so it is never
    // lost, and stays when it cannot be.
    if (!m_services.billing.state().cartItems.isEmpty() && !parkSale(this, m_services)) co_return;
    restoreHeldTicket(this, m_services, newest);
    // Asked from the store again, because older tickets, or the sale parked a moment ago, may
    // still be waiting and should keep the banner up.
    m_hasHeld = m_services.held.hasHeld();
    m_banner->setVisible(m_hasHeld);
}

// Asks before emptying the bill. Only the event is sent from here: the tiles and the total follow
// when the bloc publishes the emptied cart. As in printDirect, the page may go away during the
// question, hence the guarded pointer.
QCoro::Task<> FavouriteItemsPage::clearCart() {
    if (m_services.billing.state().cartItems.isEmpty()) {
        AppToast::success(this, t(QStringLiteral("Cart is already empty")));
        co_return;
    }
    const QPointer<FavouriteItemsPage> self(this);
    ConfirmRequest request{.title = QStringLiteral("Clear cart?"),
                           .message = QStringLiteral("Remove all items from the current bill?"),
                           .confirmLabel = QStringLiteral("Clear"),
                           .destructive = true};
    const bool confirmed = co_await askToConfirm(this, request);
    if (!confirmed || !self) co_return;
    m_services.billing.add(ClearCartEvent{});
    AppToast::success(this, t(QStringLiteral("Cart cleared")));
}

// Opens one sheet at a time: the guarded pointer is null again once the sheet is destroyed. It
// sorts its own copy of the products and lists inactive ones too, unlike the grid. A switch is
// saved as soon as it is flipped, so Done only closes the sheet.
void FavouriteItemsPage::openManageFavourites() {
    if (m_manageSheet) return;
    std::vector<Product> listed = m_services.products.state().products;
    std::stable_sort(listed.begin(), listed.end(), [](const Product& a, const Product& b) { return a.name < b.name; });
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(16, 0, 16, 8);
    rows->setSpacing(0);
    if (listed.empty()) rows->addWidget(new QLabel(t(QStringLiteral("No products yet")), content));
    QList<QCheckBox*> switches;
    for (const Product& product : listed) {
        auto* row = new QWidget(content);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        line->addWidget(new ProductThumbnail(product.imagePath.value_or(QString()),
                                             {.side = 44, .cornerRadius = 8, .listCopyEnough = true}, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(product.name, row);
        name->setTextFormat(Qt::PlainText);
        texts->addWidget(name);
        auto* price = new QLabel(moneyText(product.price, 2), row);
        setLabelColor(price, AppFixedColors::kSecondaryText);
        texts->addWidget(price);
        line->addLayout(texts, 1);
        auto* toggle = new QCheckBox(row);
        toggle->setObjectName(QStringLiteral("favourite_switch_") + product.id);
        toggle->setProperty("productId", product.id);
        // Set before the signal is connected, so filling in the sheet sends no updates.
        toggle->setChecked(product.isFavourite);
        const QString id = product.id;
        const Product given = product;
        connect(toggle, &QCheckBox::toggled, this, [this, id, given](bool on) {
            // The product as the list holds it now; the copy the sheet got when it has gone.
            Product current = given;
            for (const Product& p : m_services.products.state().products)
                if (p.id == id) current = p;
            current.isFavourite = on;
            m_services.products.add(UpdateProduct{current});
        });
        line->addWidget(toggle);
        rows->addWidget(row);
        switches.append(toggle);
    }
    auto* done = new PrimaryButton(t(QStringLiteral("Done")), {}, content);
    done->setObjectName(QStringLiteral("manageFavouritesDone"));
    rows->addSpacing(12);
    rows->addWidget(done);
    m_manageSheet = new ModalSheet(this, content, {.title = QStringLiteral("Manage favourites"), .okButton = false,
                                                   .heightShare = 0.92});
    m_manageSheet->setObjectName(QStringLiteral("manageFavouritesSheet"));
    // The callback holds its own guarded copy of the pointer, so a press after the sheet has been
    // destroyed does nothing.
    done->setOnPressed([sheet = m_manageSheet] {
        if (sheet) sheet->close();
    });
    // Each switch follows the stored value as the product list is published again.
    connect(&m_services.products, &ProductBloc::stateChanged, m_manageSheet, [this, switches] {
        for (QCheckBox* toggle : switches) {
            const QString id = toggle->property("productId").toString();
            for (const Product& p : m_services.products.state().products) {
                if (p.id != id) continue;
                // Without the blocker, setChecked would emit toggled and send another
                // UpdateProduct, whose published result would lead back here.
                const QSignalBlocker quiet(toggle);
                toggle->setChecked(p.isFavourite);
            }
        }
    });
}

}  // namespace morvane
