/*
 * Builds a bill from short typed entries such as "5 Tea" or "101". Each change of the entry line
 * is parsed and searched in an index of the active products, and the matches fill a suggestion
 * list; Enter, a click or the on-screen keypad then leads through commit() or add() to the
 * addToCart service. The page keeps no cart of its own: it redraws from the billing bloc's state
 * whenever that changes, and holds only the entry text last seen, the suggestions with their
 * highlight, and the id of the line picked. The product index and the quick items are rebuilt
 * together when the catalogue changes.
 */
#include "features/billing/presentation/pages/fast_entry_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/billing/pos_shortcut_keys.h"
#include "core/billing/qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/sound/pos_sound_service.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/elided_text.h"
#include "features/billing/domain/fast_entry_input.h"
#include "features/billing/domain/fast_entry_keys.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/pages/fast_entry_shortcut_editor.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

constexpr QRgb kDarkKey = 0xFF1F2937;

// For the amounts in the table rows only; the grand total goes through money(), which keeps the
// paise.
QString rupeesWhole(double amount) {
    return moneyText(amount, 0);
}

// The suggestion's price: whole when it is, else with two decimals.
QString suggestionPrice(double price) {
    // 120 is shown without decimals and 92.5 with two. The comparison is exact, unlike the small
    // tolerance in money().
    return moneyText(price, price == std::round(price) ? 0 : 2);
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    return label;
}

}  // namespace

// The widgets come first, then the connections, then a first refresh of each part. The refreshes
// write into labels and layouts that the two build methods create, so they cannot run earlier.
FastEntryPage::FastEntryPage(FastEntryPageServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("fast_entry_page"));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(20, 16, 20, 16);
    columns->setSpacing(kColumnGap);
    columns->addWidget(buildBillColumn(), 1);
    QWidget* keypad = buildKeypadColumn();
    keypad->setFixedWidth(kKeypadWidth);
    columns->addWidget(keypad);

    // textChanged, not textEdited, because the keypad changes the text from code and those changes
    // must search as well.
    connect(m_entry, &QLineEdit::textChanged, this, &FastEntryPage::onEntryEdited);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    connect(m_entry, &QLineEdit::returnPressed, this, [this] { commit(); });
    connect(&m_services.billing, &BillingBloc::stateChanged, this, &FastEntryPage::refreshSale);
    // The order counts: reindexIfChanged() fills m_quickItems, and refreshQuickItems() then draws
    // them.
    connect(&m_services.products, &ProductBloc::stateChanged, this, [this] {
        reindexIfChanged();
        refreshQuickItems();
    });
    // These two registrations are not Qt connections and do not end with the page; the ids they
    // return are needed to take them back in the destructor.
    m_keysListener = m_services.keys.listenable().addListener([this] { refreshLegend(); });
    m_keyHandler = HardwareKeyboard::instance().addHandler([this](LogicalKey key) { return onKey(key); });

    // The same order as on a catalogue change: the index and quick items first, then the label
    // that lists them.
    reindexIfChanged();
    refreshQuickItems();
    refreshSale();
    refreshLegend();
    // After the first frame, as the page is on screen.
    QTimer::singleShot(0, this, [this] { m_entry->setFocus(); });
}

// Both callbacks hold a bare pointer to this page. Left registered, the next key press or key
// change would call into a destroyed object.
FastEntryPage::~FastEntryPage() {
    HardwareKeyboard::instance().removeHandler(m_keyHandler);
    m_services.keys.listenable().removeListener(m_keysListener);
}

