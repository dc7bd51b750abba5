/*
 * Runs the Reports screen from reading the store to showing a table. The first show starts a load,
 * which reads the period's bills and the other data into a shared bundle; a worker computes the
 * chosen report from that bundle, and the result goes to the table model and a redraw. A new type,
 * or filters within the loaded period, skip the reading and compute again from the bundle. Widgets
 * are drawn from the members, so code that changes state ends in a redraw. m_computeGen numbers
 * the computations, and an answer with an older number is dropped.
 */
#include "features/order/presentation/reports/reports_page.h"

#include <QFutureWatcher>

#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorotimer.h>

#include "core/billing/bill_qty.h"
#include "core/i18n/app_language_settings.h"
#include "core/i18n/shown_time.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_refresh.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/busy_spinner.h"
#include "features/inventory/presentation/widgets/clear_layout.h"
#include "features/order/domain/reports/gstr1_report.h"
#include "features/order/domain/reports/report_cell_text.h"
#include "features/order/presentation/reports/gstr1_places_dialog.h"
#include "features/order/presentation/reports/report_export_dialog.h"
#include "features/order/presentation/reports/report_filters_sheet.h"
#include "features/order/presentation/reports/report_items_sheet.h"
#include "features/order/presentation/reports/report_period_memory.h"
#include "features/order/presentation/reports/report_table_area.h"
#include "features/order/presentation/reports/report_type_card.h"

namespace morvane {

namespace {

// The values are page indexes in m_body. insertWidget appends when the index is past the end, so
// the constructor has to add the pages in this order.
enum BodyPage { kSpinner, kError, kMain };

// Seven cards a row keep the largest category, Sales, to two rows on a desktop window.
constexpr int kCardColumns = 7;

QIcon refreshIcon(const QColor& color, int size) {
    return paintedIcon(size, [color](QPainter& painter, const QRectF& box) {
        paintLineGlyph(painter, box, color, [](QPainter& glyph) {
            // drawArc counts in sixteenths of a degree: the arc starts at 60 degrees and runs 300
            // counterclockwise, leaving a gap at the upper right where the two lines draw the
            // arrow head.
            glyph.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 300 * 16);
            glyph.drawLine(QPointF(19, 4), QPointF(19, 9));
            glyph.drawLine(QPointF(19, 9), QPointF(14, 9));
        });
    });
}

// The object name doubles as the style sheet's selector, so the rules reach this button and not
// other tool buttons below the same parent.
QToolButton* headerButton(const QString& name, const QString& text, const QIcon& icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(text);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumHeight(38);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton#%1 { background: white; color: #263238; border: 1px solid #CFD8DC;"
                                         " border-radius: 10px; padding: 0 12px; font-weight: 600; }"
                                         "QToolButton#%1:disabled { color: #90A4AE; background: #F5F5F5; }")
                              .arg(name));
    return button;
}

}  // namespace

