/*
 * Shows the stock hub: action cards, purchase links, an expiry watch, a search field and the
 * recent movements. The fixed parts are laid out once by build, which leaves two row layouts that
 * rebuildExpiry and rebuildRecent empty and refill. The recent rows follow both the bloc's state
 * and the search text. The hub searches the whole ledger itself and sends no filter event, so
 * typing here leaves the bloc's filter alone.
 */
#include "features/inventory/presentation/pages/inventory_hub_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/scrolling_column.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "features/inventory/presentation/widgets/inventory_desk_grid.h"
#include "features/inventory/presentation/widgets/stock_direction_colors.h"
#include "features/inventory/presentation/widgets/stock_movement_short_code.h"
#include "features/inventory/presentation/widgets/stock_movement_texts.h"

namespace morvane {

namespace {

// Starts from the label's own font, so the heading keeps the family in force and is only made bold
// and 1.1 times as large.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("inventoryDeskHeading"));
    QFont font = label->font();
    font.setBold(true);
    font = AppFonts::scaled(font, 1.1);
    label->setFont(font);
    return label;
}

// A white box with a grey message.
QLabel* emptyBox(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("inventoryDeskEmpty"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(64);
    // The rule is bound to the object name, so its border and background apply to this box and do
    // not spread to other widgets.
    label->setStyleSheet(QStringLiteral("#inventoryDeskEmpty { background: #FFFFFF; color: #6B7280;"
                                        " border: 1px solid #E5E7EB; border-radius: 12px; }"));
    return label;
}

// Makes one recent row: arrow, name with kind code and time, and at the right the signed quantity
// over the stock change. All labels are children of the card, so deleting the card deletes them
// too.
QWidget* movementCard(const StockMovement& movement, QWidget* parent) {
    auto* card = new QFrame(parent);
    // The movement's id serves as the object name, so a card can be found by its record.
    card->setObjectName(movement.id);
    card->setFrameShape(QFrame::StyledPanel);
    const QColor color = stockDirectionColor(movement);
    auto* row = new QHBoxLayout(card);
    // Down stands for stock coming in, up for stock going out. The arrow and the amount share one
    // colour, so the two read alike.
    auto* arrow = new QLabel(isIncomingMovement(movement) ? QStringLiteral("↓") : QStringLiteral("↑"), card);
    arrow->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 18px;").arg(color.name()));
    row->addWidget(arrow);
    auto* left = new QVBoxLayout;
    auto* name = new QLabel(movement.productName, card);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    left->addWidget(name);
    left->addWidget(new QLabel(
        stockMovementShortCode(movement.type) + QStringLiteral(" · ") + movementTime(movement, false), card));
    // The left column takes all the spare width, which keeps the amounts at the right edge.
    row->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* amount = new QLabel(movementSignedQuantity(movement), card);
    amount->setObjectName(QStringLiteral("inventoryMovementAmount"));
    amount->setAlignment(Qt::AlignRight);
    amount->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color.name()));
    right->addWidget(amount);
    auto* stocks = new QLabel(movementStockChange(movement), card);
    stocks->setAlignment(Qt::AlignRight);
    right->addWidget(stocks);
    row->addLayout(right);
    return card;
}

}  // namespace

// The order matters: build makes the search field and the row layout that rebuildRecent uses, so
// it has to run before the signal is connected and before the first draw. The last call shows what
// the bloc already holds, or the spinner, without waiting for a state change.
InventoryHubPage::InventoryHubPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("inventory_hub"));
    build();
    connect(&m_setup.inventory, &InventoryBloc::stateChanged, this, &InventoryHubPage::rebuildRecent);
    m_setup.inventory.add(LoadInventoryMovements{false});
    rebuildRecent();
}

InventoryHubPage::~InventoryHubPage() = default;

// Walks the ledger from its front, the newest movement, and stops once enough rows are found.
// Blank text takes the first kRecentRows. With text the limit is kSearchRows and only matches
// count towards it, so a search can reach an old movement.
QList<StockMovement> InventoryHubPage::visibleMovements(const StockLedger& movements, const QString& search) {
    const QString q = search.trimmed();
    QList<StockMovement> found;
    if (q.isEmpty()) {
        for (std::size_t i = 0; i < movements.size() && found.size() < kRecentRows; ++i) found << movements.at(i);
        return found;
    }
    const auto holds = [&q](QStringView text) { return text.contains(q, Qt::CaseInsensitive); };
    for (std::size_t i = 0; i < movements.size() && found.size() < kSearchRows; ++i) {
        // Only the texts are read for each row; the full movement is fetched just for those that
        // match.
        const StockLedger::RowTexts texts = movements.textsAt(i);
        const std::optional<StockMovementType> known = stockMovementTypeFromName(texts.typeName);
        // The kind is searched by the label made for display, not by its stored name. A stored
        // name that maps to no known kind is searched as it stands, so such a row can still be
        // found.
        const bool matches = holds(texts.productName) ||
                             holds(known ? stockMovementTypeLabel(*known) : texts.typeName.toString()) ||
                             holds(texts.note) || holds(texts.supplier) || holds(texts.referenceNo);
        if (matches) found << movements.at(i);
    }
    return found;
}

