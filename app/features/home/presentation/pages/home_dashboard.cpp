/*
 * Builds the home screen from the services it is given: a header, a progress line, a stock banner,
 * figure cards, the New Bill card, tiles and a version line, stacked in one column. Bloc signals
 * and listeners lead to scheduleRebuild(), which gathers them into one rebuild() that drops the
 * old parts and makes new ones from the current state. The progress line is the exception, since
 * followPreparing() can change its text in place. Taps leave through push(), some of them after
 * the permission check in openOverview().
 */
#include "features/home/presentation/pages/home_dashboard.h"

#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/layout/pos_layout.h"
#include "core/push/notification_inbox.h"
#include "core/sync/sync_pull_phase.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "core/utils/money_text.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/shop_logo_avatar.h"
#include "features/home/domain/dining_dashboard_counts.h"
#include "features/home/domain/home_dashboard_rules.h"
#include "features/home/domain/low_stock_count.h"
#include "features/home/presentation/pages/home_dashboard_cards.h"
#include "features/inventory/presentation/widgets/stock_floor_banner.h"
#include "features/order/presentation/bloc/order_bloc.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/shop/presentation/bloc/shop_bloc.h"

namespace morvane {

namespace {

constexpr QRgb kTeal = 0xFF0F766E;
constexpr QRgb kAmber = 0xFFD97706;
constexpr QRgb kRose = 0xFFE11D48;

// The narrow cards ask for the space after the sign; the desktop cards go without it.
QString wholeRupees(double amount, bool spaced) {
    return (spaced ? QStringLiteral("₹ ") : QStringLiteral("₹")) + groupedAmountText(amount, 0);
}

// Plain text is forced because a QLabel otherwise guesses the format, and a shop name holding
// something like <b> would be read as markup.
QLabel* plainLabel(const QString& text, QWidget* parent, QRgb colour = AppFixedColors::kText) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(colour).name()));
    return label;
}

// A white rounded card behind the header.
class HeaderCard final : public QWidget {
public:
    explicit HeaderCard(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("home_header")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(AppFixedColors::kBorder), 1));
        painter.setBrush(QColor(AppFixedColors::kSurface));
        // A pen one pixel wide is centred on its path. The half-pixel inset puts the outline of a
        // card 100 wide at 0.5 to 99.5, so the stroke covers 0 to 100 and is not clipped at the
        // edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    }
};

// The wide entry into the counter, in the scheme's accent.
class NewBillCard final : public TappableCard {
public:
    NewBillCard(std::function<void()> onTap, QWidget* parent) : TappableCard(std::move(onTap), parent) {
        setObjectName(QStringLiteral("home_new_bill"));
        setFixedHeight(84);
        // The title is painted, not held in a label, so assistive tools need the name set here.
        setAccessibleName(t(QStringLiteral("New Bill")));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient runs from corner to corner and is made at each paint, so it follows the
        // card's width.
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, AppPalette::primary());
        fill.setColorAt(1, AppPalette::primaryDark());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect(), 18, 18);
        const QColor ink = AppPalette::text().onPrimary;
        painter.setBrush(QColor(255, 255, 255, 40));
        // The 48 pixel box sits 18 from the top of an 84 pixel card, which leaves 18 below it. The
        // icon is inset by 10 on each side, giving 28. A change of the fixed height has to move
        // both.
        painter.drawRoundedRect(QRectF(20, 18, 48, 48), 14, 14);
        paintHomeIcon(painter, HomeIcon::calculator, QRectF(30, 28, 28, 28), ink);
        QFont title = font();
        title.setBold(true);
        title.setPixelSize(22);
        painter.setFont(title);
        painter.setPen(ink);
        // The text starts 16 after the box, which ends at 68, and stops 76 short of the right
        // edge; the arrow begins 52 short of it, so 24 pixels stay clear between them.
        painter.drawText(QRectF(84, 0, width() - 160, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         t(QStringLiteral("New Bill")));
        paintAppIcon(painter, AppIconKind::arrowForward, QRectF(width() - 52, height() / 2.0 - 14, 28, 28), ink);
    }
};

}  // namespace