ReportsPage::ReportsPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("reportsPage"));
    setStyleSheet(QStringLiteral("QWidget#reportsPage { background: #F4F6F8; }"));
    setAttribute(Qt::WA_StyledBackground);
    // A month start wins over a remembered period, and a remembered period is used unless the
    // screen was opened for today. In the remaining cases the filters keep their defaults.
    if (m_setup.monthRange)
        m_filters = ReportFilters::thisMonthDefaults();
    else if (m_setup.period && !m_setup.todayRange)
        m_filters = m_setup.period->applied(m_filters);
    // Written back at once, so a screen opened on a month or on today replaces the remembered
    // period even when no filter is touched.
    if (m_setup.period) m_setup.period->remember(m_filters);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("reports_title"));
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(22);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: #1B2631;"));
    header->addWidget(m_title, 1);
    const QColor ink(0x37, 0x47, 0x4F);
    m_filtersButton = headerButton(QStringLiteral("reports_filters"), t(QStringLiteral("Filters")),
                                   appIcon(AppIconKind::tune, ink, 20), this);
    m_refreshButton = headerButton(QStringLiteral("reports_refresh"), t(QStringLiteral("Refresh")), refreshIcon(ink, 20), this);
    m_exportButton = headerButton(QStringLiteral("reports_export"), t(QStringLiteral("Export")),
                                  appIcon(AppIconKind::save, ink, 20), this);
    header->setSpacing(8);
    for (QToolButton* button : {m_filtersButton, m_refreshButton, m_exportButton}) header->addWidget(button);
    connect(m_filtersButton, &QToolButton::clicked, this, &ReportsPage::openFilters);
    connect(m_refreshButton, &QToolButton::clicked, this, [this] { loadData(false); });
    connect(m_exportButton, &QToolButton::clicked, this, &ReportsPage::openExport);
    column->addLayout(header);

    m_body = new QStackedWidget(this);
    auto* spinnerPage = new QWidget(m_body);
    auto* spinnerColumn = new QVBoxLayout(spinnerPage);
    auto* spinner = new BusySpinner(36, 3.5, AppPalette::primary(), spinnerPage);
    spinner->setObjectName(QStringLiteral("reports_spinner"));
    spinnerColumn->addWidget(spinner, 0, Qt::AlignCenter);
    m_body->insertWidget(kSpinner, spinnerPage);

    auto* errorPage = new QWidget(m_body);
    errorPage->setObjectName(QStringLiteral("reports_error"));
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch();
    auto* mark = new QLabel(errorPage);
    mark->setPixmap(appIcon(AppIconKind::errorMark, QColor(0xC6, 0x28, 0x28), 48).pixmap(48, 48));
    mark->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(mark);
    auto* errorTitle = new QLabel(t(QStringLiteral("Could not load reports")), errorPage);
    errorTitle->setAlignment(Qt::AlignCenter);
    QFont bold = errorTitle->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    errorTitle->setFont(bold);
    errorColumn->addWidget(errorTitle);
    m_errorText = new QLabel(errorPage);
    m_errorText->setObjectName(QStringLiteral("reports_error_text"));
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setStyleSheet(QStringLiteral("color: #616161;"));
    errorColumn->addWidget(m_errorText);
    auto* retry = new QPushButton(t(QStringLiteral("Try Again")), errorPage);
    retry->setObjectName(QStringLiteral("reports_retry"));
    retry->setMinimumHeight(40);
    connect(retry, &QPushButton::clicked, this, [this] { loadData(false); });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    errorColumn->addStretch();
    // Without a forced sync there is nothing for a pull to do, so the error page goes in bare; the
    // wrapping of the table's grid below follows the same condition.
    if (m_setup.refresh.forcedSync) {
        // A pull on the error view or the table syncs and reloads without the spinner.
        auto* errorScroll = new QScrollArea(m_body);
        errorScroll->setFrameShape(QFrame::NoFrame);
        errorScroll->setWidgetResizable(true);
        errorScroll->setWidget(errorPage);
        m_body->insertWidget(kError, new AppRefresh(errorScroll, m_setup.refresh, silentReload(), m_body));
    } else {
        m_body->insertWidget(kError, errorPage);
    }

    auto* mainPage = new QWidget(m_body);
    auto* mainColumn = new QVBoxLayout(mainPage);
    mainColumn->setContentsMargins(0, 0, 0, 0);
    mainColumn->setSpacing(10);
    m_upper = new QScrollArea(mainPage);
    m_upper->setObjectName(QStringLiteral("reports_upper"));
    m_upper->setFrameShape(QFrame::NoFrame);
    m_upper->setWidgetResizable(true);
    m_upper->setStyleSheet(QStringLiteral("QScrollArea#reports_upper { background: transparent; }"));
    auto* upper = new QWidget(m_upper);
    upper->setObjectName(QStringLiteral("reports_upper_content"));
    upper->setStyleSheet(QStringLiteral("QWidget#reports_upper_content { background: #F4F6F8; }"));
    auto* upperColumn = new QVBoxLayout(upper);
    upperColumn->setContentsMargins(0, 0, 0, 0);
    upperColumn->setSpacing(10);
    m_categoryRow = new QHBoxLayout;
    m_categoryRow->setSpacing(8);
    upperColumn->addLayout(m_categoryRow);
    m_cards = new QGridLayout;
    m_cards->setSpacing(10);
    upperColumn->addLayout(m_cards);
    m_filterBar = new ReportFilterBar(upper);
    connect(m_filterBar, &QPushButton::clicked, this, &ReportsPage::openFilters);
    upperColumn->addWidget(m_filterBar);
    m_summaryBox = new QWidget(upper);
    m_summary = new QGridLayout(m_summaryBox);
    m_summary->setContentsMargins(0, 0, 0, 0);
    m_summary->setSpacing(12);
    upperColumn->addWidget(m_summaryBox);
    auto* dataRow = new QHBoxLayout;
    auto* dataLabel = new QLabel(t(QStringLiteral("Report data")), upper);
    dataLabel->setFont(bold);
    dataLabel->setStyleSheet(QStringLiteral("color: #263238;"));
    dataRow->addWidget(dataLabel);
    dataRow->addStretch();
    m_rowCount = new QLabel(upper);
    m_rowCount->setObjectName(QStringLiteral("reports_row_count"));
    m_rowCount->setStyleSheet(QStringLiteral("color: #455A64;"));
    dataRow->addWidget(m_rowCount);
    upperColumn->addLayout(dataRow);
    m_upper->setWidget(upper);
    mainColumn->addWidget(m_upper);

    m_tableHolder = new QWidget(mainPage);
    auto* holderColumn = new QVBoxLayout(m_tableHolder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    m_partTabs = new QTabBar(m_tableHolder);
    m_partTabs->setObjectName(QStringLiteral("reports_part_tabs"));
    m_partTabs->setExpanding(false);
    m_partTabs->setDrawBase(false);
    m_partTabs->hide();
    holderColumn->addWidget(m_partTabs);
    m_table = new ReportTableArea(m_tableHolder);
    holderColumn->addWidget(m_table);
    if (m_setup.refresh.forcedSync)
        m_table->wrapGrid([this](QTableView* grid) { return new AppRefresh(grid, m_setup.refresh, silentReload()); });
    mainColumn->addWidget(m_tableHolder, 1);
    m_body->insertWidget(kMain, mainPage);
    column->addWidget(m_body, 1);

    connect(m_table, &ReportTableArea::shownChanged, this, [this] {
        // The model keeps its last report after m_result is reset, so m_result decides whether
        // there is a count to show.
        m_rowCount->setText(m_result ? m_table->model().rowCountLabel() : QString());
    });
    connect(m_table, &ReportTableArea::itemsTapped, this, &ReportsPage::openPurchasedItems);
    connect(m_partTabs, &QTabBar::currentChanged, this, [this](int index) {
        // A tab bar reports -1 when its last tab goes, and the tab on show needs no second build.
        if (index >= 0 && index != m_part) showPart(index);
    });
    // Both are needed: redraw leaves the chips, the cards and the title alone.
    redrawCategories();
    redraw();
}

