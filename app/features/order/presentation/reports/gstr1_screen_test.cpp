// GSTR-1 on the Reports screen over the kirana's taxed May (see gstr1_shop_month_test.cpp), with
// the data sources and the export the program gives the screen: the return's tables on tabs
// beside its list of invoices, and the portal's JSON file written after the screen asks which
// state the consumer sales to other states went to.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/app_services.h"
#include "core/widgets/app_toast.h"
#include "features/order/presentation/reports/gstr1_places_dialog.h"
#include "features/order/presentation/reports/program_report_exporting.h"
#include "features/order/presentation/reports/report_routes.h"
#include "features/order/presentation/reports/report_sources.h"
#include "features/order/presentation/reports/report_table_area.h"
#include "features/order/presentation/reports/report_table_model.h"
#include "features/order/presentation/reports/reports_page.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/fixed_time_zone.h"
#include "tests/support/gstr1_portal_schema.h"
#include "tests/support/shop_month.h"

namespace morvane {
namespace {

using test::ShopMonth;

// Gives each test a freshly recorded month and a new page. The sources and the export are made by
// the functions the program uses, while the file export behind them is a fake and the files go
// under a temporary directory.
class Gstr1ScreenTest : public test::FixedTimeZoneTest {
protected:
    // The bills are recorded before the page exists, so that its first load already finds them.
    // The page is settled once for the report it opens with and again after the type and the
    // period are set, so a test starts with May's GSTR-1 on screen.
    Gstr1ScreenTest() {
        m_month.record();
        m_month.recordTaxedMay();
        ReportsPage::Setup setup{
            .sources = programReportSources(m_month.locator(), m_month.services().syncMeta, m_month.services().clock),
            .clock = m_month.clock(),
            .mayReadReports = [] { return true; },
            .shopGstin = [] { return QString(ShopMonth::kShopGstin); },
            .exporting = programReportExporting(m_folder.filePath("exports"), m_files, m_month.clock(), {},
                                                [] { return 32; })};
        m_page.emplace(std::move(setup));
        m_page->resize(1440, 900);
        m_page->show();
        settle();
        m_page->chooseType(ReportType::gstr1);
        m_page->applyFilters(ShopMonth::may());
        settle();
    }

    // Waits at most ten seconds until the page neither loads nor computes and holds a result. It
    // is a void function because an ASSERT returns from the function it stands in, which a
    // constructor does not allow; a failure ends only this wait, and the caller goes on.
    void settle() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_page->isLoading() && !m_page->isComputing() && m_page->result(); },
                                    10'000));
    }

    QTabBar* tabs() { return m_page->findChild<QTabBar*>("reports_part_tabs"); }
    const ReportResult& shown() { return m_page->table().model().result(); }

    // A null widget ends only this helper, not the test that called it. Pending events are run
    // after the click so that the next check sees their effect.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    // m_page is declared last so that it is destroyed first, while the month, the folder and the
    // file export it was built on still exist.
    ShopMonth m_month;
    QTemporaryDir m_folder;
    test::FakeFileExport m_files;
    std::optional<ReportsPage> m_page;
};

TEST_F(Gstr1ScreenTest, TheReturnsTablesAreTabsBesideTheListOfInvoices) {
    QTabBar* bar = tabs();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    QStringList names;
    for (int i = 0; i < bar->count(); ++i) names << bar->tabText(i);
    EXPECT_EQ(names, (QStringList{"Invoices", "B2B", "B2C large", "B2C small", "Credit notes (registered)",
                                  "Credit notes (unregistered)", "HSN", "Documents"}));
    EXPECT_EQ(shown().rows.size(), 8);  // the list as it was: every bill of May but the void

    // A tap on a tab, as the user taps it: the table and the tiles show that table.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(m_page->shownPart(), 1);
    EXPECT_EQ(shown().columns.front(), "GSTIN");
    EXPECT_EQ(shown().rows.size(), 3);
    EXPECT_EQ(shown().summary.value("Taxable"), "4400.00");
    // Tab 7 is Documents: INV-5 to INV-10 spans 10 - 5 + 1 = 6 numbers, and the one taken off
    // leaves 5.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(7).center());
    EXPECT_EQ(shown().rows.front(), (QStringList{"Invoices for outward supply", "INV-5", "INV-10", "6", "1", "5"}));

    // Another period keeps the tab; another report has none.
    m_page->applyFilters(ShopMonth::may());
    settle();
    EXPECT_EQ(m_page->shownPart(), 7);
    EXPECT_EQ(shown().columns.front(), "Nature of document");
    m_page->chooseType(ReportType::gstr3b);
    settle();
    // The same tab bar is asked again, so it has to be hidden for GSTR-3B and not destroyed; the
    // part goes back from 7 to 0.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(m_page->shownPart(), 0);
}

TEST_F(Gstr1ScreenTest, ThePortalFileIsWrittenOnceTheStatesTheBillsLackAreGiven) {
    click(m_page->findChild<QToolButton*>("reports_export"));
    click(m_page->window()->findChild<QPushButton*>("reports_export_gst_json"));
    auto* places = m_page->window()->findChild<Gstr1PlacesDialog*>();
    ASSERT_NE(places, nullptr) << "the screen did not ask for the states";
    auto* export_ = places->findChild<QPushButton*>("reports_gstr1_places_export");
    EXPECT_FALSE(export_->isEnabled());
    for (const auto& [invoice, state] : {std::pair{"INV-8", "33-Tamil Nadu"}, std::pair{"INV-9", "27-Maharashtra"}}) {
        auto* pick = places->findChild<QComboBox*>(QStringLiteral("reports_gstr1_place_") + invoice);
        ASSERT_NE(pick, nullptr) << invoice;
        // findText gives -1 for a label the picker lacks, and index -1 selects nothing.
        pick->setCurrentIndex(pick->findText(state));
    }
    ASSERT_TRUE(export_->isEnabled());
    click(export_);

    const QString path = QDir(m_folder.filePath("exports")).filePath("GSTR_1_2026-05.json");
    // The write may go on after the click has returned, so the file is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 10'000)) << "no file was written";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::ordered_json written = nlohmann::ordered_json::parse(file.readAll().toStdString());
    EXPECT_EQ(test::gstr1SchemaProblems(written), QStringList{});
    // Only the two-digit code goes into the file: the 27-Maharashtra picked for INV-9 comes back
    // as 27 among the large sales, the 33-Tamil Nadu picked for INV-8 as 33 among the small ones.
    EXPECT_EQ(written["b2cl"][0]["pos"], "27");
    EXPECT_EQ(written["b2cs"][1]["pos"], "33");
}

TEST_F(Gstr1ScreenTest, APeriodThatIsNoMonthIsSaidBeforeAnyStateIsAskedFor) {
    // Both ends lie inside May, so the period is shorter than the month a return covers.
    m_page->applyFilters({.datePreset = ReportDatePreset::custom,
                          .customStart = ShopMonth::inMay(2, 0),
                          .customEnd = ShopMonth::inMay(9, 0)});
    settle();
    click(m_page->findChild<QToolButton*>("reports_export"));
    click(m_page->window()->findChild<QPushButton*>("reports_export_gst_json"));
    EXPECT_EQ(m_page->window()->findChild<Gstr1PlacesDialog*>(), nullptr);
    ASSERT_TRUE(AppToast::data().value());
    EXPECT_TRUE(AppToast::data().value()->message.startsWith("GSTR-1 is filed for one month"));
    // entryList is empty for a folder that does not exist too, so this holds whether or not the
    // export folder was made.
    EXPECT_TRUE(QDir(m_folder.filePath("exports")).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace morvane
