/*
 * Draws the restaurant floor as filter chips over a grid of table widgets and turns taps into
 * actions. The bloc's state comes in through onState(), which compares it with the copy noted at
 * the last drawing and calls redraw() only on a difference; redraw() rebuilds the chips and then
 * the tables. Widgets are kept by table id and replaced only when their view or kind changes, so
 * an unchanged table keeps its timer. Taps, sheet choices and prompts run as coroutines that pass
 * an action id with copies of the table and session to one handler. Changes go back as bloc events
 * and show when the next state arrives.
 */
#include "features/restaurant/presentation/floor/table_floor_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/auth/platform/connectivity_monitor.h"
#include "core/layout/pos_layout.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/one_shot.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/primary_button.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/presentation/bloc/restaurant_bloc.h"
#include "features/restaurant/presentation/floor/floor_look.h"
#include "features/restaurant/presentation/floor/floor_sheets.h"
#include "features/restaurant/presentation/floor/run_ticker.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

// The tables in rows: square tiles at most 148 px wide on a desktop, else cards in 2 to 4
// columns by the width they get.
class FloorGrid final : public QWidget {
public:
    explicit FloorGrid(QWidget* parent) : QWidget(parent) {}

    // The grid holds plain pointers and neither creates nor deletes the widgets. Whoever deletes
    // one must hand over a new list in the same pass, before place() runs again.
    void setItems(QList<FloorTableWidget*> items, bool tiles) {
        m_items = std::move(items);
        m_tiles = tiles;
        place();
    }
    const QList<FloorTableWidget*>& items() const { return m_items; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return cells(width).height; }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    struct Cells {
        int columns, cellWidth, cellHeight, gap, height;
        int left = 0;  // tiles that leave room at the end sit in the middle
    };

    // All sizes follow from the width and the number of items, so heightForWidth() can ask for any
    // width without moving a widget. The row count rounds up: 13 items in 6 columns give (13 + 5)
    // / 6 = 3 rows.
    Cells cells(int width) const {
        if (m_tiles) {
            const int gap = 8;
            // The extra gap in the sum stands for the one the last column does not need. At 1000
            // px this gives 1008 / 156 = 6 columns of 148, which use 928 px and leave 36 on the
            // left. Below 148 px one column remains and the tile shrinks to the width.
            const int columns = std::max(1, (width + gap) / (148 + gap));
            const int cell = std::min(148, (width - gap * (columns - 1)) / columns);
            const int rows = (static_cast<int>(m_items.size()) + columns - 1) / columns;
            const int used = columns * cell + (columns - 1) * gap;
            // Without the max, an empty grid with no rows would come out at minus one gap high.
            return {columns, cell, cell, gap, rows * cell + std::max(0, rows - 1) * gap, std::max(0, (width - used) / 2)};
        }
        const int gap = 10;
        // At 600 px there are 3 columns of (600 - 20) / 3 = 193 px, each 193 / 0.98 = 197 px high.
        // At 840 px there are 4 of 202 px, and the larger divisor makes them 192 px high, a little
        // wider than tall.
        const int columns = width >= 840 ? 4 : width >= 560 ? 3 : 2;
        const int cell = (width - gap * (columns - 1)) / columns;
        const int height = static_cast<int>(std::lround(cell / (columns == 4 ? 1.05 : 0.98)));
        const int rows = (static_cast<int>(m_items.size()) + columns - 1) / columns;
        return {columns, cell, height, gap, rows * height + std::max(0, rows - 1) * gap};
    }

    // Items run left to right, then down: with 6 columns, index 7 lands in row 1, column 1. Runs
    // on each new list and each resize.
    void place() {
        const Cells c = cells(width());
        for (int i = 0; i < m_items.size(); ++i) {
            const int row = i / c.columns;
            const int column = i % c.columns;
            m_items[i]->setGeometry(c.left + column * (c.cellWidth + c.gap), row * (c.cellHeight + c.gap), c.cellWidth,
                                    c.cellHeight);
            // A widget created under a parent that is already visible stays hidden until it is
            // shown.
            m_items[i]->show();
        }
        // The minimum height is what makes the stage outgrow the scroll area and scroll. It is set
        // only on a change because this also runs from the resize event, and a new minimum starts
        // another layout pass.
        if (minimumHeight() != c.height) setMinimumHeight(c.height);
    }

