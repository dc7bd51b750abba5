// The command line read before the program starts, and the program started with it where no
// display is: the help and the version come on the terminal, an unknown option is refused, and
// neither opens a window or makes a data folder.
#include "program_options.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "core/utils/app_version.h"
#include "tests/support/build_folder_path.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

using Action = ProgramOptions::Action;

TEST(ProgramOptions, HelpAndVersionWinAndOnlyUnknownOptionsAreRefused) {
    const struct {
        QStringList arguments;
        Action action;
    } cases[] = {
        {{}, Action::start},
        {{"--profile", "front"}, Action::start},
        {{"--profile", "--help"}, Action::start},  // a profile's value, however odd, is no option
        {{"--profile=front"}, Action::start},
        {{"--profile", "front desk"}, Action::start},
        {{"kds", "5123"}, Action::start},
        {{"-platform", "offscreen", "-session", "1234_5678"}, Action::start},
        {{"-reverse"}, Action::start},
        {{"stray-word"}, Action::start},
        {{"-"}, Action::start},
        {{"--help"}, Action::showHelp},
        {{"-h"}, Action::showHelp},
        {{"--profile", "front", "-h"}, Action::showHelp},
        {{"--version"}, Action::showVersion},
        {{"--verbose"}, Action::refuse},
        {{"-x"}, Action::refuse},
        {{"--Help"}, Action::refuse},
        {{"--verbose", "--help"}, Action::refuse},  // the first that decides, decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramOptions options = ProgramOptions::read(c.arguments);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.exitStatus(), c.action == Action::refuse ? 2 : 0);
        EXPECT_EQ(options.text.isEmpty(), c.action == Action::start);
    }
    EXPECT_TRUE(ProgramOptions::read({"--verbose"}).text.contains("unknown option '--verbose'"));
    EXPECT_TRUE(ProgramOptions::read({"--version"}).text.contains(AppVersion::buildInfo().version));
}

// What the program printed and how it ended, started where there is no display to open.
struct Ended {
    int status = -1;
    QString out;
    QString err;
};

TEST(ProgramOptions, TheProgramAnswersWithoutADisplayAndTouchesNoData) {
    test::needApplication();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", home.path());
    // The X11 platform with no display to reach: a program that went as far as its window fails.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    const auto run = [&](const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString(test::buildFolderPath(MORVANE_PROGRAM)), arguments);
        Ended ended;
        if (!program.waitForFinished(20'000)) {
            program.kill();
            program.waitForFinished();
            return ended;
        }
        ended.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        ended.out = QString::fromUtf8(program.readAllStandardOutput());
        ended.err = QString::fromUtf8(program.readAllStandardError());
        return ended;
    };

    const struct {
        QStringList arguments;
        int status;
        const char* printed;  // on standard output for 0, on the error stream for a refusal
    } cases[] = {
        {{"--help"}, 0, "Usage: MorvanePOS"},
        {{"-h"}, 0, "--profile NAME"},
        {{"--version"}, 0, "Morvane POS "},
        {{"--bogus"}, 2, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ended ended = run(c.arguments);
        EXPECT_EQ(ended.status, c.status) << ended.err.toStdString();
        EXPECT_TRUE((c.status == 0 ? ended.out : ended.err).contains(c.printed))
            << ended.out.toStdString() << ended.err.toStdString();
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
        << "an answer on the terminal makes no folder in the home";
}

}  // namespace
}  // namespace morvane