// One tile before it becomes a widget. The key is made from the English title and ends up as the
// widget's object name, while data.title holds the translated text.
struct HomeDashboard::Tile {
    QString key;
    ActionTileData data;
    std::function<void()> onTap;
};

HomeDashboard::HomeDashboard(HomeDashboardServices services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("home_dashboard"));
    // Asked for ahead of the first rebuild(), which reads the inbox for the bell; later changes
    // come through the inbox listener.
    m_services.inbox.ensureLoaded();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("home-dashboard"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(16, 16, 16, 28);
    // This widget and its column last as long as the dashboard; rebuild() replaces what is in the
    // column. The tile columns are worked out from this width, which kMaxWidth caps, and not from
    // the dashboard's own.
    m_content = new QWidget(page);
    m_content->setMaximumWidth(kMaxWidth);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    centre->addWidget(m_content);
    scroll->setWidget(page);
    outer->addWidget(new AppRefresh(scroll, m_services.refresh, {}, this));

    const auto later = [this] { scheduleRebuild(); };
    // These listeners capture this and are not tied to a QObject's life, so their tokens are kept
    // for the destructor. The signal connections below have this as context, and Qt ends them
    // itself.
    m_profileListener = m_services.businessProfile.listenable.addListener(later);
    m_inboxListener = m_services.inbox.changes().addListener(later);
    if (m_services.newQrOrders) m_qrListener = m_services.newQrOrders->addListener(later);
    // Each progress notifier may be null. The ones present are stored together with their token,
    // so the destructor can walk the list without a null test. They call followPreparing() because
    // a new percentage seldom needs a whole rebuild.
    for (ValueNotifier<std::optional<int>>* preparing :
         {m_services.billLookupsPreparing, m_services.recipeRecordsPreparing, m_services.stockRecordsPreparing})
        if (preparing) m_preparingListeners.emplace_back(preparing, preparing->addListener([this] { followPreparing(); }));
    connect(&m_services.shop, &ShopBloc::stateChanged, this, later);
    connect(&m_services.orders, &OrderBloc::stateChanged, this, later);
    connect(&m_services.products, &ProductBloc::stateChanged, this, later);
    if (m_services.pullPhase) connect(m_services.pullPhase, &SyncPullPhase::sectionChanged, this, later);
    // Called directly so that the column is filled when the constructor returns, without waiting
    // for a turn of the event loop.
    rebuild();
}

// Takes back each listener the constructor added, under the same null test for the QR orders. The
// notifiers must still be alive here, so the services have to outlive the dashboard.
HomeDashboard::~HomeDashboard() {
    m_services.businessProfile.listenable.removeListener(m_profileListener);
    m_services.inbox.changes().removeListener(m_inboxListener);
    if (m_services.newQrOrders) m_services.newQrOrders->removeListener(m_qrListener);
    for (const auto& [preparing, listener] : m_preparingListeners) preparing->removeListener(listener);
}

// Decided by the dashboard's full width, not by the capped width of m_content.
bool HomeDashboard::desktop() const {
    return PosLayout::isDesktop(static_cast<double>(width()));
}

// The bell and the low stock card both draw on this count, which keeps the two in agreement within
// one rebuild.
int HomeDashboard::lowStock() const {
    return lowStockCount(m_services.products.state().products, m_services.tracksStock());
}

// The flag is cleared before rebuild() runs, so a change reported while rebuilding schedules
// another round instead of being lost. With this as the timer's context, a dashboard destroyed in
// the meantime is not called.
void HomeDashboard::scheduleRebuild() {
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    // Several holders change together after a sale or a reload: one rebuild for all of them.
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

void HomeDashboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = homeTileColumns(m_content->width());
    // A rebuild throws away every part, so a resize asks for one only when the desktop answer or
    // the column count differs from what the last rebuild() recorded.
    if (desktop() != m_builtDesktop || columns != m_builtColumns) scheduleRebuild();
}

void HomeDashboard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scheduleRebuild();  // the stored sessions, the customers and the sync error are read afresh
}