// Creates the widgets the refresh methods later write to: the table and order labels, the entry,
// the suggestions, the cart lines, the total and the quick items line.
QWidget* FastEntryPage::buildBillColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("fast_entry_bill"));
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* back = new QToolButton(column);
    back->setObjectName(QStringLiteral("fast_entry_back"));
    back->setToolTip(t(QStringLiteral("Back")));
    back->setAutoRaise(true);
    back->setIcon(appIcon(AppIconKind::chevronLeft, AppPalette::primary(), 26));
    back->setIconSize(QSize(26, 26));
    connect(back, &QToolButton::clicked, this, [this] { m_services.navigation.popIfPossible(); });
    head->addWidget(back);
    auto* title = new QLabel(t(QStringLiteral("FAST BILLING")), column);
    QFont titleFont = title->font();
    // This font is used again for the total row at the bottom, so a change here alters both.
    titleFont.setBold(true);
    titleFont = AppFonts::scaled(titleFont, 1.35);
    title->setFont(titleFont);
    head->addWidget(title);
    auto* chip = new QLabel(t(QStringLiteral("Keyboard mode")), column);
    chip->setObjectName(QStringLiteral("fast_entry_mode_chip"));
    chip->setStyleSheet(QStringLiteral("QLabel#fast_entry_mode_chip { background: %1; color: %2; border-radius: 10px;"
                                       " padding: 2px 10px; }")
                            .arg(AppPalette::primarySoft().name(), AppPalette::text().primaryOnSoft.name()));
    head->addWidget(chip);
    head->addStretch();
    m_tableLabel = new QLabel(column);
    m_tableLabel->setObjectName(QStringLiteral("fast_entry_table"));
    head->addWidget(m_tableLabel);
    head->addSpacing(16);
    m_orderLabel = new QLabel(column);
    m_orderLabel->setObjectName(QStringLiteral("fast_entry_order"));
    QFont strong = m_orderLabel->font();
    strong.setBold(true);
    m_orderLabel->setFont(strong);
    head->addWidget(m_orderLabel);
    rows->addLayout(head);

    m_entry = new QLineEdit(column);
    m_entry->setObjectName(QStringLiteral("fast_entry_line"));
    m_entry->setPlaceholderText(t(QStringLiteral("5 Tea   or   Tea 5   or   101")));
    QFont entryFont = m_entry->font();
    entryFont.setBold(true);
    entryFont = AppFonts::scaled(entryFont, 1.6);
    m_entry->setFont(entryFont);
    m_entry->setMinimumHeight(56);
    rows->addWidget(m_entry);
    auto* hint = new QLabel(t(QStringLiteral("Matches appear as you type. Enter adds the highlighted item.")), column);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    rows->addWidget(hint);

    m_suggestionList = new QListWidget(column);
    m_suggestionList->setObjectName(QStringLiteral("fast_entry_suggestions"));
    m_suggestionList->setMaximumHeight(kSuggestionsMaxHeight);
    // Without focus of its own the list cannot take the caret from the entry line, so the cashier
    // can click a match and go on typing.
    m_suggestionList->setFocusPolicy(Qt::NoFocus);
    m_suggestionList->setVisible(false);
    // The highlight is a light shade, so the row's own dark text stays readable on it.
    m_suggestionList->setStyleSheet(QStringLiteral("QListWidget#fast_entry_suggestions::item:selected { background: %1; }"
                                                   " QListWidget#fast_entry_suggestions { background: %2; }")
                                        .arg(AppPalette::primarySoft().name(), QColor(AppFixedColors::kSurface).name()));
    // Takes the product by row number, which works because refreshSuggestions() adds exactly one
    // row per entry of m_suggestions, in the same order.
    connect(m_suggestionList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = m_suggestionList->row(item);
        if (row < 0 || row >= m_suggestions.size()) return;
        // A text without a usable quantity still adds one piece, and "5 Tea" adds five.
        const int quantity = std::max(1, parseFastEntry(m_entry->text()).quantity);
        add(m_suggestions[row], quantity, true);
    });
    rows->addWidget(m_suggestionList);

    m_lines = new QTableWidget(0, 3, column);
    m_lines->setObjectName(QStringLiteral("fast_entry_lines"));
    m_lines->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Amount")});
    m_lines->verticalHeader()->setVisible(false);
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Kept out of the focus chain like the suggestions, so a click on a line leaves the caret in
    // the entry.
    m_lines->setFocusPolicy(Qt::NoFocus);
    m_lines->setShowGrid(false);
    // Fixed sections leave the widths to fitLineColumns() alone.
    m_lines->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The table is hidden until the first line and gets its width only when it shows.
    m_lines->viewport()->installEventFilter(this);
    // Remembers the clicked line by id and not by row, so the choice stays right when other lines
    // are added or removed. refreshSale() then moves the highlight.
    connect(m_lines, &QTableWidget::cellClicked, this, [this](int row, int) {
        const QList<CartItem>& cart = m_services.billing.state().cartItems;
        if (row < 0 || row >= cart.size()) return;
        m_selectedLineId = cart[row].lineId;
        refreshSale();
    });
    // The table and the empty-cart label share the same stretch, and refreshSale() shows one and
    // hides the other, so the rows below do not jump.
    rows->addWidget(m_lines, 1);
    m_emptyCart = new QLabel(t(QStringLiteral("Type an item or code, then Enter.")), column);
    m_emptyCart->setObjectName(QStringLiteral("fast_entry_empty"));
    m_emptyCart->setAlignment(Qt::AlignCenter);
    m_emptyCart->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    rows->addWidget(m_emptyCart, 1);

    auto* totalRow = new QHBoxLayout;
    auto* totalWord = new QLabel(t(QStringLiteral("Total")), column);
    totalWord->setFont(titleFont);
    totalRow->addWidget(totalWord);
    totalRow->addStretch();
    m_total = new QLabel(column);
    m_total->setObjectName(QStringLiteral("fast_entry_total"));
    m_total->setFont(titleFont);
    totalRow->addWidget(m_total);
    rows->addLayout(totalRow);

    m_quickLine = new QLabel(column);
    m_quickLine->setObjectName(QStringLiteral("fast_entry_quick"));
    m_quickLine->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    rows->addWidget(m_quickLine);
    return column;
}

