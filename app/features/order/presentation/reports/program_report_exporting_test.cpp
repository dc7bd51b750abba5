// The Reports screen's export as the program wires it: the workbook lands in the program's own
// folder and the sheet after it saves a copy where the user picks or opens that folder.
#include "features/order/presentation/reports/program_report_exporting.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "core/widgets/choice_tile.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_file_export.h"
#include "tests/support/started_task.h"
#include "tests/support/toast_screen.h"

namespace morvane {
namespace {

class ProgramReportExportingTest : public test::ToastScreenTest {};

TEST_F(ProgramReportExportingTest, TheWrittenFileIsOfferedToSaveAsOrToOpenItsFolder) {
    QTemporaryDir scratch;
    test::FakeClock clock;
    test::FakeFileExport files;
    files.answer = scratch.filePath("copy.xlsx");
    const ReportExporting exporting = programReportExporting(scratch.filePath("exports"), files, clock, {}, [] { return 32; });
    const ReportResult result{.type = ReportType::dayEnd, .columns = {"Particular", "Amount"}, .rows = {{"Invoices", "2"}}};

    const auto choose = [&](const char* name) {
        test::finish(exporting.exportReport(m_screen, ReportFilters{}, result, QStringLiteral("Shop"), false));
        auto* action = m_screen->findChild<ChoiceTile*>(name);
        ASSERT_NE(action, nullptr) << name;
        QTest::mouseClick(action, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    choose("reports_export_file_save");
    ASSERT_TRUE(QFile::exists(files.answer));
    EXPECT_EQ(toast()->message, QStringLiteral("Saved to ") + files.answer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    choose("reports_export_file_folder");
    EXPECT_EQ(files.openedFolders, QStringList{scratch.filePath("exports")});
}

}  // namespace
}  // namespace morvane