// The order of the calls below is the order on screen, from top to bottom.
void HomeDashboard::rebuild() {
    // Both values are recorded before any part is built: buildTiles() lays its grid out by
    // m_builtColumns, and resizeEvent() compares against the pair to tell whether the layout is
    // out of date.
    m_builtDesktop = desktop();
    m_builtColumns = homeTileColumns(m_content->width());
    // The old parts go and the new ones come in one frame: a layout shows the widgets it is given
    // only at the next turn of the event loop, and a paint between would draw an empty body.
    m_content->setUpdatesEnabled(false);
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* part = item->widget()) {
            part->hide();
            part->deleteLater();  // a part may be the card whose tap led here
        }
        delete item;
    }
    // Both pointers led to parts that are now waiting to be deleted. Clearing them keeps
    // followPreparing() from writing into a label on its way out.
    m_bell = nullptr;
    m_preparing = nullptr;
    m_column->addWidget(buildHeader());
    // With nothing being prepared there is no label at all, and m_preparing stays null, which is
    // how followPreparing() knows the line is absent.
    if (const QString preparing = preparingText(); !preparing.isEmpty()) {
        m_preparing = plainLabel(preparing, m_content, AppFixedColors::kSecondaryText);
        m_preparing->setObjectName(QStringLiteral("dashboard_bill_lookups"));
        m_column->addWidget(m_preparing);
    }
    if (m_services.stockTrust) {
        auto* banner = new StockFloorBanner(*m_services.stockTrust, m_content);
        banner->refresh();
        m_column->addWidget(banner);
    }
    m_column->addWidget(buildFigures());
    m_column->addWidget(buildNewBillCard());
    // buildTiles() gives null when there is no tile to show, and then no empty grid is added.
    if (QWidget* grid = buildTiles()) m_column->addWidget(grid);
    const QString version = versionText();
    if (version.isEmpty()) {
        m_column->addSpacing(8);
    } else {
        auto* line = plainLabel(version, m_content, AppFixedColors::kSecondaryText);
        line->setObjectName(QStringLiteral("dashboard_version"));
        line->setAlignment(Qt::AlignCenter);
        m_column->addWidget(line);
    }
    // Takes up the height left over, so the parts stay together at the top.
    m_column->addStretch();
    // Shows the new parts now, before painting is allowed again. A widget that was already shown
    // or hidden explicitly carries this attribute, and its own choice is left standing.
    for (int i = 0; i < m_column->count(); ++i)
        if (QWidget* part = m_column->itemAt(i)->widget(); part && !part->testAttribute(Qt::WA_WState_ExplicitShowHide))
            part->show();
    // Pairs with the call that switched updates off; a return added between the two would leave
    // the body unpainted.
    m_content->setUpdatesEnabled(true);
}