AfterSync ReportsPage::silentReload() {
    // The sync can end after the page is gone, so the callback holds a guarded pointer. Its task
    // finishes once the reload is started, not when the new report is ready.
    return [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) self->loadData(true);
        co_return;
    };
}

// The time comes from the clock in the setup, as local time, so that periods, reports and exports
// on this page agree on what today is.
QDateTime ReportsPage::now() const { return QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()); }

void ReportsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the page again later does not reload it.
    if (!m_initialized) start();
}

void ReportsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitUpperRegion();
}

void ReportsPage::start() {
    m_initialized = true;
    if (m_setup.mayReadReports && m_setup.mayReadReports()) {
        if (m_setup.refreshOrders) m_setup.refreshOrders();
        loadData(false);
        return;
    }
    // Nothing is read: the denial shows once the screen is up, and the screen goes where it can.
    QTimer::singleShot(0, this, [this] {
        // The page may have been hidden before this turn of the event loop; then neither the
        // message nor the step back applies.
        if (!isVisible()) return;
        AppToast::error(this, m_setup.deniedMessage ? m_setup.deniedMessage() : QString());
        m_setup.navigation.popIfPossible();
    });
}

QList<ReportCategory> ReportsPage::categories() const {
    QList<ReportCategory> shown = ReportCatalog::allCategories();
    if (!m_setup.showsRestaurant()) shown.removeAll(ReportCategory::restaurant);
    return shown;
}

// The task is dropped on purpose: a QCoro task starts at once and runs on without its handle. What
// load needs to report therefore goes through members and redraw, not through a return value.
void ReportsPage::loadData(bool silent) { load(silent); }