// Lays out the digit keys and, under them, the list of shortcuts, which is filled by
// refreshLegend().
QWidget* FastEntryPage::buildKeypadColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("fast_entry_keypad"));
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    rows->addWidget(heading(t(QStringLiteral("NUMERIC KEYPAD")), column));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    // The order of the list is the layout, three to a row: "0" is at index 10, so it lands in row
    // 3, column 1, between the erase key and ENTER. The same strings are compared in the click
    // handler, so a changed caption needs a change there too.
    const QStringList keys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "⌫", "0", "ENTER"};
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        auto* button = new QPushButton(key, column);
        button->setObjectName(QStringLiteral("fast_entry_key_") + (key == "⌫" ? QStringLiteral("back") : key));
        // Keeps the entry focused with its selection intact, so a digit replaces the selected text
        // just as a real key would.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(54);
        const QColor fill = key == "ENTER" ? AppPalette::primary() : QColor(kDarkKey);
        const QColor ink = key == "ENTER" ? AppPalette::text().onPrimary : QColor(Qt::white);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                             " font-size: 18px; font-weight: 600; }")
                                  .arg(fill.name(), ink.name()));
        // The key is copied into the lambda, since the loop's variable is gone by the time of the
        // click.
        connect(button, &QPushButton::clicked, this, [this, key] {
            if (key == "ENTER") {
                commit();
            } else if (key == "⌫") {
                backspace();
            } else {
                typeKey(key);
            }
        });
        grid->addWidget(button, i / 3, i % 3);
    }
    rows->addLayout(grid);
    auto* shortcutsRow = new QHBoxLayout;
    shortcutsRow->addWidget(heading(t(QStringLiteral("SHORTCUTS")), column));
    shortcutsRow->addStretch();
    auto* edit = new QPushButton(t(QStringLiteral("Edit")), column);
    edit->setObjectName(QStringLiteral("fast_entry_edit_keys"));
    edit->setFlat(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppPalette::text().primary.name()));
    connect(edit, &QPushButton::clicked, this, &FastEntryPage::editKeys);
    shortcutsRow->addWidget(edit);
    rows->addLayout(shortcutsRow);
    auto* help = new QLabel(t(QStringLiteral("1–9  Quick item      0–9  Quantity or code")), column);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
    rows->addWidget(help);
    auto* scroll = new QScrollArea(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* legend = new QWidget(scroll);
    // refreshLegend() reaches the holder widget through this layout, so the layout has to be set
    // on a widget.
    m_legendRows = new QVBoxLayout(legend);
    m_legendRows->setContentsMargins(0, 0, 0, 0);
    m_legendRows->setSpacing(4);
    scroll->setWidget(legend);
    rows->addWidget(scroll, 1);
    return column;
}

// Drops the decimals when the amount is within 0.001 of a whole number, which absorbs rounding
// left over from sums: 449.9996 is shown as 450, while 262.5 keeps two decimals.
QString FastEntryPage::money(double amount) {
    const double whole = std::round(amount);
    if (std::abs(amount - whole) < 0.001) return moneyText(whole, 0);
    return moneyText(amount, 2);
}

// The line clicked last, if it is still in the cart, else the last line, and nothing for an empty
// cart. An id whose line has gone is passed over here, so nobody has to clear it on removal.
std::optional<QString> FastEntryPage::targetLineId() const {
    const QList<CartItem>& cart = m_services.billing.state().cartItems;
    if (cart.isEmpty()) return std::nullopt;
    if (m_selectedLineId)
        for (const CartItem& line : cart)
            if (line.lineId == *m_selectedLineId) return line.lineId;
    return cart.back().lineId;
}