QWidget* HomeDashboard::buildHeader() {
    auto* card = new HeaderCard(m_content);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    // Stays empty until the shop is loaded. The avatar then gets an empty logo path together with
    // the fallback title from shopTitle().
    std::optional<Shop> shop;
    if (const auto* loaded = std::get_if<ShopLoaded>(&m_services.shop.state())) shop = loaded->shop;
    auto* logo = new ShopLogoAvatar(shop ? shop->logoPath : QString(), shopTitle(), card);
    logo->setObjectName(QStringLiteral("dashboard_shop_logo"));
    logo->setCursor(Qt::PointingHandCursor);
    auto* logoTap = new TappableCard([this] { push(QStringLiteral("/shop")); }, card);
    auto* logoBox = new QHBoxLayout(logoTap);
    logoBox->setContentsMargins(0, 0, 0, 0);
    logoBox->addWidget(logo);
    // Lets clicks fall through the logo to the card around it, which holds the tap.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(logoTap);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(plainLabel(t(QStringLiteral("Welcome back")), card, AppFixedColors::kSecondaryText));
    auto* name = plainLabel(shopTitle(), card);
    name->setObjectName(QStringLiteral("dashboard_shop_name"));
    QFont bold = name->font();
    bold.setBold(true);
    bold = AppFonts::scaled(bold, 1.3);
    name->setFont(bold);
    name->setMinimumWidth(80);
    // The Ignored policy keeps a long name from widening the header: the label takes the room it
    // is given, down to the minimum of 80.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // One line, shrunk to fit rather than cut.
    QFontMetrics metrics(bold);
    // Sets 320 pixels aside for the rest of the row but assumes at least 160 for the name. A
    // content width of 1000 leaves 680, while 400 would leave 80 and is raised to 160.
    const int room = std::max(160, m_content->width() - 320);
    // Takes off one pixel at a time and measures again. QFontInfo supplies the size in pixels even
    // while the font is set in points. The loop ends at 12 pixels whether or not the name fits by
    // then.
    while (metrics.horizontalAdvance(shopTitle()) > room && QFontInfo(bold).pixelSize() > 12) {
        bold.setPixelSize(QFontInfo(bold).pixelSize() - 1);
        metrics = QFontMetrics(bold);
    }
    // The label keeps its own copy of the font, so the shrunk one has to be set again.
    name->setFont(bold);
    texts->addWidget(name);
    row->addLayout(texts, 1);
    auto* pin = new QToolButton(card);
    pin->setObjectName(QStringLiteral("dashboard_counter_pin"));
    pin->setToolTip(t(QStringLiteral("Counter PIN")));
    pin->setAccessibleName(pin->toolTip());
    pin->setAutoRaise(true);
    pin->setIcon(homeIcon(HomeIcon::pin, QColor(AppFixedColors::kText), 22));
    pin->setIconSize(QSize(22, 22));
    connect(pin, &QToolButton::clicked, this, [this] {
        if (m_services.counterPinSwitch) m_services.counterPinSwitch(this);
    });
    row->addWidget(pin);
    // The chip comes from a function supplied with the services; when that is unset, the row goes
    // straight from the PIN button to the bell.
    if (m_services.syncStatusChip) row->addWidget(m_services.syncStatusChip(card));
    m_bell = new DashboardBell([this] { push(QStringLiteral("/notifications")); }, card);
    m_bell->setToolTip(t(QStringLiteral("Notifications")));
    // The count is set once per build, which is why changes in the inbox, the QR orders and the
    // products each schedule a rebuild.
    m_bell->setCount(bellCount());
    row->addWidget(m_bell);
    return card;
}

// A name of blanks counts as missing and gives the fallback, as does a shop that is not loaded. A
// real name is returned as stored, without trimming.
QString HomeDashboard::shopTitle() const {
    if (const auto* loaded = std::get_if<ShopLoaded>(&m_services.shop.state()))
        if (!loaded->shop.name.trimmed().isEmpty()) return loaded->shop.name;
    return QStringLiteral("Your Shop");
}

// The two sync values are asked for at the time of the call and have no listener here, so the bell
// shows them as they were at the last rebuild.
int HomeDashboard::bellCount() const {
    return dashboardBellCount({.newQrOrders = m_services.newQrOrders ? m_services.newQrOrders->value() : 0,
                               .notices = m_services.inbox.items(),
                               .lowStock = lowStock(),
                               .lastSyncOk = m_services.lastSyncOk(),
                               .lastSyncError = m_services.lastSyncError()});
}

QWidget* HomeDashboard::buildFigures() {
    // The order list holds the whole month: its window starts no later than the month does.
    const SalesWindow sales =
        SalesWindow::of(m_services.orders.state().bills, QDateTime::fromMSecsSinceEpoch(m_services.clock.nowMs()));
    const BusinessFlags flags = m_services.businessProfile.flags();
    // Either flag, tables or kitchen tickets, makes the shop a dining one; tiles() applies the
    // same test. The narrow layout does not ask, since its six cards are fixed.
    const bool dining = flags.tables || flags.kot;
    return desktop() ? buildDesktopFigures(sales, dining, lowStock()) : buildNarrowFigures(sales, lowStock());
}

