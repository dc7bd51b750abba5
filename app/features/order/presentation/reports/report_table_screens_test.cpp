// The report table as the owner uses it: the search narrows the rows and the count, headers sort
// with their arrow, column widths follow the first rows, and the empty states.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "features/order/presentation/reports/report_column_widths.h"
#include "features/order/presentation/reports/report_table_area.h"
#include "features/order/presentation/reports/report_table_model.h"

namespace morvane {
namespace {

// Bills INV-1 to INV-120 with totals from 10.00 to 1200.00. The customer is Asha Tea Stall on
// numbers 40, 80 and 120, so a search for that name has three matches.
ReportResult register120() {
    ReportResult result{.type = ReportType::sales, .columns = {"Bill", "Customer", "Total"}};
    for (int n = 1; n <= 120; ++n)
        result.rows.append({QStringLiteral("INV-%1").arg(n), n % 40 == 0 ? "Asha Tea Stall" : "Walk-in",
                            QStringLiteral("%1.00").arg(n * 10)});
    return result;
}

// Follows one model through header taps, a change of report and clearSort, reading the arrow from
// the header's text and the order from the first column's cells.
TEST(ReportTable, ThreeTapsOnAHeaderGoUpDownUpAndAnotherHeaderStartsAscending) {
    ReportTableModel model;
    // Attached before the first report, so it watches every reset that follows and aborts the test
    // when the model breaks Qt's rules for item models.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setResult({.columns = {"Item", "Total"}, .rows = {{"Tea", "999.00"}, {"Rice", "2,350.75"}, {"Oil", "-50.00"}}});
    const auto header = [&](int c) { return model.headerData(c, Qt::Horizontal).toString(); };
    const auto firstCells = [&] {
        QStringList cells;
        for (int r = 0; r < model.rowCount(); ++r) cells.append(model.data(model.index(r, 0)).toString());
        return cells;
    };
    model.tapHeader(1);
    EXPECT_EQ(header(1), QStringLiteral("Total \u2191"));
    // The totals sort as numbers. As text, "2,350.75" would come before "999.00" and put Rice
    // ahead of Tea.
    EXPECT_EQ(firstCells(), (QStringList{"Oil", "Tea", "Rice"}));
    model.tapHeader(1);
    EXPECT_EQ(header(1), QStringLiteral("Total \u2193"));
    EXPECT_EQ(firstCells(), (QStringList{"Rice", "Tea", "Oil"}));
    model.tapHeader(1);
    EXPECT_EQ(header(1), QStringLiteral("Total \u2191"));
    model.tapHeader(0);
    EXPECT_EQ(header(1), QStringLiteral("Total"));
    EXPECT_EQ(header(0), QStringLiteral("Item \u2191"));
    EXPECT_EQ(firstCells(), (QStringList{"Oil", "Rice", "Tea"}));
    // A new report keeps the search and the sort; only a change of report type clears the sort.
    model.setResult({.columns = {"Item", "Total"}, .rows = {{"Salt", "1.00"}, {"Dal", "2.00"}}});
    // The sort on Item is still on: the report lists Salt first, yet Dal is shown first.
    EXPECT_EQ(firstCells(), (QStringList{"Dal", "Salt"}));
    model.clearSort();
    EXPECT_EQ(header(0), QStringLiteral("Item"));
    EXPECT_EQ(firstCells(), (QStringList{"Salt", "Dal"}));
}

// Drives the search field and the model of one area together, and checks which page of the stack
// is current after each change.
TEST(ReportTable, TheSearchNarrowsRowsAndTheCountWhileTheEmptyStatesShowTheirTexts) {
    ReportTableArea area;
    area.resize(1000, 600);
    // A child of a hidden widget is not visible whatever its own state, so the area has to be on
    // screen for the later check on the search line to mean anything.
    area.show();
    ReportTableModel& model = area.model();
    auto* search = area.findChild<QLineEdit*>("reports_row_search");
    auto* pages = area.findChild<QStackedWidget*>();
    model.setResult({.columns = {"Bill"}, .rows = {{"INV-1"}}});
    EXPECT_EQ(model.rowCountLabel(), QStringLiteral("1 row"));

    model.setResult(register120());
    // The spaces around the word and the case of its letters do not matter: " asha " finds the
    // three rows of Asha Tea Stall.
    QTest::keyClicks(search, " asha ");
    EXPECT_EQ(model.rowCountLabel(), QStringLiteral("3 of 120"));
    EXPECT_EQ(pages->currentWidget(), area.view());
    search->setText("milk");
    EXPECT_EQ(model.rowCountLabel(), QStringLiteral("0 of 120"));
    ASSERT_EQ(pages->currentWidget()->objectName(), QStringLiteral("reports_no_match"));
    EXPECT_EQ(qobject_cast<QLabel*>(pages->currentWidget())->text(), QStringLiteral("No rows match this search"));

    // A report without rows shows its panel and no search line, though the search text is kept.
    model.setResult({.columns = {"Bill"}});
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("reports_empty"));
    EXPECT_EQ(model.query(), QStringLiteral("milk"));

