/*
 * Shows a report's rows as a grid with a search box, and puts a message in the grid's place when
 * there is nothing to show. The model is the hub: typing sets its query, header clicks go to its
 * tapHeader(), and each reset it signals runs refresh(). That picks the page, fits the columns and
 * emits shownChanged(). Clicks in an items column leave through itemsTapped().
 */
#include "features/order/presentation/reports/report_table_area.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_icon.h"

namespace morvane {

namespace {

// The values are also the page positions in m_pages, so a new page must be inserted at its own
// value.
enum Page { kGrid, kNoMatch, kEmpty };

QFont textFont(QFont::Weight weight) {
    QFont font;
    font.setPixelSize(14);
    font.setWeight(weight);
    return font;
}

// Measures text for the column widths at 14 pixels, bold for headers and demi-bold for cells. The
// fonts must stay those the grid draws with, or columns come out too narrow or too wide for their
// text.
class FontMeasurer final : public ReportTextMeasurer {
public:
    double headerWidth(const QString& line) const override { return m_header.horizontalAdvance(line); }
    double cellWidth(const QString& line) const override { return m_cell.horizontalAdvance(line); }

private:
    QFontMetricsF m_header{textFont(QFont::Bold)};
    QFontMetricsF m_cell{textFont(QFont::DemiBold)};
};

QWidget* emptyPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("reports_empty"));
    auto* column = new QVBoxLayout(panel);
    column->addStretch();
    auto* icon = new QLabel(panel);
    icon->setPixmap(appIcon(AppIconKind::receipt, QColor(0x9E, 0x9E, 0x9E), 48).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* title = new QLabel(t(QStringLiteral("No data found")), panel);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(textFont(QFont::Bold));
    column->addWidget(title);
    auto* hint = new QLabel(t(QStringLiteral("Try adjusting your filters or date range")), panel);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("color: #616161;"));
    column->addWidget(hint);
    column->addStretch();
    return panel;
}

}  // namespace

ReportTableArea::ReportTableArea(QWidget* parent)
    : QWidget(parent), m_model(new ReportTableModel(this)), m_search(new QLineEdit(this)),
      m_pages(new QStackedWidget(this)), m_view(new QTableView(this)) {
    setObjectName(QStringLiteral("reports_table_area"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_search->setObjectName(QStringLiteral("reports_row_search"));
    m_search->setPlaceholderText(t(QStringLiteral("Search this report")));
    m_search->setMinimumHeight(40);
    m_search->addAction(appIcon(AppIconKind::search, QColor(0x75, 0x75, 0x75), 18), QLineEdit::LeadingPosition);
    QAction* clear = m_search->addAction(appIcon(AppIconKind::close, QColor(0x75, 0x75, 0x75), 18),
                                         QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("reports_row_search_clear"));
    clear->setToolTip(t(QStringLiteral("Clear")));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, m_search, &QLineEdit::clear);
    // Also runs when the clear button empties the box, which is what brings all rows back and
    // hides the button again.
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        m_model->setQuery(text);
    });
    column->addWidget(m_search);

    m_view->setObjectName(QStringLiteral("reports_table"));
    m_view->setModel(m_model);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for two lines of 14 pixel text at 1.35 line height, plus 12: 37.8 rounds up to 38,
    // which makes 50. The height is fixed, so longer text is cut with an ellipsis instead of
    // stretching its row.
    m_view->verticalHeader()->setDefaultSectionSize(int(std::ceil(14 * 1.35 * 2)) + 12);
    // Columns cannot be dragged; their widths come from layOutColumns() alone.
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setMinimumHeight(44);
    m_view->horizontalHeader()->setSectionsClickable(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setWordWrap(true);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setShowGrid(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setStyleSheet(QStringLiteral("QTableView#reports_table { background: white; color: #212121;"
                                         " border: 1px solid #E0E0E0; border-radius: 8px; }"
                                         "QTableView#reports_table::item { padding: 0 8px; }"
                                         "QTableView#reports_table QHeaderView::section { background: #FAFAFA;"
                                         " color: #212121; border: none; border-bottom: 1px solid #E0E0E0;"
                                         " padding: 0 4px; }"));
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, m_model, &ReportTableModel::tapHeader);
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The row sent is the grid's row. Under a search it can differ from the position in
        // result().rows, so the receiver has to look it up among the shown rows.
        if (m_model->isItemsColumn(index.column())) emit itemsTapped(index.row());
    });
    // The page and the widths follow resets only; a change of rows the model signalled in another
    // way would leave the old page up.
    connect(m_model, &QAbstractItemModel::modelReset, this, &ReportTableArea::refresh);

    auto* noMatch = new QLabel(t(QStringLiteral("No rows match this search")), this);
    noMatch->setObjectName(QStringLiteral("reports_no_match"));
    noMatch->setAlignment(Qt::AlignCenter);
    m_pages->insertWidget(kGrid, m_view);
    m_pages->insertWidget(kNoMatch, noMatch);
    m_pages->insertWidget(kEmpty, emptyPanel(this));
    column->addWidget(m_pages, 1);
    // Picks the first page before any report is set. Nothing outside can be connected yet, so the
    // signal it emits goes unheard.
    refresh();
}

