// "Print day end" against a fake print service: the toast for every print status, nothing for a
// report that is not the Day End, and no toast once the screen has closed.
#include "features/order/presentation/reports/day_end_print.h"

#include <QWidget>

#include <gtest/gtest.h>

#include "core/widgets/app_toast.h"
#include "tests/support/started_task.h"
#include "tests/support/toast_screen.h"

namespace morvane {
namespace {

// Each test hands printDayEnd a service of its own and then looks at two things: the lines kept in
// `m_printed` and the toast over `m_screen`.
class DayEndPrintTest : public test::ToastScreenTest {
protected:
    // A print service that answers `answer` and keeps the lines it was given.
    PlainLinesPrint answering(PrintJobResult answer) {
        // The captures live in the function object and not in the coroutine's frame, so that
        // object has to outlive the task. printDayEnd sees to this by holding the service as a
        // by-value parameter while it awaits the answer.
        return [this, answer](QStringList lines) -> QCoro::Task<PrintJobResult> {
            m_printed.append(lines);
            co_return answer;
        };
    }

    // Runs the task to its end before returning, so a test can check the toast on the next line.
    void print(std::optional<ReportResult> result, PlainLinesPrint service) {
        test::finish(printDayEnd(m_screen, std::move(result), QStringLiteral("Green Leaf"), kPrintedAt, 32,
                                 std::move(service)));
    }

    static inline const QDateTime kPrintedAt{QDate(2026, 12, 14), QTime(21, 5)};
    ReportResult m_dayEnd{.type = ReportType::dayEnd, .rows = {{"Invoices", "3"}}};
    QList<QStringList> m_printed;
};

TEST_F(DayEndPrintTest, TheToastFollowsThePrintStatus) {
    // For the error rows the message has to reach the toast unchanged. For the success rows the
    // toast shows printDayEnd's own text, which reads the same in English.
    const struct {
        PrintJobStatus status;
        ToastType toast;
        QString message;
    } kCases[] = {
        {PrintJobStatus::dataSent, ToastType::success, "Day end sent to the printer"},
        {PrintJobStatus::completed, ToastType::success, "Day end sent to the printer"},
        {PrintJobStatus::queued, ToastType::error, "Still queued"},
        {PrintJobStatus::printing, ToastType::error, "Still printing"},
        {PrintJobStatus::failed, ToastType::error, "Printer not ready"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.message.toStdString());
        // Clears the toast of the case before, so that an old one cannot pass for this print's.
        AppToast::dismiss();
        print(m_dayEnd, answering({.status = c.status, .message = c.message}));
        ASSERT_TRUE(toast().has_value());
        EXPECT_EQ(toast()->type, c.toast);
        EXPECT_EQ(toast()->message, c.message);
        EXPECT_TRUE(toast()->title.isEmpty());
    }
    // One slip for each of the five cases: a print that ends in an error was still handed its
    // lines.
    ASSERT_EQ(m_printed.size(), 5);
    EXPECT_EQ(m_printed[0].first(), "Green Leaf");
    // The row fills the 32 characters passed as the paper's width: 8 for the label, 23 spaces and
    // 1 for the figure.
    EXPECT_TRUE(m_printed[0].contains("Invoices                       3"));
}

// Both services would answer with success, so the silence can only come from printDayEnd returning
// before it prints.
TEST_F(DayEndPrintTest, NoResultOrAnotherReportPrintsNothingAndSaysNothing) {
    print(std::nullopt, answering({.status = PrintJobStatus::completed}));
    print(ReportResult{.type = ReportType::dayBook, .rows = {{"Invoices", "3"}}},
          answering({.status = PrintJobStatus::completed}));
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_FALSE(toast().has_value());
}

TEST_F(DayEndPrintTest, AScreenClosedWhileThePrintRanShowsNoToast) {
    print(m_dayEnd, [this](QStringList lines) -> QCoro::Task<PrintJobResult> {
        m_printed.append(lines);
        // The screen goes while the service is still running, so the guarded pointer is null by
        // the time printDayEnd checks it. The failed answer would otherwise have raised an error
        // toast.
        delete m_screen.data();
        co_return PrintJobResult{.status = PrintJobStatus::failed, .message = "Printer not ready"};
    });
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_FALSE(toast().has_value());
}

TEST_F(DayEndPrintTest, APrintServiceThatThrowsIsReportedAsAFailedPrint) {
    print(m_dayEnd, [](QStringList) -> QCoro::Task<PrintJobResult> {
        throw std::runtime_error("Printer link lost");
        // Never reached, but a `co_return` in the body is what makes the lambda a coroutine. The
        // exception is then kept in the task and thrown again at the `co_await`, inside
        // printDayEnd's try block.
        co_return PrintJobResult{};
    });
    ASSERT_TRUE(toast().has_value());
    EXPECT_EQ(toast()->type, ToastType::error);
    EXPECT_EQ(toast()->message, "Printer link lost");
}

}  // namespace
}  // namespace morvane