QString FastEntryPage::headerOrderText() const {
    const std::optional<Bill>& editing = m_services.billing.state().editingBill;
    return t(QStringLiteral("Order # %1")).arg(editing ? editing->billNo : t(QStringLiteral("New")));
}

// Shows a dash when the kitchen service has no table caption to give.
QString FastEntryPage::headerTableText() const {
    const QString caption = shownTableCaption(m_services.kitchen.activeTableLabel());
    return t(QStringLiteral("Table: %1")).arg(caption.isEmpty() ? QStringLiteral("—") : caption);
}

QString FastEntryPage::totalText() const {
    return m_total->text();
}

// Redraws the whole sale side from the billing state. It runs on each state change, on a resize
// and after a line is picked, so it must not depend on what was drawn before.
void FastEntryPage::refreshSale() {
    const BillingState& sale = m_services.billing.state();
    m_tableLabel->setText(headerTableText());
    m_orderLabel->setText(headerOrderText());
    const QList<CartItem>& cart = sale.cartItems;
    m_lines->setVisible(!cart.isEmpty());
    m_emptyCart->setVisible(cart.isEmpty());
    // The row count is set before the cells, because a table ignores items for rows it does not
    // have. A smaller count also drops the rows of removed lines.
    m_lines->setRowCount(static_cast<int>(cart.size()));
    for (int row = 0; row < cart.size(); ++row) {
        const CartItem& line = cart[row];
        const auto cell = [](const QString& text, Qt::Alignment align) {
            // Ownership passes to the table with setItem, which deletes the cell it replaces.
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(align | Qt::AlignVCenter);
            return item;
        };
        m_lines->setItem(row, 0, cell(line.product.name, Qt::AlignLeft));
        m_lines->setItem(row, 1, cell(Qty::format(line.quantity, line.product.unit), Qt::AlignRight));
        m_lines->setItem(row, 2, cell(rupeesWhole(line.total()), Qt::AlignRight));
    }
    // The highlight follows targetLineId(), so with nothing picked the last line is the one shown
    // as selected.
    const std::optional<QString> target = targetLineId();
    m_lines->clearSelection();
    for (int row = 0; row < cart.size(); ++row)
        if (target && cart[row].lineId == *target) m_lines->selectRow(row);
    fitLineColumns();
    // Taken from the billing totals and not summed from the rows, whose amounts are shown without
    // paise.
    m_total->setText(money(m_services.billing.totals().totalAmount));
}

// Splits the width 5:2:2, and the last column takes what integer division leaves over: a width of
// 100 gives 55, 22 and 23. The floor of 90 keeps the columns usable (50, 20, 20) while the
// viewport has no real width yet.
void FastEntryPage::fitLineColumns() {
    const int width = std::max(90, m_lines->viewport()->width());
    m_lines->setColumnWidth(0, width * 5 / 9);
    m_lines->setColumnWidth(1, width * 2 / 9);
    m_lines->setColumnWidth(2, width - width * 5 / 9 - width * 2 / 9);
}

// Only watches the viewport's size; the event goes on to the table as usual.
bool FastEntryPage::eventFilter(QObject* watched, QEvent* event) {
    if (m_lines && watched == m_lines->viewport() && event->type() == QEvent::Resize) fitLineColumns();
    return QWidget::eventFilter(watched, event);
}