// Shows two or three cards. The third is the open tables for a dining shop that supplies its
// sittings, or low stock for another shop that keeps inventory; a dining shop without sittings
// gets no third card.
QWidget* HomeDashboard::buildDesktopFigures(const SalesWindow& sales, bool dining, int low) {
    auto* box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("home_figures"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const auto add = [&](FigureCardData data, std::function<void()> onTap) {
        // The equal stretch shares the width evenly, whether two cards are added or three.
        row->addWidget(new OverviewCard(std::move(data), std::move(onTap), box), 1);
    };
    add({HomeIcon::insights, QColor(kTeal), t(QStringLiteral("Sales")), wholeRupees(sales.todaySales, false)}, {});
    add({HomeIcon::receipt, QColor(AppFixedColors::kInfo), t(QStringLiteral("Bills")),
         QString::number(sales.todayBillCount)},
        {});
    // The open tables come from the restaurant's stored sittings; without them there is no figure.
    if (dining && m_services.tableSessions) {
        const int open = DiningDashboardCounts::fromSessions(m_services.tableSessions()).openTables;
        add({HomeIcon::table, QColor(AppFixedColors::kViolet), t(QStringLiteral("Open tables")), QString::number(open)},
            [this] { push(QStringLiteral("/tables")); });
    } else if (!dining && m_services.businessProfile.flags().inventory) {
        std::function<void()> onTap;
        // With nothing low the function stays empty, so the card shows 0 and leads nowhere.
        if (low >= 1) onTap = [this] { push(QStringLiteral("/products/low-stock")); };
        add({HomeIcon::inventory, QColor(kAmber), t(QStringLiteral("Low stock")), QString::number(low)},
            std::move(onTap));
    }
    return box;
}

// Without a pull phase the section counts as idle and no card is flagged. During a pull, the cards
// whose numbers come from the section in progress are flagged: three for bills, two for items and
// one for customers.
QWidget* HomeDashboard::buildNarrowFigures(const SalesWindow& sales, int low) {
    const SyncPullSection pulling = m_services.pullPhase ? m_services.pullPhase->section() : SyncPullSection::idle;
    const bool bills = pulling == SyncPullSection::bills;
    const bool items = pulling == SyncPullSection::items;
    const bool customers = pulling == SyncPullSection::customers;
    auto* box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("home_figures"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    const BusinessFlags flags = m_services.businessProfile.flags();
    struct Card {
        FigureCardData data;
        std::function<void()> onTap;
    };
    // The order here is the order on screen. The customers card carries its business flag into the
    // tap: with the flag off it still shows its count, but openOverview() returns at once.
    const Card cards[] = {
        {{HomeIcon::insights, QColor(kTeal), t(QStringLiteral("Today's Sales")), wholeRupees(sales.todaySales, true),
          bills},
         [this] { openOverview(QStringLiteral("/reports?range=today"), AppPermission::reports); }},
        {{HomeIcon::receipt, QColor(AppFixedColors::kInfo), t(QStringLiteral("Total Bills")),
          QString::number(sales.todayBillCount), bills},
         [this] { push(QStringLiteral("/orders?range=today")); }},
        {{HomeIcon::calculator, QColor(AppFixedColors::kViolet), t(QStringLiteral("Month's Revenue")),
          wholeRupees(sales.monthSales, true), bills},
         [this] { openOverview(QStringLiteral("/reports?range=month"), AppPermission::reports); }},
        {{HomeIcon::inventory, QColor(kTeal), t(QStringLiteral("Total Products")),
          QString::number(m_services.products.state().products.size()), items},
         [this] { openOverview(QStringLiteral("/products"), AppPermission::items); }},
        {{HomeIcon::inventory, QColor(kAmber), t(QStringLiteral("Low stock")), QString::number(low), items},
         [this] { openOverview(QStringLiteral("/products/low-stock"), AppPermission::items); }},
        {{HomeIcon::bell, QColor(kRose), t(QStringLiteral("Customers")),
          QString::number(m_services.customerCount ? m_services.customerCount() : 0), customers},
         [this, on = flags.customers] { openOverview(QStringLiteral("/customers"), AppPermission::customers, on); }},
    };
    // Fills two columns row by row: index 3 lands in row 1, column 1. The bound of 6 is the length
    // of the array above and must change with it.
    for (int i = 0; i < 6; ++i) grid->addWidget(new OverviewCard(cards[i].data, cards[i].onTap, box), i / 2, i % 2);
    return box;
}

QWidget* HomeDashboard::buildNewBillCard() {
    return new NewBillCard([this] { push(QStringLiteral("/billing")); }, m_content);
}

// The one list behind both the grid and tileKeys(). It is worked out at each call from the flags,
// the permissions and the width, and its order is the order on screen.
QList<HomeDashboard::Tile> HomeDashboard::tiles() const {
    const BusinessFlags flags = m_services.businessProfile.flags();
    const bool dining = flags.tables || flags.kot;
    // The method is const so that tileKeys() can use it, yet the taps need push() and
    // runPrinterSetup(), which are called on a dashboard that is not const.
    const auto self = const_cast<HomeDashboard*>(this);
    // A tile shows its title in the screens' language and is named by its English one, so tests,
    // tools and the walks find it in every language.
    const auto keyed = [](const QString& englishTitle, ActionTileData data, std::function<void()> onTap) {
        // Callers leave the title slot empty and it is filled here, so key and title come from the
        // same English text.
        data.title = t(englishTitle);
        return Tile{homeTileKey(englishTitle), std::move(data), std::move(onTap)};
    };
    QList<Tile> shown;
    if (dining) {
        shown.append(keyed(QStringLiteral("Tables"), {HomeIcon::table, QColor(AppFixedColors::kViolet), {},
                       t(QStringLiteral("Floor plan & running orders"))},
                      [self] { self->push(QStringLiteral("/tables")); }));
    }
    if (dining && m_services.can(AppPermission::kitchenDisplay)) {
        shown.append(keyed(QStringLiteral("Kitchen"), {HomeIcon::kitchen, QColor(kAmber), {},
                       t(QStringLiteral("Mark items ready · notify waiters"))},
                      [self] { self->push(QStringLiteral("/kitchen")); }));
    }
    shown.append(keyed(QStringLiteral("Bill History"), {HomeIcon::receipt, QColor(AppFixedColors::kInfo), {},
                   t(QStringLiteral("All bills · search & filter"))},
                  [self] { self->push(QStringLiteral("/orders")); }));
    shown.append(keyed(QStringLiteral("Best sellers"), {HomeIcon::fire, QColor(0xFFEA580C), {},
                   t(QStringLiteral("All-time from bills"))},
                  [self] { self->push(QStringLiteral("/best-sellers")); }));
    // With 0 new orders the tile shows its standing subtitle and no badge; 4 gives "4 new" with
    // badge "4", and 12 gives "12 new" with badge "9+". The number goes in after translation, so
    // the translated text must keep its {n}.
    const int newQr = m_services.newQrOrders ? m_services.newQrOrders->value() : 0;
    shown.append(keyed(QStringLiteral("QR orders"), {HomeIcon::qrCode, QColor(0xFF7C3AED), {},
                   newQr > 0 ? t(QStringLiteral("{n} new")).replace(QStringLiteral("{n}"), QString::number(newQr))
                             : t(QStringLiteral("Orders from the menu QR")),
                   newQr > 9 ? QStringLiteral("9+") : newQr > 0 ? QString::number(newQr) : QString()},
                  [self] { self->push(QStringLiteral("/settings/qr-orders")); }));
    shown.append(keyed(QStringLiteral("Sound box"), {HomeIcon::speaker, QColor(0xFF0F766E), {},
                   t(QStringLiteral("Announce UPI payments")), t(QStringLiteral("NEW"))},
                  [self] { self->push(QStringLiteral("/settings/sound-box")); }));
    // The tile needs all three: a desktop width, the permission and a download function.
    // runPrinterSetup() calls that function without testing it and relies on this condition.
    if (desktop() && m_services.can(AppPermission::printer) && m_services.downloadPrinterSetup) {
        shown.append(keyed(QStringLiteral("Printer setup"), {HomeIcon::printer, QColor(AppFixedColors::kText), {},
                       t(QStringLiteral("Download the Windows printer driver"))},
                      [self] { self->runPrinterSetup(); }));
    }
    return shown;
}

QWidget* HomeDashboard::buildTiles() {
    const QList<Tile> shown = tiles();
    if (shown.isEmpty()) return nullptr;
    auto* box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("home_tiles"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kTileGap);
    // Uses the count recorded by rebuild() instead of measuring again, so the grid agrees with
    // what resizeEvent() compares against. It must be at least 1, as it divides below.
    const int columns = m_builtColumns;
    for (int i = 0; i < shown.size(); ++i) {
        auto* tile = new HomeActionTile(shown[i].data, shown[i].onTap, box);
        tile->setObjectName(shown[i].key);
        tile->setFixedHeight(kTileHeight);
        grid->addWidget(tile, i / columns, i % columns);
    }
    // Every column gets the same stretch, filled or not, so the tiles keep an even width when
    // there are fewer of them than columns.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    return box;
}

// Asks tiles() anew instead of looking at the widgets, so the answer follows the current flags and
// permissions even while a rebuild is still pending.
QStringList HomeDashboard::tileKeys() const {
    QStringList keys;
    for (const Tile& tile : tiles()) keys.append(tile.key);
    return keys;
}

// Reads label and value back from the cards that were built, where tileKeys() works its answer out
// from the services.
QList<std::pair<QString, QString>> HomeDashboard::figures() const {
    QList<std::pair<QString, QString>> shown;
    if (auto* box = m_content->findChild<QWidget*>(QStringLiteral("home_figures"))) {
        for (OverviewCard* card : box->findChildren<OverviewCard*>())
            if (!card->isHidden()) shown.append({card->data().label, card->data().value});
    }
    return shown;
}

// A notifier that is null or holds no value adds nothing, while a value of 0 still shows as 0%.
// Bills at 40 and stock at 75 give two phrases joined by a dot; with none running the result is
// empty.
QString HomeDashboard::preparingText() const {
    QStringList lines;
    const auto say = [&lines](const ValueNotifier<std::optional<int>>* preparing, const QString& text) {
        if (preparing && preparing->value())
            lines.append(t(text).replace(QStringLiteral("{n}"), QString::number(*preparing->value())));
    };
    say(m_services.billLookupsPreparing, QStringLiteral("Preparing bill look-ups… {n}%"));
    say(m_services.recipeRecordsPreparing, QStringLiteral("Preparing recipe records… {n}%"));
    say(m_services.stockRecordsPreparing, QStringLiteral("Preparing stock records… {n}%"));
    return lines.join(QStringLiteral(" · "));
}

// Going from no value to 5 schedules a rebuild to add the line, 5 to 6 rewrites its text, and 6
// back to no value schedules a rebuild that leaves it out, provided no other preparation is
// running.
void HomeDashboard::followPreparing() {
    // A new percentage changes the line's text alone; the line coming or going moves the page.
    const QString text = preparingText();
    if (m_preparing && !text.isEmpty())
        m_preparing->setText(text);
    else
        scheduleRebuild();
}

// A missing, blank or lone dash version gives an empty string, which makes rebuild() put a small
// gap in place of the line.
QString HomeDashboard::versionText() const {
    const std::optional<QString> version = m_services.appVersion ? m_services.appVersion() : std::nullopt;
    if (!version || version->trimmed().isEmpty() || version->trimmed() == QStringLiteral("—")) return {};
    return QStringLiteral("Morvane · v") + version->trimmed();
}

// The enabled test comes first, so a card that is switched off stays silent even for a user who
// lacks the permission. A missing permission shows the denial message and does not navigate;
// without a permission to check, the route opens directly.
void HomeDashboard::openOverview(const QString& route, std::optional<AppPermission> permission, bool enabled) {
    if (!enabled) return;
    if (permission && !m_services.can(*permission)) {
        AppToast::error(this, m_services.deniedMessage(*permission), t(QStringLiteral("Access denied")));
        return;
    }
    push(route);
}

// The way out for routes opened from here; when the services carry no push function, a tap does
// nothing.
void HomeDashboard::push(const QString& route) {
    if (m_services.navigation.push) m_services.navigation.push(route, {}, {});
}

QCoro::Task<> HomeDashboard::runPrinterSetup() {
    // The dashboard may be destroyed while the download is awaited. The guarded pointer then turns
    // null, and it has to be tested before this is used again after the co_await.
    const QPointer<HomeDashboard> self(this);
    const bool started = co_await m_services.downloadPrinterSetup();
    // A setup that started needs no message; the toast is for a failure while the dashboard is
    // still there to show it.
    if (!self || started) co_return;
    AppToast::error(this, t(QStringLiteral("Could not start the printer setup. Try again from Printers.")));
}

}  // namespace morvane