// Puts the grid inside a widget that `wrap` builds around it, and makes that widget the grid page.
// Call it once: afterwards the grid is no longer a page itself, so a second call could not take
// the first wrapper out, and the other pages would be off their positions.
void ReportTableArea::wrapGrid(const std::function<QWidget*(QTableView* grid)>& wrap) {
    // Taken off its page, the grid is hidden; in the wrapper it shows whenever the wrapper does.
    m_pages->removeWidget(m_view);
    m_pages->insertWidget(kGrid, wrap(m_view));
    m_view->show();
    // Taking out and inserting pages can change the current one, so the right page is chosen
    // again.
    refresh();
}

std::vector<double> ReportTableArea::columnWidths() const {
    std::vector<double> widths;
    // Gives the widths as the grid has them now, in whole pixels, not the measured ones, so that
    // anything lined up with the columns matches what is drawn.
    for (int c = 0; c < m_model->columnCount(); ++c) widths.push_back(m_view->columnWidth(c));
    return widths;
}

void ReportTableArea::refresh() {
    const bool noRows = m_model->result().rows.isEmpty();
    m_search->setVisible(!noRows);
    // result() holds every row of the report, while rowCount() counts those the search leaves.
    // With 120 rows and no match the search box stays, so the query can be changed; with no rows
    // at all the box is hidden and the empty panel shows.
    m_pages->setCurrentIndex(noRows ? kEmpty : (m_model->rowCount() == 0 ? kNoMatch : kGrid));
    layOutColumns();
    emit shownChanged();
}

void ReportTableArea::layOutColumns() {
    // Measures the rows now shown, so the columns can change width as a search narrows the list.
    const std::vector<double> measured = ReportColumnWidths::measure(
        m_model->result().columns, m_model->result().rows, m_model->shown(), FontMeasurer());
    // While the viewport has no width yet, this widget's own width less 40 stands in for it.
    const double available = m_view->viewport()->width() > 0 ? m_view->viewport()->width() : width() - 40;
    // The row padding is the cells' own here: the view draws no margin of its own beside them.
    const std::vector<double> widths =
        ReportColumnWidths::fill(measured, available + ReportColumnWidths::kRowPadding);
    // Rounding down keeps the columns from adding up to more than fill() gave: three of 133.6
    // become 399 in all, where rounding up would make 402 out of 400.8.
    for (std::size_t c = 0; c < widths.size(); ++c) m_view->setColumnWidth(int(c), int(std::floor(widths[c])));
}

void ReportTableArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the widths depend on the size, so the page stays as it is and shownChanged() is not
    // emitted.
    layOutColumns();
}

}  // namespace morvane