// Rebuilds all rows, since any key may have changed. The closing stretch is a layout item without
// a widget, and deleting the null pointer it returns does nothing.
void FastEntryPage::refreshLegend() {
    while (QLayoutItem* item = m_legendRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* holder = m_legendRows->parentWidget();
    for (int i = 0; i < kFastEntryActionCount; ++i) {
        const auto action = static_cast<FastEntryAction>(i);
        auto* row = new QLabel(holder);
        row->setObjectName(QStringLiteral("fast_entry_legend_") + fastEntryActionName(action));
        row->setText(PosShortcutKeys::labelOf(m_services.keys.keyFor(action)) + QStringLiteral("  ") +
                     fastEntryActionLabel(action));
        m_legendRows->addWidget(row);
    }
    m_legendRows->addStretch();
}

// The same texts as the labels made in refreshLegend(), in the same order. The two build them
// separately, so a change to the wording belongs in both.
QStringList FastEntryPage::legend() const {
    QStringList rows;
    for (int i = 0; i < kFastEntryActionCount; ++i) {
        const auto action = static_cast<FastEntryAction>(i);
        rows.append(PosShortcutKeys::labelOf(m_services.keys.keyFor(action)) + QStringLiteral("  ") +
                    fastEntryActionLabel(action));
    }
    return rows;
}

// Redraws the list from m_suggestions and m_highlight. Whoever changes either has to call this, or
// the rows no longer match the products a click or Enter would add.
void FastEntryPage::refreshSuggestions() {
    m_suggestionList->clear();
    constexpr int kRowHeight = 52;
    for (int row = 0; row < m_suggestions.size(); ++row) {
        const Product& product = m_suggestions[row];
        // The short code goes first and the barcode stands in for it. A code of blanks counts as
        // none, and with neither the row shows only the name and price.
        QString code = product.shortCode.trimmed();
        if (code.isEmpty()) code = product.barcode.trimmed();
        auto* item = new QListWidgetItem(m_suggestionList);
        item->setData(Qt::UserRole, product.id);
        item->setSizeHint(QSize(0, kRowHeight));
        auto* cell = new QWidget(m_suggestionList);
        // The cell covers its row, so it must let clicks through or the list would not report
        // itemClicked.
        cell->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(12, 4, 12, 4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new QLabel(product.saleTitle(), cell);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        texts->addWidget(title);
        if (!code.isEmpty()) {
            auto* codeLine = new QLabel(code, cell);
            codeLine->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(AppFixedColors::kSecondaryText).name()));
            texts->addWidget(codeLine);
        }
        line->addLayout(texts, 1);
        auto* price = new QLabel(suggestionPrice(product.price), cell);
        price->setFont(bold);
        line->addWidget(price);
        m_suggestionList->setItemWidget(item, cell);
    }
    // As tall as its rows plus 4 pixels, up to the maximum: three matches want 3 × 52 + 4 = 160.
    m_suggestionList->setFixedHeight(
        std::min<int>(kSuggestionsMaxHeight, static_cast<int>(m_suggestions.size()) * kRowHeight + 4));
    m_suggestionList->setVisible(!m_suggestions.isEmpty());
    if (!m_suggestions.isEmpty()) m_suggestionList->setCurrentRow(m_highlight);
}

// The number before each name is the digit that adds it: commit() takes entry n - 1 for a typed n,
// so both must count through m_quickItems in the same order.
void FastEntryPage::refreshQuickItems() {
    QStringList parts;
    for (int i = 0; i < m_quickItems.size(); ++i)
        parts.append(QString::number(i + 1) + u' ' + m_quickItems[i].name);
    m_quickLine->setVisible(!parts.isEmpty());
    // Before the first layout the label may have hardly any width, so at least 200 pixels are
    // assumed; resizeEvent() cuts the text again at the real width.
    m_quickLine->setText(elidedLines(parts.join(QStringLiteral("   ·   ")), m_quickLine->font(),
                                     std::max(200, m_quickLine->width()), 2)
                             .join(u'\n'));
}

void FastEntryPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshQuickItems();
    refreshSale();
}

QList<Product> FastEntryPage::activeProducts() const {
    QList<Product> active;
    for (const Product& product : m_services.products.state().products)
        if (product.isActive) active.append(product);
    return active;
}

// Compares the products by value with the copy last indexed, so a state change that leaves them
// alike costs a comparison and not a new index. The first call builds in any case, because m_index
// is still null.
void FastEntryPage::reindexIfChanged() {
    const std::vector<Product>& products = m_services.products.state().products;
    if (m_index && products == m_indexedFrom) return;
    m_indexedFrom = products;
    const QList<Product> active = activeProducts();
    m_index = std::make_unique<MenuCatalogIndex>(active, m_services.tracksStock());
    // Quick items are the first favourites in catalogue order, up to kQuickItems. Only when there
    // is no favourite at all do the first active products stand in, so a single favourite gives a
    // list of one.
    QList<Product> favourites;
    for (const Product& product : active)
        if (product.isFavourite && favourites.size() < kQuickItems) favourites.append(product);
    m_quickItems = favourites.isEmpty() ? active.mid(0, kQuickItems) : favourites;
}

// Goes through reindexIfChanged() each time, which is what makes the dereference valid and keeps
// searches on the present catalogue.
const MenuCatalogIndex& FastEntryPage::catalogue() {
    reindexIfChanged();
    return *m_index;
}

