// An export as the Reports screen runs it: the toasts of a written file and of a failed one, the
// file handed on with the report's title, and no toast once the screen has closed.
#include "features/order/presentation/reports/report_export_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "features/order/data/reports/report_export_service.h"
#include "tests/support/fake_clock.h"
#include "tests/support/started_task.h"
#include "tests/support/toast_screen.h"

namespace morvane {
namespace {

// Runs exports over m_screen with a share that only takes notes: m_shared holds one pair of file
// and title for each file handed on, so an empty list means the share was not reached.
class ReportExportRunTest : public test::ToastScreenTest {
protected:
    void exportAs(ReportExportService& exports, ReportExportFormat format) {
        // The share finishes without waiting for anyone, so the run goes straight on to its toast.
        test::finish(runReportExport(m_screen, exports, format, ReportFilters{}, m_result, QStringLiteral("Shop"),
                                     [this](QString file, QString title) -> QCoro::Task<> {
                                         m_shared.append({file, title});
                                         co_return;
                                     }));
    }

    QTemporaryDir m_scratch;
    test::FakeClock m_clock;
    // A small table for the writers to put in a file. It is optional so that a test can reset it
    // and export without a result.
    std::optional<ReportResult> m_result =
        ReportResult{.type = ReportType::dayEnd, .columns = {"Particular", "Amount"}, .rows = {{"Invoices", "2"}}};
    QList<std::pair<QString, QString>> m_shared;
};

TEST_F(ReportExportRunTest, AWrittenFileIsHandedOnAndToldAsExportedInItsFormat) {
    ReportExportService exports{{.folder = m_scratch.filePath("exports"), .clock = m_clock}};
    const struct {
        ReportExportFormat format;
        const char* extension;
        QString message;
    } kCases[] = {{ReportExportFormat::pdf, ".pdf", "PDF exported successfully."},
                  {ReportExportFormat::excel, ".xlsx", "Excel exported successfully."}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.extension);
        // Both formats share one fixture, so the list is emptied for the size check to count this
        // case alone.
        m_shared.clear();
        exportAs(exports, c.format);
        // Asserted, not just expected, because the lines below read element 0.
        ASSERT_EQ(m_shared.size(), 1);
        EXPECT_TRUE(m_shared[0].first.endsWith(QLatin1String(c.extension)));
        EXPECT_TRUE(QFile::exists(m_shared[0].first));
        EXPECT_EQ(m_shared[0].second, "Day End Report");
        ASSERT_TRUE(toast().has_value());
        EXPECT_EQ(toast()->type, ToastType::success);
        EXPECT_EQ(toast()->title, "Export complete");
        EXPECT_EQ(toast()->message, c.message);
    }
}

TEST_F(ReportExportRunTest, AFolderThatCannotBeMadeEndsTheExportWithExportFailedAndItsReason) {
    // An ordinary file stands where the service needs a parent folder, so the path blocker/exports
    // cannot be created and the export throws.
    QFile blocker(m_scratch.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ReportExportService exports{{.folder = QDir(blocker.fileName()).filePath("exports"), .clock = m_clock}};
    exportAs(exports, ReportExportFormat::excel);  // returns: the screen may offer Export again
    // The exception leaves the try block before the share is called, so nothing is handed on.
    EXPECT_TRUE(m_shared.isEmpty());
    ASSERT_TRUE(toast().has_value());
    EXPECT_EQ(toast()->type, ToastType::error);
    EXPECT_EQ(toast()->title, "Export failed");
    // Looks only for the name of the blocking file, which shows that the reason reached the toast
    // without fixing its whole wording.
    EXPECT_TRUE(toast()->message.contains("blocker")) << toast()->message.toStdString();
}

TEST_F(ReportExportRunTest, NoResultOrAClosedScreenShowsNothing) {
    ReportExportService exports{{.folder = m_scratch.filePath("exports"), .clock = m_clock}};
    // Without a result the run returns before it calls the service, so neither a file nor a toast
    // may appear.
    m_result.reset();
    exportAs(exports, ReportExportFormat::pdf);
    EXPECT_TRUE(m_shared.isEmpty());
    EXPECT_FALSE(toast().has_value());

    m_result = ReportResult{.type = ReportType::sales};
    // This run does make a file and reaches the share, which deletes the screen. The coroutine
    // then finds its QPointer null and returns before the toast, although the export itself
    // succeeded.
    test::finish(runReportExport(m_screen, exports, ReportExportFormat::excel, ReportFilters{}, m_result, "Shop",
                                 [this](QString, QString) -> QCoro::Task<> {
                                     delete m_screen.data();
                                     co_return;
                                 }));
    EXPECT_FALSE(toast().has_value());
}

}  // namespace
}  // namespace morvane