QCoro::Task<> ReportsPage::load(bool silent) {
    // A silent load leaves the page on show while the bills are read. Otherwise the old result is
    // dropped first, so that export and the row count cannot refer to it during the load.
    if (!silent) {
        m_loading = true;
        m_computing = false;
        m_error.reset();
        m_result.reset();
        redraw();
    }
    QPointer<ReportsPage> self(this);
    // Fixed for the whole load, although the filters may change while it is suspended; the check
    // against the current filters comes after the reading.
    const BillPeriod period = reportBillPeriod(m_filters, now());
    try {
        // A long period is read a week at a time, newest first, serving the screen between weeks.
        std::optional<QList<Bill>> bills = QList<Bill>{};
        for (const BillPeriod& week : reportBillWeeks(period)) {
            // A missing source gives an empty list and counts as success, unlike a source that
            // fails, which ends the loop and discards the weeks already read.
            auto got = m_setup.sources.bills ? m_setup.sources.bills(week) : std::expected<QList<Bill>, Failure>{};
            if (!got) {
                bills.reset();  // a source that fails is empty, not a part of itself
                break;
            }
            bills->append(std::move(*got));
            // A sleep of zero still returns to the event loop, where input is handled and the page
            // may be deleted. No member may be touched afterwards until the guarded pointer has
            // been checked.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!self) co_return;
        }
        std::expected<ReportDataBundle, Failure> loaded =
            loadReportBundle(m_setup.sources, period, bills ? std::move(*bills) : QList<Bill>{});
        if (!self) co_return;
        if (!loaded) {
            failLoad(loaded.error().message);
            co_return;
        }
        // Const and shared: a worker may still be reading the old bundle when a new one takes its
        // place, and its own pointer keeps that data alive.
        auto bundle = std::make_shared<const ReportDataBundle>(std::move(*loaded));
        releaseOffScreen(std::exchange(m_bundle, std::move(bundle)));
        m_loadedPeriod = period;
        m_result.reset();
        // Filters applied meanwhile may ask for bills beyond those just read.
        if (!covers(period, reportBillPeriod(m_filters, now()))) {
            loadData(silent);
            co_return;
        }
        m_loading = false;
        redraw();
        scheduleCompute(silent);
    } catch (const std::exception& failure) {
        // The exception may come from a step after a suspension, so the page is checked here as
        // well.
        if (!self) co_return;
        failLoad(QString::fromUtf8(failure.what()));
    }
}

void ReportsPage::failLoad(const QString& message) {
    // Both flags have to go: redraw puts the spinner before the error, and a flag left set would
    // hide the message.
    m_loading = false;
    m_computing = false;
    m_error = message;
    redraw();
}

void ReportsPage::scheduleCompute(bool silent) {
    // Before the first bundle there is nothing to compute. The load ends in a call to this method,
    // which then takes the type and filters chosen in the meantime.
    if (!m_bundle) return;
    // Everything the computation needs is copied into locals, because the worker must not read
    // members that the screen may change while it runs.
    const ReportType type = m_type;
    const ReportFilters filters = m_filters;
    const std::shared_ptr<const ReportDataBundle> bundle = m_bundle;
    // If sales gets number 5 and a tap on another report gets 6, the answer numbered 5 is ignored
    // even when it arrives last.
    const int generation = ++m_computeGen;
    if (!silent) {
        m_computing = true;
        m_error.reset();
    }
    redraw();
    const QDateTime at = now();
    // The search finds what the table shows, in the language of the screens when the report began.
    const AppLang lang = AppLanguageSettings::current();
    const auto compute = [bundle, filters, at, type, lang] {
        // The search table is prepared in the same run, so its work over the rows also stays off
        // the screen thread.
        ComputedReport computed{.result = ReportEngine::generate(*bundle, filters, at, type), .table = {}};
        computed.table = std::make_shared<ReportTableQuery>(
            computed.result.rows, ReportTableModel::shownCells(lang, computed.result.columns));
        return computed;
    };
    QFuture<ComputedReport> future;
    try {
        future = m_setup.worker ? m_setup.worker(compute) : QtConcurrent::run(compute);
    } catch (...) {
        // A worker that cannot be started leaves an empty future, and the handler below then
        // computes the report itself.
        future = {};
    }
    auto* watcher = new QFutureWatcher<ComputedReport>(this);
    connect(watcher, &QFutureWatcher<ComputedReport>::finished, this, [this, watcher, generation, compute] {
        watcher->deleteLater();
        const QFuture<ComputedReport> done = watcher->future();
        std::optional<ComputedReport> computed;
        try {
            // Reading the result rethrows what the worker threw. The count is checked first
            // because a cancelled future can finish without a result.
            if (done.isValid() && done.resultCount() > 0) computed = done.result();
        } catch (...) {
            computed.reset();  // the worker failed: the same call runs here
        }
        // Checked before the fallback, so a report that is no longer wanted is not computed on the
        // screen thread.
        if (generation != m_computeGen) return;
        if (!computed) {
            try {
                computed = compute();
            } catch (const std::exception& failure) {
                return failCompute(generation, QString::fromUtf8(failure.what()));
            }
        }
        finishCompute(generation, *computed);
    });
    // The future is set after the connection is made, so the end of a computation that is already
    // done is not missed.
    watcher->setFuture(future);
    // With no valid future the handler is called by hand on a later turn of the event loop. It
    // finds no result and runs the computation on this thread.
    if (!future.isValid()) QTimer::singleShot(0, watcher, [watcher] { emit watcher->finished(); });
}

