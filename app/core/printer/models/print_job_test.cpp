// Print job records: equality leaves out the bytes, and copies keep or clear the error.
#include "core/printer/models/print_job.h"

#include <gtest/gtest.h>

#include "core/printer/printer_logger.h"

namespace morvane {
namespace {

TEST(PrintJobTest, JobsThatDifferOnlyInTheirBytesAreOneJob) {
    const PrintJob job{.id = "j1", .key = "token-1", .bytes = "abc", .error = QStringLiteral("Write failed")};
    PrintJob other = job;
    other.bytes = "xyz";
    EXPECT_EQ(job, other);
    // The attempt is one of the compared fields, so 0 against 1 parts the jobs although id and key
    // still match.
    other.attempt = 1;
    EXPECT_NE(job, other);
}

TEST(PrintJobTest, ACopyKeepsItsErrorUnlessToldToClearIt) {
    // Five differs from the 2 that copyWith sets, so the maxAttempts check below cannot pass
    // merely by a kept value.
    const PrintJob failed{.id = "j1", .maxAttempts = 5, .error = QStringLiteral("Write failed")};
    EXPECT_EQ(failed.copyWith({.attempt = 2}).error, "Write failed");
    EXPECT_EQ(failed.copyWith({.attempt = 2}).maxAttempts, 2);
    EXPECT_FALSE(failed.copyWith({.clearError = true}).error);
    // A given error replaces the old one without clearError being set.
    EXPECT_EQ(failed.copyWith({.error = QStringLiteral("Not connected")}).error, "Not connected");
}

// Compares the whole text, so a change to the prefix or the separator fails here.
TEST(PrintJobTest, TheLoggerLineNamesMessageAndError) {
    EXPECT_EQ(PrinterLogger::line("connect failed", "timeout"), "[PrinterService][ERROR] connect failed | timeout");
}

}  // namespace
}  // namespace morvane