    QList<FloorTableWidget*> m_items;
    bool m_tiles = false;
};

namespace {

constexpr int kFloorWidth = 1200;  // a wide window keeps the chips and tables together

QLabel* plain(const QString& text, QWidget* parent, QRgb color, double scale = 1.0, bool bold = false) {
    return floorLabel(text, parent, AppFixedColors::color(color), scale, bold);
}

// The English word serves twice: t() translates it for the chip, and its lower case form ends the
// chip's object name, which therefore stays the same in every language.
QString filterLabel(FloorFilter filter) {
    switch (filter) {
        case FloorFilter::all: return QStringLiteral("All");
        case FloorFilter::available: return QStringLiteral("Available");
        case FloorFilter::running: return QStringLiteral("Running");
        case FloorFilter::bill: return QStringLiteral("Bill");
        case FloorFilter::mine: return QStringLiteral("Mine");
    }
    return {};
}

// No value for "All" leaves that chip without a colour of its own.
std::optional<QColor> filterColor(FloorFilter filter) {
    switch (filter) {
        case FloorFilter::all: return std::nullopt;
        case FloorFilter::available: return QColor(0x16, 0xA3, 0x4A);
        case FloorFilter::running: return AppPalette::primaryDark();
        case FloorFilter::bill: return QColor(0xDC, 0x26, 0x26);
        case FloorFilter::mine: return QColor(0x5C, 0x6B, 0xC0);
    }
    return std::nullopt;
}

// Out of sight and out of the page at once; deleted once the event that asked is over, since
// that may be a press of the very chip being replaced.
void discard(QWidget* widget) {
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

// Deleting a layout item does not delete its widget, so the two are handled apart: the item goes
// at once, the widget through discard(). A stretch has no widget and is simply deleted.
void discardLayoutItems(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) discard(widget);
        delete item;
    }
}

}  // namespace

