// The Reports screen: the shop's data of the chosen period read once into a bundle, the chosen
// report computed from it on a worker, shown as summary tiles over a searchable, sortable table,
// with the filters sheet, the export dialog and the drill-down into a bill or an open table.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "features/order/data/reports/gstr1_portal_json.h"
#include "features/order/domain/reports/report_engine.h"
#include "features/order/domain/reports/report_table_query.h"
#include "features/order/presentation/reports/report_catalog.h"
#include "features/order/presentation/reports/report_sources.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace morvane {

class Clock;
class ReportFilterBar;
class ReportPeriodMemory;
class ReportTableArea;
struct ReportDrillItem;

// What the export dialog starts; the writers live with the export.
struct ReportExporting {
    // Writes the report as a PDF or a workbook, hands it to the user and says over `screen` how it
    // went; ends once the export is over.
    std::function<QCoro::Task<>(QPointer<QWidget> screen, ReportFilters, ReportResult, QString shopName, bool pdf)>
        exportReport{};
    // Writes GSTR-1 of a month as the GST portal's JSON file (`json`) or its Excel workbook, hands
    // it to the user and says over `screen` how it went.
    std::function<QCoro::Task<>(QPointer<QWidget> screen, Gstr1Filing, bool json)> exportGstr1{};
    // Prints the day-end slip and says over `screen` how the printer took it.
    std::function<QCoro::Task<>(QPointer<QWidget> screen, ReportResult, QString shopName)> printDayEnd{};
};

// A report as the worker hands it over: the result, and its rows already prepared for the table.
struct ComputedReport {
    ReportResult result;
    std::shared_ptr<ReportTableQuery> table;
};

class ReportsPage final : public QWidget {
    Q_OBJECT

public:
    using Worker = std::function<QFuture<ComputedReport>(std::function<ComputedReport()>)>;

    struct Setup {
        ReportSources sources;
        const Clock& clock;  // outlives the page
        std::function<bool()> mayReadReports;
        std::function<QString()> deniedMessage{};
        std::function<bool()> showsRestaurant = [] { return false; };
        std::function<QStringList()> categories = [] { return QStringList{}; };
        // The shop's name once its profile is loaded; none before.
        std::function<std::optional<QString>()> shopName = [] { return std::nullopt; };
        // The shop's GSTIN as its details hold it; empty when none.
        std::function<QString()> shopGstin = [] { return QString(); };
        std::function<void()> refreshOrders{};  // the app's shared bill list
        std::function<void(const Bill&)> openBill{};
        ReportExporting exporting{};
        PageNavigation navigation{};
        PullToRefreshServices refresh{};  // none: the table is not pulled
        bool monthRange = false;  // "/reports?range=month"
        bool todayRange = false;  // "/reports?range=today"
        // The period the screen opens on when no range is asked for, and where each period it
        // shows is kept; none: Today every time.
        std::shared_ptr<ReportPeriodMemory> period{};
        Worker worker{};  // QtConcurrent when none
    };

    explicit ReportsPage(Setup setup, QWidget* parent = nullptr);

    ReportType type() const { return m_type; }
    ReportCategory category() const { return m_category; }
    const ReportFilters& filters() const { return m_filters; }
    const std::shared_ptr<const ReportDataBundle>& bundle() const { return m_bundle; }
    const std::optional<ReportResult>& result() const { return m_result; }
    const std::optional<QString>& error() const { return m_error; }
    bool isLoading() const { return m_loading; }
    bool isComputing() const { return m_computing; }
    bool isExporting() const { return m_exporting; }
    ReportTableArea& table() const { return *m_table; }
    QList<ReportCategory> categories() const;

    void chooseCategory(ReportCategory category);
    void chooseType(ReportType type);
    void applyFilters(const ReportFilters& filters);
    void loadData(bool silent = false);
    void openFilters();
    void openExport();
    // The items of a Sales bill or of an open table, from a tapped "Items" cell.
    void openPurchasedItems(int shownRow);
    // Shows tab `index` of a report of several tables (GSTR-1's): 0 is the report's own rows.
    void showPart(int index);
    int shownPart() const { return m_part; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void start();
    QCoro::Task<> load(bool silent);
    // The error view with `message`, the bundle on show kept.
    void failLoad(const QString& message);
    void scheduleCompute(bool silent = false);
    void finishCompute(int generation, const ComputedReport& computed);
    void failCompute(int generation, const QString& message);
    // Lets go of a big result or bundle on a worker, where freeing its many texts costs the
    // screen nothing.
    template <typename T>
    static void releaseOffScreen(T value);
    QCoro::Task<> runExport(bool pdf);
    QCoro::Task<> runDayEndPrint();
    // Asks for the states of the consumer sales to other states the bills do not record, then
    // exports; a return that cannot be filed says why.
    QCoro::Task<> runGstr1Export(bool json);
    void redrawPartTabs();
    void showItems(const QList<ReportDrillItem>& items, const QString& subtitle, const QString& title,
                   std::optional<Bill> bill);
    void redraw();
    void redrawCategories();
    void redrawSummary();
    void fitUpperRegion();
    QDateTime now() const;
    AfterSync silentReload();

    Setup m_setup;
    ReportCategory m_category = ReportCategory::sales;
    ReportType m_type = ReportType::sales;
    ReportFilters m_filters;
    std::shared_ptr<const ReportDataBundle> m_bundle;  // read by the workers too, never changed
    BillPeriod m_loadedPeriod{};
    bool m_loading = true;
    bool m_exporting = false;
    bool m_computing = false;
    std::optional<QString> m_error;
    std::optional<ReportResult> m_result;
    int m_computeGen = 0;
    int m_part = 0;                  // the tab of a report of several tables
    reports::Gstr1Places m_places;  // states the user gave for bills that record none
    bool m_initialized = false;

    QLabel* m_title = nullptr;
    QToolButton* m_filtersButton = nullptr;
    QToolButton* m_refreshButton = nullptr;
    QToolButton* m_exportButton = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_errorText = nullptr;
    QScrollArea* m_upper = nullptr;
    QHBoxLayout* m_categoryRow = nullptr;
    QGridLayout* m_cards = nullptr;
    ReportFilterBar* m_filterBar = nullptr;
    QGridLayout* m_summary = nullptr;
    QWidget* m_summaryBox = nullptr;
    QLabel* m_rowCount = nullptr;
    ReportTableArea* m_table = nullptr;
    QTabBar* m_partTabs = nullptr;
    QWidget* m_tableHolder = nullptr;
};

}  // namespace morvane