// A repeat of the text last seen is ignored, which keeps the highlight where it is. New text
// starts again at the first match.
void FastEntryPage::onEntryEdited(const QString& text) {
    if (text == m_lastSeenText) return;
    m_lastSeenText = text;
    m_suggestions = searchFor(text);
    m_highlight = 0;
    refreshSuggestions();
}

QList<Product> FastEntryPage::searchFor(const QString& text) {
    const FastEntryInput parsed = parseFastEntry(text);
    const QString name = parsed.name.trimmed();
    // A lone digit gets no suggestions, which lets commit() pass its first branch and read the
    // digit as a quick item.
    if (name.isEmpty() || parsed.isLoneDigit()) return {};
    return catalogue().search(name, kSuggestionLimit);
}

void FastEntryPage::typeKey(const QString& text) {
    m_entry->insert(text);  // replaces the selection, else inserts at the caret
    m_entry->setFocus();
}

// Does what the keyboard's own key does: a selection goes as a whole, otherwise the character
// before the caret.
void FastEntryPage::backspace() {
    if (m_entry->text().isEmpty()) return;
    if (m_entry->hasSelectedText()) {
        // Inserting an empty string is how a line edit deletes its selection.
        m_entry->insert(QString());
        return;
    }
    if (m_entry->cursorPosition() == 0) return;
    m_entry->backspace();
    m_entry->setFocus();
}

// The remembered text is emptied before the field, so the change signal from clear() finds nothing
// new and returns early. The suggestions are then dropped here, once.
void FastEntryPage::clearEntry() {
    m_lastSeenText.clear();
    m_entry->clear();
    m_suggestions.clear();
    m_highlight = 0;
    refreshSuggestions();
}

// Decides what Enter means, in this order: the highlighted suggestion, then a lone digit as a
// quick item, then an error message. Blank text does nothing.
QCoro::Task<> FastEntryPage::commit(std::optional<QString> given) {
    const QString text = given.value_or(m_entry->text()).trimmed();
    if (text.isEmpty()) co_return;
    const FastEntryInput parsed = parseFastEntry(text);
    if (!m_suggestions.isEmpty()) {
        // Takes a copy, because the suggestions may be replaced while the add below is waiting.
        // The clamp keeps the index inside the list whatever the highlight holds.
        const Product product = m_suggestions[std::clamp<int>(m_highlight, 0, m_suggestions.size() - 1)];
        // When the typed text is the exact code of the highlighted product, the add goes ahead
        // with chooseSize off. A match by name, or a code that belongs to another product, leaves
        // it on.
        const std::optional<Product> exact = catalogue().resolveExactCode(parsed.name);
        const bool chooseSize = !(exact && exact->id == product.id);
        co_await add(product, parsed.quantity > 0 ? parsed.quantity : 1, chooseSize);
        co_return;
    }
    if (parsed.isLoneDigit()) {
        const int n = parsed.name.toInt();
        // Limits the digit to the quick items there are: with six of them, 0 and 7 fall through to
        // the error below.
        if (n >= 1 && n <= m_quickItems.size()) {
            co_await add(m_quickItems[n - 1], 1, true);
            co_return;
        }
    }
    // The entry keeps its text, so a typing mistake can be corrected instead of typed again.
    AppToast::error(this, t(QStringLiteral("No item for \"")) + text + u'"');
}

// The product is passed by value because the coroutine can outlive the list it came from. Clearing
// the entry, the sound and the new highlight happen only after a successful add.
QCoro::Task<> FastEntryPage::add(Product product, double quantity, bool chooseSize) {
    // The page may be destroyed while a question is open. This pointer turns null then, and it has
    // to be tested after the wait before any member is touched.
    const QPointer<FastEntryPage> self(this);
    // Counted and not just flagged, so that of two overlapping adds the first to finish does not
    // hide that the other is still waiting.
    ++m_dialogs;  // a size, weight or modifier question may be open meanwhile
    const bool added = co_await m_services.addToCart(this, std::move(product),
                                                     PosCartAddOptions{.chooseSize = chooseSize, .quantity = quantity});
    if (!self) co_return;
    --m_dialogs;
    // A cancelled or failed add leaves the entry and its suggestions in place for another try.
    if (!added) co_return;
    m_services.sounds.playItemClick();
    clearEntry();
    // Without a picked line the target is the last one in the cart. The redraw below is needed
    // because any refresh during the add still used the old pick.
    m_selectedLineId.reset();
    refreshSale();
    m_entry->setFocus();
}

}  // namespace morvane