// Without prompts in the setup, sheets over this page are used. m_setup has to be initialised
// before m_prompts, and both before m_handler, which dereferences them. The handler's callbacks
// ask m_setup at the moment of the call, so they see the current role, user and waiter switch
// rather than those at construction.
TableFloorPage::TableFloorPage(Setup setup, QWidget* parent)
    : QWidget(parent),
      m_setup(std::move(setup)),
      m_prompts(m_setup.prompts ? m_setup.prompts : std::make_shared<SheetFloorPrompts>(this)),
      m_handler(
          {.floor = m_setup.restaurant,
           .prompts = *m_prompts,
           .bridge = *m_setup.bridge,
           .requireManagerPin = [this](QString reason) { return m_setup.requireManagerPin(this, std::move(reason)); },
           .sendKot = [this](QString sessionId) { return m_setup.sendKot(std::move(sessionId)); },
           .pushUntilClosed = [this](QString location) -> QCoro::Task<> {
               // With no way to push a screen there is nothing to wait for, and the action carries
               // on at once.
               if (!m_setup.navigation.push) co_return;
               // The callback and this coroutine share the one shot, while the page keeps only a
               // weak pointer. That lets the destructor end a wait that is still open without
               // keeping finished ones alive.
               auto closed = std::make_shared<OneShot<bool>>();
               // Waits that are over are swept out here, so the list does not grow with every
               // screen opened.
               std::erase_if(m_awaitedScreens, [](const auto& awaited) { return awaited.expired(); });
               m_awaitedScreens.push_back(closed);
               m_setup.navigation.push(location, {}, [closed] { closed->settle(true); });
               co_await OneShot<bool>::wait(closed);
           },
           .push = [this](QString location) {
               if (m_setup.navigation.push) m_setup.navigation.push(location, {}, {});
           },
           .waiterCanBill = [this] { return mayBill(actionContext()); },
           .waiterLabel = [this] { return viewer().waiterLabel; },
           .audit = m_setup.audit,
           .toast = [this](const FloorToast& toast) {
               switch (toast.type) {
                   case ToastType::success: return AppToast::success(this, toast.text);
                   case ToastType::warning: return AppToast::warning(this, toast.text);
                   case ToastType::error: return AppToast::error(this, toast.text);
                   case ToastType::info: return AppToast::info(this, toast.text);
               }
           }},
          this) {
    setObjectName(QStringLiteral("tableFloorPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Tables")), [this] { m_setup.navigation.popIfPossible(); }, this);
    // The button needs both the permission and a route to open. This is decided once, when the
    // page is built; redraw() does not look at it again.
    if (m_setup.can(AppPermission::kitchenDisplay) && m_setup.routeExists(kKitchenRoute)) {
        auto* kitchen = new QToolButton(bar);
        kitchen->setObjectName(QStringLiteral("floorKitchen"));
        kitchen->setText(QStringLiteral("👨‍🍳"));
        kitchen->setToolTip(t(QStringLiteral("Kitchen")));
        kitchen->setAccessibleName(kitchen->toolTip());
        kitchen->setAutoRaise(true);
        connect(kitchen, &QToolButton::clicked, this, [this] { m_setup.navigation.push(kKitchenRoute, {}, {}); });
        bar->addTrailing(kitchen);
    }
    if (mayManage()) {
        auto* add = new QToolButton(bar);
        add->setObjectName(QStringLiteral("floorAddTable"));
        add->setText(t(QStringLiteral("+ Add table")));
        add->setToolTip(t(QStringLiteral("Add table")));
        add->setAutoRaise(true);
        connect(add, &QToolButton::clicked, this, [this] { addTable(); });
        bar->addTrailing(add);
    }
    column->addWidget(bar);

    auto* content = new QWidget(this);
    content->setMaximumWidth(kFloorWidth);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(16, 8, 16, 0);
    body->setSpacing(10);
    m_offlineBanner = plain(t(QStringLiteral("☁  Offline — floor still works. Syncs when online.")), content, 0xFF7A4A00, 1.0, true);
    m_offlineBanner->setObjectName(QStringLiteral("floorOffline"));
    m_offlineBanner->setStyleSheet(QStringLiteral("QLabel#floorOffline { background: #FEF3C7; border-radius: 8px; padding: 8px 12px; }"));
    // Stays hidden until setOffline() says otherwise, and so for good when the setup has no
    // connectivity monitor.
    m_offlineBanner->hide();
    body->addWidget(m_offlineBanner);

    m_waiterRow = new QWidget(content);
    m_waiterRow->setObjectName(QStringLiteral("floorWaiterBilling"));
    auto* waiterLine = new QHBoxLayout(m_waiterRow);
    waiterLine->setContentsMargins(12, 6, 12, 6);
    m_waiterRow->setStyleSheet(QStringLiteral("QWidget#floorWaiterBilling { background: white; border: 1px solid #E5E7EB; border-radius: 10px; }"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(plain(t(QStringLiteral("Waiter billing")), m_waiterRow, AppFixedColors::kText, 1.0, true));
    m_waiterSubtitle = plain(QString(), m_waiterRow, AppFixedColors::kSecondaryText, 0.9);
    m_waiterSubtitle->setObjectName(QStringLiteral("floorWaiterBillingSubtitle"));
    texts->addWidget(m_waiterSubtitle);
    waiterLine->addLayout(texts, 1);
    m_waiterSwitch = new AppSwitch(m_waiterRow);
    m_waiterSwitch->setObjectName(QStringLiteral("floorWaiterBillingSwitch"));
    m_waiterSwitch->setAccessibleName(t(QStringLiteral("Waiter billing")));
    // redraw() reads the setting back, so the switch ends on what the setup reports and not simply
    // on what was clicked. The tables are redrawn with it, since the setting is part of each
    // table's view.
    connect(m_waiterSwitch, &AppSwitch::clicked, this, [this](bool on) {
        m_setup.setWaiterBilling(on);
        redraw();
    });
    waiterLine->addWidget(m_waiterSwitch);
    m_waiterRow->setVisible(WaiterBilling::canToggle(m_setup.role()));
    body->addWidget(m_waiterRow);

    m_filterRow = new QWidget(content);
    m_filterRow->setLayout(new QHBoxLayout);
    m_filterRow->layout()->setContentsMargins(0, 0, 0, 0);
    m_filterRow->layout()->setSpacing(8);
    body->addWidget(m_filterRow);
    m_sectionRow = new QWidget(content);
    m_sectionRow->setLayout(new QHBoxLayout);
    m_sectionRow->layout()->setContentsMargins(0, 0, 0, 0);
    m_sectionRow->layout()->setSpacing(8);
    body->addWidget(m_sectionRow);

    m_scroll = new QScrollArea(content);
    m_scroll->setObjectName(QStringLiteral("floorTables"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // an underfull floor still pulls
    m_stage = new QWidget(m_scroll);
    m_stage->setObjectName(QStringLiteral("floorStage"));
    m_stageColumn = new QVBoxLayout(m_stage);
    m_stageColumn->setContentsMargins(0, 4, 0, 16);
    m_grid = new FloorGrid(m_stage);
    m_stageColumn->addWidget(m_grid);
    // The stretch takes the spare height and keeps a short grid at the top. Messages are inserted
    // at index 0, above the grid.
    m_stageColumn->addStretch(1);
    m_scroll->setWidget(m_stage);
    body->addWidget(new AppRefresh(m_scroll, m_setup.refresh,
                                   [page = QPointer(this)]() -> QCoro::Task<> {
                                       // The refresh may be asked for after the page is gone,
                                       // hence the guarded pointer. It only requests the load and
                                       // ends; the tables change later through onState().
                                       if (page) page->m_setup.restaurant.add(LoadRestaurantFloor{});
                                       co_return;
                                   },
                                   content),
                    1);
    auto* centred = new QHBoxLayout;
    centred->addWidget(content, 1);
    column->addLayout(centred, 1);

    connect(&m_setup.restaurant, &RestaurantBloc::stateChanged, this, &TableFloorPage::onState);
    // The returned handle is kept because the destructor needs it to remove the listener, whose
    // callback captures this page.
    if (m_setup.waiterBillingChanges)
        m_waiterBillingListener = m_setup.waiterBillingChanges->addListener([this] { redraw(); });
    if (m_setup.connectivity) {
        // The banner takes the present state first, then follows the changes reported to watch().
        // The destructor replaces this callback with an empty one.
        setOffline(!m_setup.connectivity->hasConnection());
        m_setup.connectivity->watch([page = QPointer(this)](bool connected) {
            if (page) page->setOffline(!connected);
        });
    }
    // Drawing before the load is requested puts the spinner up if nothing is loaded yet. The
    // closing onState() draws again only if the request has already changed the state.
    redraw();
    m_setup.restaurant.add(LoadRestaurantFloor{});
    onState();
}

TableFloorPage::~TableFloorPage() {
    if (m_setup.waiterBillingChanges) m_setup.waiterBillingChanges->removeListener(m_waiterBillingListener);
    if (m_setup.connectivity) m_setup.connectivity->watch({});
    // A screen over the floor may outlive it (the program stops with a table's order open) and
    // never say it closed: its waiting action ends here, doing nothing more, so that it is not
    // left suspended for good.
    m_handler.floorGoes();
    // floorGoes() has to come first, so that an action woken here finds the handler already told.
    // The list is moved out before the loop, so a resumed action that touches it cannot disturb
    // the iteration, and lock() passes over waits already finished.
    for (const std::weak_ptr<OneShot<bool>>& awaited : std::exchange(m_awaitedScreens, {}))
        if (const std::shared_ptr<OneShot<bool>> closed = awaited.lock()) closed->settle(false);
}

QList<FloorTableWidget*> TableFloorPage::tableWidgets() const {
    return m_grid->items();
}

// Adding tables goes by the same rule as switching waiter billing; no separate permission is
// asked.
bool TableFloorPage::mayManage() const {
    return WaiterBilling::canToggle(m_setup.role());
}

// With nobody signed in the label is empty.
FloorViewer TableFloorPage::viewer() const {
    const std::optional<AuthUser> user = m_setup.user();
    return {user ? user->waiterLabel() : QString()};
}

// Leaves latestBilled unset, which is enough for the cards and tiles; showMoreActions() fills it
// in for its own list of actions.
FloorActionContext TableFloorPage::actionContext() const {
    return {.role = m_setup.role(), .waiterBillingOn = m_setup.waiterBillingOn()};
}

void TableFloorPage::setOffline(bool offline) {
    m_offline = offline;
    m_offlineBanner->setVisible(offline);
}

// Only the tables, the sessions and the first load redraw the floor; the owner's other news does not.
void TableFloorPage::onState() {
    const RestaurantState& state = m_setup.restaurant.state();
    // The filter, the section and the waiter switch are not compared here, so whatever changes one
    // of them must call redraw() itself.
    if (m_everDrawn && state.loaded == m_drawnLoaded && state.tables == m_drawnTables &&
        state.sessions == m_drawnSessions)
        return;
    redraw();
}

void TableFloorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only a change between desktop and narrow layout needs other widgets; within one kind the
    // grid places its items anew by itself. redrawTables() updates m_tiles, so the crossing is
    // handled once. Before the first drawing there is nothing to replace.
    if (PosLayout::isDesktop(this) != m_tiles && m_everDrawn) redrawTables();
}

void TableFloorPage::redraw() {
    const RestaurantState& state = m_setup.restaurant.state();
    // These copies are what onState() compares the next state with, so they must be taken on every
    // full drawing. A field drawn on the floor but left out here would not refresh it.
    m_everDrawn = true;
    m_drawnLoaded = state.loaded;
    m_drawnTables = state.tables;
    m_drawnSessions = state.sessions;
    const bool waiterOn = m_setup.waiterBillingOn();
    m_waiterSwitch->setChecked(waiterOn);
    m_waiterSubtitle->setText(waiterOn ? t(QStringLiteral("Waiters can bill a table"))
                                       : t(QStringLiteral("Waiters can take orders only")));
    redrawChips();
    redrawTables();
}

// The chips are rebuilt on each drawing, because text, count and selection are given to them at
// construction. The old ones go through discard(), as the press being handled may come from one of
// them.
void TableFloorPage::redrawChips() {
    const RestaurantState& state = m_setup.restaurant.state();
    discardLayoutItems(m_filterRow->layout());
    discardLayoutItems(m_sectionRow->layout());
    m_filterRow->setVisible(state.loaded);
    const std::optional<AuthUser> user = m_setup.user();
    const FloorViewer me = viewer();
    for (const FloorFilter filter : kFloorFilters) {
        // "Mine" is offered only to a signed-in staff member.
        if (filter == FloorFilter::mine && !(user && user->isStaff)) continue;
        // The count is asked for within the chosen section, so choosing a section has to rebuild
        // these chips as well as the tables.
        const QString text = t(filterLabel(filter)) + QStringLiteral(" (%1)").arg(countFor(state, m_section, filter, me));
        auto* chip = new AppSelectChip(text, filter == m_filter, [this, filter] {
            m_filter = filter;
            redraw();
        }, filterColor(filter), m_filterRow);
        chip->setObjectName(QStringLiteral("floorFilter_") + filterLabel(filter).toLower());
        chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_filterRow->layout()->addWidget(chip);
    }
    const bool sections = state.loaded && floorHasBothSections(state.tables);
    m_sectionRow->setVisible(sections);
    // The row has already been emptied and hidden, so a floor with tables on one side only shows
    // no section choice. m_section keeps its value.
    if (!sections) return;
    const std::pair<SectionFilter, QString> chips[] = {{SectionFilter::all, QStringLiteral("All")},
                                                       {SectionFilter::indoor, QStringLiteral("Indoor")},
                                                       {SectionFilter::outdoor, QStringLiteral("Outdoor")}};
    for (const auto& [section, label] : chips) {
        // The section is copied into the callback, because the array and the binding are gone by
        // the time the chip is tapped.
        auto* chip = new AppSelectChip(t(label), section == m_section, [this, section = section] {
            m_section = section;
            redraw();
        }, std::nullopt, m_sectionRow);
        chip->setObjectName(QStringLiteral("floorSection_") + label.toLower());
        m_sectionRow->layout()->addWidget(chip);
    }
    // The cast holds because the constructor gave this row a QHBoxLayout; a plain QLayout has no
    // addStretch(). The stretch keeps the chips to the left and is removed with them next time.
    static_cast<QHBoxLayout*>(m_sectionRow->layout())->addStretch(1);
}

// Expects m_message to be clear, as redrawTables() leaves it: the pointer is overwritten here, and
// an earlier box would stay on the stage.
void TableFloorPage::showEmpty(const QString& title, const QString& message, const QString& actionLabel,
                               std::function<void()> onAction) {
    auto* box = new QWidget(m_stage);
    box->setObjectName(QStringLiteral("floorEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(24, 48, 24, 24);
    column->setSpacing(10);
    QLabel* icon = plain(QStringLiteral("🍽"), box, AppFixedColors::kText, 2.0);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(72, 72);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 16px;").arg(AppPalette::primarySoft().name()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* heading = plain(title, box, AppFixedColors::kText, 1.2, true);
    heading->setObjectName(QStringLiteral("floorEmptyTitle"));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    QLabel* text = plain(message, box, AppFixedColors::kSecondaryText);
    text->setObjectName(QStringLiteral("floorEmptyMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    auto* button = new PrimaryButton(actionLabel, std::move(onAction), box);
    button->setObjectName(QStringLiteral("floorEmptyAction"));
    button->setMaximumWidth(280);
    column->addWidget(button, 0, Qt::AlignHCenter);
    m_stageColumn->insertWidget(0, box);
    m_message = box;
}

// Removes the last message, then either shows a new one over an empty grid or matches the visible
// tables with the widgets already there. m_widgets and m_views share the table id as key and must
// be replaced together, or a widget would be judged by another drawing's view.
void TableFloorPage::redrawTables() {
    const RestaurantState& state = m_setup.restaurant.state();
    if (m_message) {
        discard(m_message);
        m_message = nullptr;
    }
    m_tiles = PosLayout::isDesktop(this);
    if (!state.loaded || state.tables.isEmpty() ||
        visibleTables(state, m_section, m_filter, viewer()).isEmpty()) {
        // A widget that has already gone reads as null here, and deleting null does nothing.
        for (const QPointer<FloorTableWidget>& widget : m_widgets) delete widget.data();
        m_widgets.clear();
        m_views.clear();
        // Drops the grid's pointers to the widgets just deleted and brings its minimum height down
        // to zero.
        m_grid->setItems({}, m_tiles);
        // Loading is tested first, since an unloaded floor may have no tables either and would
        // otherwise claim "No tables yet".
        if (!state.loaded) {
            auto* box = new QWidget(m_stage);
            box->setObjectName(QStringLiteral("floorLoading"));
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(0, 64, 0, 0);
            column->addWidget(new BusySpinner(32, 3, AppPalette::primary(), box), 0, Qt::AlignHCenter);
            QLabel* text = plain(t(QStringLiteral("Loading tables…")), box, AppFixedColors::kSecondaryText);
            text->setAlignment(Qt::AlignCenter);
            column->addWidget(text);
            m_stageColumn->insertWidget(0, box);
            m_message = box;
        } else if (state.tables.isEmpty()) {
            // Someone who may not manage tables gets the same message, but the button is given an
            // empty action.
            showEmpty(t(QStringLiteral("No tables yet")), t(QStringLiteral("Add tables to start taking dine-in orders.")),
                      t(QStringLiteral("Add table")), mayManage() ? std::function<void()>([this] { addTable(); })
                                                               : std::function<void()>());
        } else {
            showEmpty(t(QStringLiteral("No tables here")),
                      m_filter == FloorFilter::all ? t(QStringLiteral("Nothing in this section."))
                                                   : t(QStringLiteral("No tables match this filter.")),
                      t(QStringLiteral("Show all")), [this] {
                          // Both choices are reset because either can be what hides the tables,
                          // and the section chips may be out of sight when only one side has
                          // tables left.
                          m_filter = FloorFilter::all;
                          m_section = SectionFilter::all;
                          redraw();
                      });
        }
        return;
    }
    // Taken from all tables and not just the visible ones, so filtering down to one side does not
    // change how the cards look.
    const bool showFloor = floorHasBothSections(state.tables);
    // The context is part of the compared view: turning waiter billing on or off makes every view
    // differ and replaces every widget.
    const FloorActionContext context = actionContext();
    QHash<QString, QPointer<FloorTableWidget>> kept;
    QHash<QString, FloorTableView> keptViews;
    QList<FloorTableWidget*> items;
    for (const DiningTable& table : visibleTables(state, m_section, m_filter, viewer())) {
        // The session is copied into the view, so neither the widget nor its callbacks depend on
        // this pointer after the state changes.
        const TableSession* session = state.activeSessionFor(table);
        FloorTableView view{.table = table,
                            .session = session ? std::optional(*session) : std::nullopt,
                            .look = floorStatusLook(table, session),
                            .context = context,
                            .showFloor = showFloor};
        // A table drawn the same way before keeps its widget, and its running timer.
        QPointer<FloorTableWidget> widget = m_widgets.take(table.id);
        // take() has removed the widget from m_widgets, so what is left there after the loop
        // belongs to no visible table. A card fails the cast, giving false; with m_tiles true that
        // is a mismatch and it is replaced by a tile.
        const bool sameKind = widget && (qobject_cast<FloorTile*>(widget.data()) != nullptr) == m_tiles;
        if (!widget || !sameKind || m_views.value(table.id) != view) {
            delete widget.data();
            if (m_tiles) widget = new FloorTile(view, m_setup.ticker, m_grid);
            else widget = new TableCard(view, m_setup.ticker, m_grid);
            // The callbacks hold their own copy of the view. It stays right because a changed view
            // leads to a new widget with new connections; updating a widget in place would leave
            // them acting on an old session.
            connect(widget, &FloorTableWidget::tapped, this, [this, view] {
                // A tap may have no action for this table, and then nothing happens.
                if (const std::optional<QString> id = tapAction(view.table, view.session ? &*view.session : nullptr))
                    act(*id, view.table, view.session);
            });
            connect(widget, &FloorTableWidget::moreAsked, this,
                    [this, view] { showMoreActions(view.table, view.session); });
            connect(widget, &FloorTableWidget::actionChosen, this,
                    [this, view](const QString& id) { act(id, view.table, view.session); });
        }
        kept.insert(table.id, widget);
        keptViews.insert(table.id, view);
        items.append(widget);
    }
    // These tables were removed or are filtered out. A filtered table gets a fresh widget when it
    // comes back.
    for (const QPointer<FloorTableWidget>& gone : m_widgets) delete gone.data();
    m_widgets = std::move(kept);
    m_views = std::move(keptViews);
    // Must follow the deletions directly, since the grid's old list may still point to deleted
    // widgets.
    m_grid->setItems(items, m_tiles);
}

// The arguments are taken by value because the action can outlast the tapped widget: a redraw
// meanwhile may delete it, along with the view its callback held.
QCoro::Task<> TableFloorPage::act(QString id, DiningTable table, std::optional<TableSession> session) {
    QCoro::Task<> acting = m_handler.handle(id, table, session);
    co_await std::move(acting);
}

QCoro::Task<> TableFloorPage::showMoreActions(DiningTable table, std::optional<TableSession> session) {
    const RestaurantState& state = m_setup.restaurant.state();
    FloorActionContext context = actionContext();
    context.latestBilled = state.latestBilledSessionFor(table.id);
    QList<SheetAction> actions = sheetActionsFor(table, session ? &*session : nullptr, context);
    // The pointer is borrowed only for choosing the actions. It is cleared before the sheet
    // suspends this coroutine, so the view does not carry it into a time when the state may have
    // changed.
    context.latestBilled = nullptr;
    // The kitchen tickets' history has no page yet where the router has none.
    if (!m_setup.routeExists(kKotHistoryRoute))
        actions.removeIf([](const SheetAction& action) { return action.id == QLatin1String("kot_history"); });
    const FloorTableView view{.table = table,
                              .session = session,
                              .look = floorStatusLook(table, session ? &*session : nullptr),
                              .context = context};
    QCoro::Task<std::optional<QString>> sheet = showTableDetailSheet(this, view, actions, m_setup.ticker);
    const std::optional<QString> chosen = co_await std::move(sheet);
    // A sheet closed without a choice ends here.
    if (!chosen) co_return;
    QCoro::Task<> acting = m_handler.handle(*chosen, table, session);
    co_await std::move(acting);
}

QCoro::Task<> TableFloorPage::addTable() {
    // The page may go while the prompt is open, so this guarded pointer is checked before any
    // member is used again.
    const QPointer<TableFloorPage> page(this);
    // The prompt starts on the outdoor floor only when that section is chosen; "All" and "Indoor"
    // both start on "main".
    QCoro::Task<std::optional<NewTableAnswer>> asking =
        promptAddTable(this, m_section == SectionFilter::outdoor ? QStringLiteral("outdoor") : QStringLiteral("main"));
    const std::optional<NewTableAnswer> answer = co_await std::move(asking);
    if (!answer || !page) co_return;
    // The page does not add a widget itself; the table appears once the bloc's new state reaches
    // onState().
    m_setup.restaurant.add(AddDiningTable{QString(), answer->seats, answer->floorId});
    AppToast::success(this, t(QStringLiteral("Table added")));
}

}  // namespace morvane
