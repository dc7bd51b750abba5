// The program's log as the program itself writes it: a copy started where it cannot reach a
// display ends at once on the toolkit's fatal message, and its log file holds every line the
// terminal got, in order, down to that last one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/support/build_folder_path.h"

namespace morvane {
namespace {

TEST(ProgramLogFile, ACrashingProgramLeavesTheSameLinesInItsFileAsOnTheTerminal) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", home.path());
    environment.insert("QT_QPA_PLATFORM", "xcb");  // with no display to reach
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString(test::buildFolderPath(MORVANE_PROGRAM)), {"--profile", "front"});
    ASSERT_TRUE(program.waitForFinished(20'000));
    EXPECT_FALSE(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0);

    // Line by line, the empty ones too; the piece after the last line end is none.
    const auto linesOf = [](const QByteArray& bytes) {
        QStringList lines = QString::fromUtf8(bytes).split('\n');
        lines.removeLast();
        return lines;
    };
    const QStringList terminal = linesOf(program.readAllStandardError());
    ASSERT_FALSE(terminal.isEmpty());
    EXPECT_TRUE(terminal.join('\n').contains("could not connect to display")) << terminal.join('\n').toStdString();

    QFile file(home.filePath(".local/state/MorvanePOS/MorvanePOS-front.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QStringList logged = linesOf(file.readAll());
    ASSERT_EQ(logged.size(), terminal.size()) << logged.join('\n').toStdString();
    static const QRegularExpression stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    for (qsizetype at = 0; at < logged.size(); ++at) {
        const QRegularExpressionMatch match = stamp.match(logged[at]);
        ASSERT_TRUE(match.hasMatch()) << logged[at].toStdString();
        EXPECT_EQ(logged[at].mid(match.capturedLength()), terminal[at]);
    }
}

}  // namespace
}  // namespace morvane
