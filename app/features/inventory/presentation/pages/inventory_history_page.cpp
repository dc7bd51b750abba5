/*
 * Builds the history screen once in the constructor and from then on redraws it from the inventory
 * bloc's state. A chip tap or typed text becomes a filter event, and the result comes back through
 * stateChanged to onInventoryState, which fills the list model and picks the body page. The page
 * itself keeps only the chosen kind, the pending typing timer, and the rows and status it last
 * showed, which let it skip needless redraws.
 */
#include "features/inventory/presentation/pages/inventory_history_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/choice_page_bar.h"
#include "features/inventory/presentation/bloc/inventory_bloc.h"
#include "features/inventory/presentation/widgets/stock_history_row_delegate.h"
#include "features/inventory/presentation/widgets/stock_movement_list_model.h"
#include "features/inventory/presentation/widgets/stock_movement_short_code.h"

namespace morvane {

namespace {

// Indices into the stacked body. The constructor must add the spinner, the empty text and the list
// in this order, because pages are chosen by number.
enum BodyPage { kSpinner, kEmpty, kList };

// The chips from left to right after "All". A kind left out here could still be listed under "All"
// but not picked alone.
constexpr StockMovementType kChipKinds[] = {
    StockMovementType::stockIn,    StockMovementType::stockOut,       StockMovementType::purchase,
    StockMovementType::adjustment, StockMovementType::sale,           StockMovementType::saleVoid,
    StockMovementType::saleReturn, StockMovementType::purchaseReturn, StockMovementType::damage,
    StockMovementType::wastage,    StockMovementType::opening,
};

}  // namespace

InventoryHistoryPage::InventoryHistoryPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("inventory_history"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Stock History")), [this] { m_setup.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    column->addWidget(bar);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("inventory_history_search"));
    m_search->setPlaceholderText(t(QStringLiteral("Search product / supplier / note")));
    m_search->setAccessibleName(m_search->placeholderText());  // no caption above it: its hint names it
    m_search->addAction(appIcon(AppIconKind::search, palette().color(QPalette::PlaceholderText), 18),
                        QLineEdit::LeadingPosition);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 8, 16, 0);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    // textEdited is emitted for the user's edits and not for setText, so the start query set below
    // does not begin a typing pause.
    connect(m_search, &QLineEdit::textEdited, this, [this] {
        // Each edit starts a new wait and replaces the handle of the one before. With a delay of
        // 200 ms, a last key at 150 ms filters at 350 ms.
        m_filterTimer = m_setup.timers.startOneShot(kFilterDelayMs, [this] { applyFilter(); });
    });

    auto* chipStrip = new QWidget(this);
    auto* chips = new QHBoxLayout(chipStrip);
    chips->setContentsMargins(16, 4, 16, 4);
    const auto addChip = [this, chipStrip, chips](std::optional<StockMovementType> type, const QString& label) {
        // Only the "All" chip has no kind, so it alone starts selected, in step with m_chosen,
        // which starts empty.
        auto* chip = new AppSelectChip(label, !type, [this, type] { choose(type); }, std::nullopt, chipStrip);
        chip->setObjectName(QStringLiteral("inventory_chip_") + label);
        chips->addWidget(chip);
        m_chips.emplace_back(type, chip);
    };
    addChip(std::nullopt, t(QStringLiteral("All")));
    for (StockMovementType type : kChipKinds) addChip(type, stockMovementShortCode(type));
    chips->addStretch();
    auto* chipScroll = new QScrollArea(this);
    // The strip is handed over with its chips already in place, and it is not resized to the
    // scroll area, so it keeps its full width and scrolls sideways when the chips do not fit.
    chipScroll->setWidget(chipStrip);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(chipStrip->sizeHint().height() + 8);
    column->addWidget(chipScroll);

    m_body = new QStackedWidget(this);
    auto* spinnerBox = new QWidget(m_body);
    auto* spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new BusySpinner(32, 3, AppPalette::primary(), spinnerBox), 0, Qt::AlignCenter);
    m_body->addWidget(spinnerBox);
    auto* empty = new QLabel(t(QStringLiteral("No movements found")));
    empty->setObjectName(QStringLiteral("inventory_history_empty"));
    empty->setAlignment(Qt::AlignCenter);
    // The empty text is wrapped for pulling just as the list is, so an empty ledger can be
    // refreshed too.
    m_body->addWidget(new AppRefresh(pullableFill(empty), m_setup.refresh));
    m_model = new StockMovementListModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("inventory_history_list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new StockHistoryRowDelegate(*m_model, m_list));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Years of movements: the rows' heights are worked out a batch at a time between events, so
    // the first rows show at once and the list stays answering while the rest are measured.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->setFrameShape(QFrame::NoFrame);
    m_body->addWidget(new AppRefresh(m_list, m_setup.refresh));
    column->addWidget(m_body, 1);

    connect(&m_setup.inventory, &InventoryBloc::stateChanged, this, &InventoryHistoryPage::onInventoryState);
    // This only fills the field; the filter queued at the end of the constructor sends the text.
    if (!m_setup.startQuery.isEmpty()) m_search->setText(m_setup.startQuery);
    m_setup.inventory.add(LoadInventoryMovements{false});
    // Draws what the bloc already holds, without waiting for a state change. It uses the model and
    // the body, so it must come after both are made.
    onInventoryState();
    // The chips open on "All", so a kind or text held from an earlier visit would narrow the list
    // behind chips that say otherwise: the page always sends its own filter once it is up.
    QMetaObject::invokeMethod(this, [this] { applyFilter(); }, Qt::QueuedConnection);
}

InventoryHistoryPage::~InventoryHistoryPage() = default;

// Sends the kind and text as they stand now. A chip tapped during the typing pause therefore
// already carries the new text, and the timer later sends the same filter again.
void InventoryHistoryPage::applyFilter() {
    m_setup.inventory.add(FilterInventoryMovements{.type = m_chosen, .query = m_search->text()});
}

void InventoryHistoryPage::choose(std::optional<StockMovementType> type) {
    m_chosen = type;
    // "All" holds an empty optional, which equals an empty choice, so exactly one chip ends up
    // selected.
    for (auto& [chipType, chip] : m_chips) chip->setSelected(chipType == m_chosen);
    applyFilter();
}

void InventoryHistoryPage::onInventoryState() {
    const InventoryState& state = m_setup.inventory.state();
    // Rows are compared with those last shown, so a change of status alone does not hand the same
    // list to the model again.
    const bool listChanged = m_shownRows != state.filtered;
    // m_shownStatus is empty at first, so the first call always goes on to choose a body page.
    if (!listChanged && m_shownStatus == state.status) return;
    m_shownStatus = state.status;
    if (listChanged) {
        m_shownRows = state.filtered;
        m_model->setMovements(state.filtered);
    }
    // The spinner shows only while there is nothing to list; a reload over existing rows leaves
    // them in view. An error with no rows shows the empty text.
    if (state.status == InventoryStatus::loading && state.filtered.isEmpty())
        m_body->setCurrentIndex(kSpinner);
    else
        m_body->setCurrentIndex(state.filtered.isEmpty() ? kEmpty : kList);
}

}  // namespace morvane