// Joins what is known about a lot: batch and expiry are left out when absent, the quantity is
// always there. In English, an unexpired lot of 12 in batch B7 reads "Batch B7 · Expires", then
// the date, then "· Qty 12".
QString InventoryHubPage::expiryDetail(const StockLot& lot, const QDateTime& now) {
    QStringList parts;
    if (!lot.batchNo.isEmpty()) parts << t(QStringLiteral("Batch {batch}"), {{QStringLiteral("batch"), lot.batchNo}});
    if (lot.expiry) {
        const QString date = shownDate(lot.expiry->date());
        parts << (lot.isExpired(now) ? t(QStringLiteral("Expired {date}"), {{QStringLiteral("date"), date}})
                                     : t(QStringLiteral("Expires {date}"), {{QStringLiteral("date"), date}}));
    }
    parts << t(QStringLiteral("Qty {qty}"), {{QStringLiteral("qty"), shortestNumberText(lot.qty)}});
    return parts.join(QStringLiteral(" · "));
}

// Runs once, from the constructor. Sections appear in the order they are added, and the members
// that the rebuild methods use are all made here.
void InventoryHubPage::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* barRow = new QHBoxLayout;
    auto* bar = new ChoicePageBar(t(QStringLiteral("Inventory")), [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    barRow->addWidget(bar, 1);
    auto* history = new QToolButton(this);
    history->setObjectName(QStringLiteral("inventory_see_all"));
    history->setToolTip(t(QStringLiteral("Stock history")));
    history->setText(t(QStringLiteral("History")));
    barRow->addWidget(history);
    outer->addLayout(barRow);
    connect(history, &QToolButton::clicked, this, [this] { openHistory({}); });

    // The bar row stays outside the scroll area, so it keeps its place while the sections scroll
    // beneath it.
    auto* scroll = plainScrollArea(nullptr, this);
    auto* body = new QWidget(scroll);
    m_sections = new QVBoxLayout(body);
    m_sections->setContentsMargins(24, 16, 24, 24);
    m_sections->setSpacing(12);
    scroll->setWidget(body);
    outer->addWidget(new AppRefresh(scroll, m_setup.refresh), 1);

    // Asked once, so the cards and the purchase section do not follow a permission that changes
    // while the page is open.
    const bool buys = m_setup.permissions.can(AppPermission::purchases);
    // One action card as plain data. The route is a full path and must match a child of the hub's
    // route, or the tap leads nowhere.
    struct Card {
        const char* key;
        QString title;
        QString subtitle;
        const char* route;
        bool needsPurchases;
        QRgb color;
    };
    // Eight cards serve nine form routes: "Damage / Waste" opens the damage form, and the wastage
    // form has no card here.
    const Card cards[] = {
        {"inventory_stock_in", t(QStringLiteral("Stock In")), t(QStringLiteral("Add stock")),
         "/inventory/stock-in", false, kStockInColor},
        {"inventory_stock_out", t(QStringLiteral("Stock Out")), t(QStringLiteral("Remove stock")),
         "/inventory/stock-out", false, kStockOutColor},
        {"", t(QStringLiteral("Purchase Entry")), t(QStringLiteral("Quick buy and stock")),
         "/inventory/purchase", true, AppFixedColors::kInfo},
        {"", t(QStringLiteral("Stock Adjustment")), t(QStringLiteral("Correct the count")),
         "/inventory/adjustment", false, AppFixedColors::kViolet},
        {"", t(QStringLiteral("Sales Return")), t(QStringLiteral("Without a bill")), "/inventory/sale-return",
         false, kStockInColor},
        {"", t(QStringLiteral("Purchase Return")), t(QStringLiteral("Return to the supplier")),
         "/inventory/purchase-return", true, AppFixedColors::kInfo},
        {"", t(QStringLiteral("Damage / Waste")), t(QStringLiteral("Write off stock")), "/inventory/damage",
         false, AppFixedColors::kError},
        {"", t(QStringLiteral("Opening Stock")), t(QStringLiteral("Starting quantity")), "/inventory/opening",
         false, AppFixedColors::kViolet},
    };
    std::vector<InventoryDeskAction> actions;
    for (const Card& card : cards) {
        // Without the purchases permission, Purchase Entry and Purchase Return are skipped,
        // leaving six of the eight cards.
        if (card.needsPurchases && !buys) continue;
        const QString route = QString::fromLatin1(card.route);
        // The route is captured by value, because the card table is gone by the time a card is
        // tapped.
        actions.push_back({QString::fromLatin1(card.key), card.title, card.subtitle,
                           card.color, [this, route] { openForm(route); }});
    }
    m_sections->addWidget(heading(t(QStringLiteral("Stock actions")), body));
    m_sections->addWidget(new InventoryDeskGrid(actions, body));

    if (buys) {
        m_sections->addWidget(heading(t(QStringLiteral("Purchases")), body));
        // Makes the tap action for a location. No callback is passed along with the push, so this
        // page does not reload the movements afterwards as it does for a form.
        const auto go = [this](const QString& location) {
            return [this, location] {
                if (m_setup.navigation.push) m_setup.navigation.push(location, {}, {});
            };
        };
        m_sections->addWidget(new InventoryDeskGrid(
            {
                {{}, t(QStringLiteral("Purchase invoice")), t(QStringLiteral("Supplier, lines, and stock")),
                 AppFixedColors::kInfo, go(QStringLiteral("/purchases/new"))},
                {{}, t(QStringLiteral("Purchase history")), t(QStringLiteral("Past supplier bills")), AppFixedColors::kInfo,
                 go(QStringLiteral("/purchases"))},
                {{}, t(QStringLiteral("Suppliers")), t(QStringLiteral("People you buy from")), AppFixedColors::kInfo,
                 go(QStringLiteral("/suppliers"))},
            },
            body));
    }

    // Heading and rows share one parent widget, so the whole section can be hidden in one step
    // when batches are off.
    m_expiry = new QWidget(body);
    auto* expiryColumn = new QVBoxLayout(m_expiry);
    expiryColumn->setContentsMargins(0, 0, 0, 0);
    expiryColumn->addWidget(heading(t(QStringLiteral("Expiry watch")), m_expiry));
    m_expiryRows = new QVBoxLayout;
    expiryColumn->addLayout(m_expiryRows);
    m_sections->addWidget(m_expiry);

    auto* searchRow = new QHBoxLayout;
    m_search = new QLineEdit(body);
    m_search->setObjectName(QStringLiteral("inventory_search"));
    m_search->setPlaceholderText(t(QStringLiteral("Search product, supplier, or note")));
    m_search->setAccessibleName(m_search->placeholderText());
    m_search->addAction(appIcon(AppIconKind::search, palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    auto* searchHistory = new QToolButton(body);
    searchHistory->setObjectName(QStringLiteral("inventory_search_history"));
    searchHistory->setToolTip(t(QStringLiteral("Open stock history")));
    searchHistory->setText(t(QStringLiteral("History")));
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(searchHistory);
    m_sections->addLayout(searchRow);
    // Redraws at once on every change, with no typing pause. The expiry rows do not use the text;
    // redrawing them reads the time and the batch setting anew.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        rebuildExpiry();
        rebuildRecent();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Enter on blank text does nothing, while the button beside the field opens the full
        // history in that case.
        if (!m_search->text().trimmed().isEmpty()) openHistory(m_search->text());
    });
    connect(searchHistory, &QToolButton::clicked, this, [this] { openHistory(m_search->text()); });

    auto* recentHeader = new QHBoxLayout;
    recentHeader->addWidget(heading(t(QStringLiteral("Recent movements")), body), 1);
    auto* seeAll = new QPushButton(t(QStringLiteral("See all")), body);
    seeAll->setObjectName(QStringLiteral("inventory_recent_see_all"));
    seeAll->setFlat(true);
    recentHeader->addWidget(seeAll);
    m_sections->addLayout(recentHeader);
    connect(seeAll, &QPushButton::clicked, this, [this] { openHistory({}); });
    m_recentRows = new QVBoxLayout;
    m_sections->addLayout(m_recentRows);
    // The stretch takes up leftover height, so the sections stay together at the top when there
    // are few rows.
    m_sections->addStretch();
    // Only the expiry rows are filled here; the constructor draws the recent ones after it has
    // asked for the load.
    rebuildExpiry();
}

// Opens a movement form and passes a callback that reloads the ledger, so that a movement saved
// there can appear among the recent rows. Does nothing when no push function was given.
void InventoryHubPage::openForm(const QString& location) {
    if (!m_setup.navigation.push) return;
    // The callback may outlive the page. A QPointer turns null when the page is destroyed, so the
    // reload is then skipped instead of touching a deleted object.
    QPointer<InventoryHubPage> self(this);
    m_setup.navigation.push(location, {}, [self] {
        if (self) self->m_setup.inventory.add(LoadInventoryMovements{false});
    });
}

// Opens the history, with the search if there is one. The text " rice dal " is trimmed and gives
// "/inventory/history?q=rice%20dal"; without the encoding, an "&" or "#" in the text would cut the
// value short. Blank text gives the plain path.
void InventoryHubPage::openHistory(const QString& search) {
    if (!m_setup.navigation.push) return;
    const QString q = search.trimmed();
    const QString location = q.isEmpty() ? QStringLiteral("/inventory/history")
                                         : QStringLiteral("/inventory/history?q=") +
                                               QString::fromUtf8(QUrl::toPercentEncoding(q));
    m_setup.navigation.push(location, {}, {});
}

void InventoryHubPage::rebuildExpiry() {
    // A missing callback counts as batches being off.
    const bool batches = m_setup.batches && m_setup.batches();
    m_expiry->setVisible(batches);
    // Old rows go before any early return, so the section does not keep outdated lots while it is
    // hidden.
    clearLayout(m_expiryRows);
    if (!batches) return;
    // One reading of the clock serves the query, the colours and the texts, so a lot cannot count
    // as expired in one and not in another.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs());
    // Takes at most kExpiryRows from the front and copes with a shorter list, so the order in
    // which the callback returns the lots decides which ones are shown.
    const QList<StockLot> lots = m_setup.expiringLots(now).mid(0, kExpiryRows);
    if (lots.isEmpty()) {
        m_expiryRows->addWidget(emptyBox(t(QStringLiteral("No expired or near-expiry batches.")), m_expiry));
        return;
    }
    for (const StockLot& lot : lots) {
        const bool expired = lot.isExpired(now);
        auto* row = new QFrame(m_expiry);
        row->setObjectName(QStringLiteral("inventoryExpiryLot"));
        // An expired lot gets the error colour and mark; one still within its date gets orange and
        // the warning triangle.
        const QColor edge = expired ? AppFixedColors::color(AppFixedColors::kError) : QColor(0xFFE65100);
        row->setStyleSheet(QStringLiteral("#inventoryExpiryLot { border: 1px solid %1; border-radius: 10px; background: #FFFFFF; }")
                               .arg(edge.name()));
        auto* line = new QHBoxLayout(row);
        auto* icon = new QLabel(row);
        icon->setPixmap(appIcon(expired ? AppIconKind::errorMark : AppIconKind::warningTriangle, edge, 22).pixmap(22, 22));
        line->addWidget(icon);
        auto* texts = new QVBoxLayout;
        // A lot can be listed although its product's name cannot be found; it then gets the
        // generic title and keeps its batch and quantity.
        auto* title = new QLabel(m_setup.productName(lot.productId).value_or(t(QStringLiteral("Item"))), row);
        title->setObjectName(QStringLiteral("inventoryExpiryTitle"));
        texts->addWidget(title);
        auto* detail = new QLabel(expiryDetail(lot, now), row);
        detail->setObjectName(QStringLiteral("inventoryExpiryDetail"));
        texts->addWidget(detail);
        line->addLayout(texts, 1);
        m_expiryRows->addWidget(row);
    }
}

// Redraws the recent section as exactly one of three things: a spinner, a message or the movement
// cards. Runs on each state change and each change of the search text.
void InventoryHubPage::rebuildRecent() {
    clearLayout(m_recentRows);
    const InventoryState& state = m_setup.inventory.state();
    // The spinner is only for a load with no ledger held yet. During a reload the movements
    // already held stay on screen.
    if (state.status == InventoryStatus::loading && state.movements.isEmpty()) {
        m_recentRows->addWidget(new BusySpinner(28, 3, AppPalette::primary(), this), 0, Qt::AlignCenter);
        return;
    }
    // Reads the whole ledger and not the filtered view, so a filter left by the history page does
    // not narrow the hub.
    const QList<StockMovement> rows = visibleMovements(state.movements, m_search->text());
    if (rows.isEmpty()) {
        // Trimmed just as visibleMovements does it, so a text of spaces alone counts as no search
        // and gets the message for an empty ledger.
        m_recentRows->addWidget(emptyBox(m_search->text().trimmed().isEmpty()
                                             ? t(QStringLiteral("No stock movements yet"))
                                             : t(QStringLiteral("No stock movements match your search")),
                                         this));
        return;
    }
    for (const StockMovement& movement : rows) m_recentRows->addWidget(movementCard(movement, this));
}

}  // namespace morvane