void ReportsPage::finishCompute(int generation, const ComputedReport& computed) {
    if (generation != m_computeGen) return;
    // The old result is moved out in the same step that stores the new one, and its rows are let
    // go on a pool thread.
    releaseOffScreen(std::exchange(m_result, computed.result));
    m_computing = false;
    // A new period or filter keeps the tab on show; a report without that many tables shows its own.
    if (m_part > computed.result.parts.size()) m_part = 0;
    // Part 0 is the report's own table and parts.size() is the last valid number: two parts give
    // tabs 0, 1 and 2. The prepared search table was made from the rows of part 0, so another part
    // is passed without it and the model builds its own.
    if (m_part == 0)
        releaseOffScreen(m_table->model().setResult(computed.result, computed.table));
    else
        releaseOffScreen(m_table->model().setResult(computed.result.partAt(m_part)));
    redraw();
}

void ReportsPage::showPart(int index) {
    if (!m_result || index < 0 || index > m_result->parts.size()) return;
    m_part = index;
    // Cleared before the new part is set: a sort is kept as a column number, which may mean
    // something else in another part. The search text stays.
    m_table->model().clearSort();
    releaseOffScreen(m_table->model().setResult(m_result->partAt(index)));
    redraw();
}

void ReportsPage::redrawPartTabs() {
    const bool shown = m_result && !m_result->parts.isEmpty();
    // Removing and adding tabs changes the current index. Without the blocker that would reach
    // showPart, whose redraw leads back here.
    const QSignalBlocker quiet(m_partTabs);
    while (m_partTabs->count() > 0) m_partTabs->removeTab(0);
    if (shown) {
        m_partTabs->addTab(t(m_result->firstPartName));
        for (const ReportPart& part : m_result->parts) m_partTabs->addTab(t(part.name));
        // The rebuilt bar starts on its first tab, so the part on show has to be selected again.
        m_partTabs->setCurrentIndex(m_part);
    }
    m_partTabs->setVisible(shown);
}

