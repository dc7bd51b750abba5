// Outside programs with a time-out on fake timers, and helper scripts in a private folder.
#include "core/printer/platform/command_runner.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include "tests/support/fake_timer_source.h"
#include "tests/support/started_task.h"

namespace morvane {
namespace {

// The programs are real but the clock is fake, so a time-out passes only when a test advances it.
// The timers are declared before the runner because it keeps a reference to them and must be
// destroyed first.
class CommandRunnerTest : public ::testing::Test {
protected:
    test::FakeTimerSource timers;
    QtCommandRunner runner{timers};
};

TEST_F(CommandRunnerTest, AProgramsOutputAndExitCodeComeBack) {
    const std::optional<CommandOutput> output =
        test::finish(runner.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo 'a b'; exit 3")}, 10'000));
    ASSERT_TRUE(output);
    EXPECT_EQ(output->standardOutput, "a b\n");
    EXPECT_EQ(output->exitCode, 3);
    // A program that cannot start gives none, whereas exit code 3 above still counts as an output.
    EXPECT_FALSE(test::finish(runner.run(QStringLiteral("no-such-program-here"), {}, 10'000)));
}

TEST_F(CommandRunnerTest, AProgramThatNeverEndsIsStoppedAtItsTimeOut) {
    test::StartedTask<std::optional<CommandOutput>> run(
        runner.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo started; exec cat")}, 5'000));
    ASSERT_FALSE(run.done());
    timers.advance(5'000);
    // A run past its time gives none, not the part of the output read so far.
    EXPECT_EQ(run.result(), std::nullopt);
}

TEST_F(CommandRunnerTest, AHelperScriptRunsFromAFolderOnlyItsUserCanOpenAndLeavesNothing) {
    // Prints the folder's mode, its path and the first argument on one line, split at the bars
    // below.
    const QString script = QStringLiteral(R"sh(
dir=$(dirname "$0")
printf '%s|%s|%s\n' "$(stat -c %a "$dir")" "$dir" "$1"
)sh");
    const std::optional<QString> output =
        test::finish(runHelperScript(runner, QStringLiteral("morvane_bt_"), script, {QStringLiteral("AA:BB")}, 10'000));
    ASSERT_TRUE(output);
    const QStringList parts = output->trimmed().split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], "700");
    EXPECT_EQ(parts[2], "AA:BB");  // an argument, never part of the script's text
    // The folder and the script in it go when runHelperScript ends.
    EXPECT_FALSE(QFileInfo::exists(parts[1]));
}

}  // namespace
}  // namespace morvane