    model.setResult(register120());
    // The search still holds "milk" here, which would match none of the 120 rows; clearing it
    // brings back the plain form of the count.
    search->findChild<QAction*>("reports_row_search_clear")->trigger();
    EXPECT_EQ(model.rowCountLabel(), QStringLiteral("120 rows"));
}

TEST(ReportTable, OnlyItemsCellsReportATap) {
    ReportTableArea area;
    area.resize(1000, 600);
    area.show();
    area.model().setResult({.type = ReportType::sales, .columns = {"Bill", "Items"}, .rows = {{"INV-1", "3"}, {"INV-2", "1"}}});
    QSignalSpy tapped(&area, &ReportTableArea::itemsTapped);
    QTableView* view = area.view();
    // visualRect is in the viewport's coordinates, so the click goes to the viewport and not to
    // the view. The first click lands on a Bill cell and must stay silent.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(area.model().index(1, 0)).center());
    EXPECT_EQ(tapped.count(), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(area.model().index(1, 1)).center());
    ASSERT_EQ(tapped.count(), 1);
    // The signal carries the zero-based place of the row as shown, here the second row.
    EXPECT_EQ(tapped[0][0].toInt(), 1);
}

// Every character is 10 wide in the header and 8 in a cell.
class FakeMeasurer final : public ReportTextMeasurer {
public:
    double headerWidth(const QString& line) const override { return 10.0 * line.size(); }
    double cellWidth(const QString& line) const override { return 8.0 * line.size(); }
};

TEST(ReportTable, ColumnsTakeTheirWidthFromTheHeaderAndTheFirstFortyRows) {
    QList<QStringList> rows;
    for (int n = 0; n < 40; ++n) rows.append({"ab", QStringLiteral("x").repeated(10) + "\n" + QStringLiteral("y").repeated(20)});
    rows.append({QStringLiteral("z").repeated(100), "short"});  // the 41st row never widens
    rows.append({"ab", QStringLiteral("w").repeated(50)});
    std::vector<int> shown(rows.size());
    std::iota(shown.begin(), shown.end(), 0);
    // Fixed character widths keep the expected numbers independent of the fonts installed. A cell
    // of two lines counts by its longer line: 20 characters at 8 are 160, and 28 more make 188.
    // The rows after the fortieth, with 100 and 50 characters, leave no trace in the result.
    const std::vector<double> widths = ReportColumnWidths::measure({"Id", "Name"}, rows, shown, FakeMeasurer());
    EXPECT_EQ(widths, (std::vector<double>{88, 20 * 8 + 28}));
    // The rows as shown count: with the long one first, it is measured and held at 320.
    std::rotate(shown.begin(), shown.end() - 1, shown.end());
    // The rotation moves the last row to the front. Its 50 characters at 8 would need 400 before
    // any padding.
    EXPECT_EQ(ReportColumnWidths::measure({"Id", "Name"}, rows, shown, FakeMeasurer())[1], 320);

    // The columns take 188 of the 1000 and 32 are held back, so 780 are left over and go to the
    // first column, making it 868. In the second case 620 already exceeds the 500, and the widths
    // come back unchanged.
    EXPECT_EQ(ReportColumnWidths::fill({88, 100}, 1000), (std::vector<double>{88 + 1000 - 32 - 188, 100}));
    EXPECT_EQ(ReportColumnWidths::fill({300, 320}, 500), (std::vector<double>{300, 320}));
}

}  // namespace
}  // namespace morvane