template <typename T>
void ReportsPage::releaseOffScreen(T value) {
    // Destroying a large list takes time the screen thread should not spend. The value is moved
    // into a holder that a pool thread empties; data still shared with another holder, such as a
    // running worker, lives until that one lets go too.
    QThreadPool::globalInstance()->start([held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

void ReportsPage::failCompute(int generation, const QString& message) {
    // The failure of an older computation must not replace the page of a newer one.
    if (generation != m_computeGen) return;
    m_computing = false;
    m_error = QStringLiteral("Could not build report. ") + message;
    redraw();
}

void ReportsPage::chooseCategory(ReportCategory category) {
    m_category = category;
    bool holdsType = false;
    for (const ReportCard& card : ReportCatalog::cardsOf(category)) holdsType = holdsType || card.type == m_type;
    // Opening the category that holds the current report redraws the cards and leaves the report
    // as it is. Any other category switches to its first card, so it needs at least one.
    if (holdsType) return redrawCategories();
    chooseType(ReportCatalog::cardsOf(category).front().type);
}

void ReportsPage::chooseType(ReportType type) {
    m_type = type;
    // The part and the sort belong to the previous report's tables and are reset before the
    // computation starts; the search text is kept. The category follows the type, so the card on
    // show is the chosen one.
    m_part = 0;
    m_category = ReportCatalog::categoryOf(type);
    m_result.reset();
    m_table->model().clearSort();
    redrawCategories();
    scheduleCompute(false);
}

void ReportsPage::applyFilters(const ReportFilters& filters) {
    m_filters = filters;
    if (m_setup.period) m_setup.period->remember(m_filters);
    // Dropped before either path, so the export button stays off until a report with the new
    // filters is there.
    m_result.reset();
    // A period beyond the bills in hand reads the store again; otherwise the bundle serves.
    if (m_bundle && !covers(m_loadedPeriod, reportBillPeriod(m_filters, now()))) return loadData(false);
    scheduleCompute(false);
}

void ReportsPage::openFilters() {
    // The sheet offers the products of the bundle, which a load is about to replace.
    if (m_loading) return;
    const QList<Product> products = m_bundle ? m_bundle->products : QList<Product>{};
    auto* sheet = new ReportFiltersSheet(window(), m_filters, products, m_setup.categories(), now().date());
    QPointer<ReportsPage> self(this);
    connect(sheet, &ReportFiltersSheet::applied, this, [self](const ReportFilters& chosen) {
        if (self) self->applyFilters(chosen);
    });
}

void ReportsPage::openExport() {
    // An export needs a finished report, and a second one may not start while the first is
    // running.
    if (m_loading || m_exporting || !m_result) return;
    // The two flags decide on the extra choices: the day-end print for that report alone, and the
    // portal files for GSTR-1 when an exporter for them is set.
    auto* dialog = new ReportExportDialog(window(), m_type == ReportType::dayEnd,
                                          m_type == ReportType::gstr1 && m_setup.exporting.exportGstr1 != nullptr);
    connect(dialog, &ReportExportDialog::chosen, this, [this](ReportExportDialog::Choice choice) {
        switch (choice) {
        case ReportExportDialog::Choice::printDayEnd: runDayEndPrint(); break;
        case ReportExportDialog::Choice::gstPortalJson: runGstr1Export(true); break;
        case ReportExportDialog::Choice::gstPortalWorkbook: runGstr1Export(false); break;
        case ReportExportDialog::Choice::pdf:
        case ReportExportDialog::Choice::excel: runExport(choice == ReportExportDialog::Choice::pdf); break;
        }
    });
}

QCoro::Task<> ReportsPage::runExport(bool pdf) {
    if (!m_result || !m_setup.exporting.exportReport) co_return;
    QPointer<ReportsPage> self(this);
    // Set before the first suspension, so the button is already off when the event loop runs
    // again.
    m_exporting = true;
    redraw();
    const QString shop = m_setup.shopName().value_or(QStringLiteral("Shop"));
    // Named, not a temporary: GCC 12 destroys a temporary made inside a co_await twice.
    QCoro::Task<> exported = m_setup.exporting.exportReport(self.data(), m_filters, *m_result, shop, pdf);
    co_await std::move(exported);
    // The page may be closed while the export is under way, so its state is touched only if it
    // still exists.
    if (!self) co_return;
    m_exporting = false;
    redraw();
}

QCoro::Task<> ReportsPage::runGstr1Export(bool json) {
    if (!m_bundle || !m_setup.exporting.exportGstr1) co_return;
    QPointer<ReportsPage> self(this);
    const QString gstin = m_setup.shopGstin();
    // A period that is no month is said first: the states asked for would be for no return.
    if (const std::optional<QString> problem = gstr1PeriodProblem(m_filters, now())) {
        AppToast::error(this, *problem, t(QStringLiteral("Export failed")));
        co_return;
    }
    // Places given earlier stay in m_places for as long as the page lives, so a later export asks
    // only about invoices that still have none.
    const QStringList unplaced = reports::gstr1UnplacedInvoices(reports::gstr1PeriodBills(m_bundle->bills, m_filters, now()), m_places);
    if (!unplaced.isEmpty()) {
        // The bills of a consumer's sale to another state record no state; the return asks for it.
        auto* ask = new Gstr1PlacesDialog(window(), unplaced);
        connect(ask, &Gstr1PlacesDialog::given, this, [self, json](const reports::Gstr1Places& places) {
            if (!self) return;
            // The answers are added to those already held and the export starts from the top, so
            // the period and the invoices are checked again against the filters and bundle of that
            // moment.
            self->m_places.insert(places);
            self->runGstr1Export(json);
        });
        co_return;
    }
    // The filing is built before the exporting state is set, so a refusal ends in a message and
    // leaves no button to restore.
    const std::expected<Gstr1Filing, QString> filing = gstr1FilingOf(*m_bundle, m_filters, now(), gstin, m_places);
    if (!filing) {
        AppToast::error(this, filing.error(), t(QStringLiteral("Export failed")));
        co_return;
    }
    m_exporting = true;
    redraw();
    QCoro::Task<> exported = m_setup.exporting.exportGstr1(self.data(), *filing, json);
    co_await std::move(exported);
    if (!self) co_return;
    m_exporting = false;
    redraw();
}

QCoro::Task<> ReportsPage::runDayEndPrint() {
    if (!m_result || m_result->type != ReportType::dayEnd || !m_setup.exporting.printDayEnd) co_return;
    // Nothing after the wait touches the page, so no guarded pointer is needed here, unlike in the
    // exports.
    QCoro::Task<> printed = m_setup.exporting.printDayEnd(this, *m_result, m_setup.shopName().value_or(QString()));
    co_await std::move(printed);
}

void ReportsPage::openPurchasedItems(int shownRow) {
    const ReportTableModel& model = m_table->model();
    if (shownRow < 0 || shownRow >= model.rowCount()) return;
    const QStringList& row = model.shownRow(shownRow);
    if (row.isEmpty()) return;
    // The first cell identifies the record. It is the report's own text and not the translated
    // cell, so it can be compared with a bill number or a table label in any language.
    const QString& key = row.front();
    // The type is taken from the report in the table, since the rows tapped belong to it; m_type
    // may already name the next one.
    if (model.result().type == ReportType::sales) {
        // A named empty list lets both branches of the conditional below refer to existing lists,
        // so the bills are walked without a copy.
        const QList<Bill> none;
        for (const Bill& bill : m_bundle ? m_bundle->bills : none) {
            if (bill.billNo != key) continue;
            // Lines saved before they kept their unit or variant take them from the loaded catalogue.
            const auto product = [bundle = m_bundle](const QString& id) -> const Product* {
                // The pointer leads into the bundle's own list, and the lambda's share of the
                // bundle keeps it valid. An id that is not in the catalogue gives null, which the
                // two lookups below turn into an empty text.
                for (const Product& item : bundle->products)
                    if (item.id == id) return &item;
                return nullptr;
            };
            const CatalogUnitLookup unit = [product](const QString& id) {
                const Product* found = product(id);
                return found ? found->unit : QString();
            };
            const CatalogVariantLookup variant = [product](const QString& id) {
                const Product* found = product(id);
                return found ? found->variantLabel() : QString();
            };
            QList<ReportDrillItem> items;
            for (const BillLineItem& line : bill.items)
                items.append({.name = billLineTitle(line, variant),
                              .note = line.note,
                              .price = line.price,
                              .qty = line.quantity,
                              .unitLabel = BillQty::line(line, unit)});
            const QString when = shownDateTime(bill.createdAt);
            return showItems(items, bill.customerName + QStringLiteral(" \u00B7 ") + when, bill.billNo, bill);
        }
        AppToast::warning(this, t(QStringLiteral("Bill ")) + key + t(QStringLiteral(" not found")));
        return;
    }
    if (model.result().type == ReportType::runningOrders) {
        const QList<TableSession> none;
        for (const TableSession& session : m_bundle ? m_bundle->sessions : none) {
            // The same table label can also belong to sessions that are no longer open; those are
            // passed over.
            if (session.tableLabel != key || session.status != TableSessionStatus::open) continue;
            QList<ReportDrillItem> items;
            for (const TableOrderLine& line : session.lines)
                items.append({.name = line.name,
                              .note = line.note,
                              .price = line.price,
                              .qty = double(line.quantity),
                              .unitLabel = QString::number(line.quantity)});
            const QString subtitle = session.waiterName.isEmpty() ? QStringLiteral("Running order")
                                                                  : QStringLiteral("Waiter ") + session.waiterName;
            return showItems(items, subtitle, session.tableLabel, std::nullopt);
        }
        AppToast::warning(this, t(QStringLiteral("No open order for ")) + key);
    }
}

void ReportsPage::showItems(const QList<ReportDrillItem>& items, const QString& subtitle, const QString& title,
                            std::optional<Bill> bill) {
    std::function<void()> viewBill;
    // The callback keeps its own copy of the bill, because the button can be pressed long after
    // this call has returned. Without a bill or a way to open one it stays empty.
    if (bill && m_setup.openBill) viewBill = [open = m_setup.openBill, bill = *bill] { open(bill); };
    new ReportItemsSheet(window(), title, subtitle, items, std::move(viewBill));
}

void ReportsPage::redrawCategories() {
    // The chips and cards are rebuilt rather than updated, since a card's chosen state cannot
    // change after construction.
    clearLayout(m_categoryRow);
    for (const ReportCategory category : categories()) {
        auto* chip = new QPushButton(t(ReportCatalog::categoryLabel(category)));
        chip->setObjectName(QStringLiteral("reports_category_%1").arg(int(category)));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setMinimumHeight(36);
        const bool chosen = category == m_category;
        chip->setStyleSheet(QStringLiteral("QPushButton#%1 { background: %2; color: %3; border: 1px solid %4;"
                                           " border-radius: 18px; padding: 0 16px; font-weight: 600; }")
                                .arg(chip->objectName(), chosen ? "#263238" : "white", chosen ? "white" : "#37474F",
                                     chosen ? "#263238" : "#CFD8DC"));
        connect(chip, &QPushButton::clicked, this, [this, category] { chooseCategory(category); });
        m_categoryRow->addWidget(chip);
        chip->show();  // now, so the region below is measured with it
    }
    m_categoryRow->addStretch();

    clearLayout(m_cards);
    const QList<ReportCard>& cards = ReportCatalog::cardsOf(m_category);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const ReportCard& card = cards[i];
        auto* button = new ReportTypeCard(t(card.label), ReportCatalog::accentColor(card.type), card.type == m_type);
        button->setObjectName(QStringLiteral("reports_type_%1").arg(int(card.type)));
        // Copied, so that the click, which comes after this loop has ended, does not depend on the
        // card reference.
        const ReportType type = card.type;
        connect(button, &QAbstractButton::clicked, this, [this, type] { chooseType(type); });
        // Cards fill the grid row by row: the ninth, with index 8, goes to row 1, column 1.
        m_cards->addWidget(button, int(i / kCardColumns), int(i % kCardColumns));
        button->show();
    }
    // Columns without a card get their share too, so a category with two cards shows them as wide
    // as a full row would, up to the card's own limit.
    for (int c = 0; c < kCardColumns; ++c) m_cards->setColumnStretch(c, 1);
    m_title->setText(t(ReportCatalog::title(m_type)));
    fitUpperRegion();
}

void ReportsPage::redrawSummary() {
    clearLayout(m_summary);
    // The summary of the tab on show.
    const ReportSummary& summary = m_table->model().result().summary;
    // The model still holds the previous report while a new one is computed, so its summary is
    // shown only together with a result.
    const bool shown = m_result && !summary.entries().isEmpty();
    m_summaryBox->setVisible(shown);
    if (!shown) return;
    const auto entries = summary.entries();
    // At most four tiles a row: six entries give a row of four and a row of two, and the entry
    // with index 5 lands in row 1, column 1.
    const int columns = std::clamp(int(entries.size()), 1, 4);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto* tile = new QWidget;
        tile->setObjectName(QStringLiteral("reports_summary_tile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        tile->setStyleSheet(QStringLiteral("QWidget#reports_summary_tile { background: white; border: 1px solid #E0E0E0;"
                                           " border-radius: 12px; }"));
        tile->setFixedHeight(84);
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(14, 10, 14, 10);
        auto* key = new QLabel(t(entries[i].first), tile);
        key->setTextFormat(Qt::PlainText);
        key->setStyleSheet(QStringLiteral("color: #616161;"));
        // A figure, grouped when an amount, or words such as the expiry's window.
        auto* value = new QLabel(t(shownReportCell(entries[i].first, entries[i].second)), tile);
        value->setTextFormat(Qt::PlainText);
        QFont big = value->font();
        big.setPixelSize(20);
        big.setBold(true);
        value->setFont(big);
        value->setStyleSheet(QStringLiteral("color: #1B2631;"));
        column->addWidget(key);
        column->addWidget(value);
        m_summary->addWidget(tile, int(i / columns), int(i % columns));
        tile->show();
    }
}

// Brings the buttons, the filter bar, the body page, the tabs and the summary in line with the
// members. It changes no state of the load or the report, so it can be called after any step.
void ReportsPage::redraw() {
    m_filtersButton->setEnabled(!m_loading);
    m_refreshButton->setEnabled(!m_loading);
    m_exportButton->setEnabled(!m_loading && !m_exporting && m_result.has_value());
    m_exportButton->setText(m_exporting ? t(QStringLiteral("Exporting…")) : t(QStringLiteral("Export")));
    m_filterBar->setEnabled(!m_loading);
    m_filterBar->showFilters(m_filters, m_bundle ? m_bundle->products : QList<Product>{});
    m_errorText->setText(m_error.value_or(QString()));
    // Loading or computing comes first, then an error, then the report. An error is therefore seen
    // only once both flags are cleared.
    m_body->setCurrentIndex(m_loading || m_computing ? kSpinner : (m_error ? kError : kMain));
    m_table->setVisible(m_result.has_value());
    m_rowCount->setText(m_result ? m_table->model().rowCountLabel() : QString());
    redrawPartTabs();
    redrawSummary();
    // Last, because the summary tiles just rebuilt change the height the upper region asks for.
    fitUpperRegion();
}

void ReportsPage::fitUpperRegion() {
    // The upper region takes what it needs, up to 52 % of the height below the header. Its content
    // was just rebuilt: its layout settles first, or the scroll area would squeeze it to stale hints.
    QWidget* content = m_upper->widget();
    content->layout()->activate();
    const int cap = int(m_body->height() * 0.52);
    // With a body 600 high the cap is 312: content of 250 gets 250, content of 400 gets 312 and
    // scrolls. The floor of 120 wins over the cap, so a body of 200, whose cap is 104, still gives
    // 120.
    m_upper->setFixedHeight(std::max(120, std::min(cap, content->layout()->sizeHint().height())));
    m_upper->setWidgetResizable(true);
}

}  // namespace morvane
