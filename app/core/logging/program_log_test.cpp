/*
 * Runs the log, with its takeover of Qt's messages and the error streams, against a file that
 * plays the terminal, then compares that file with the log file line by line. The fixture keeps
 * both in a temporary folder and gives the log a fixed clock, so the time before each line is
 * known in advance. The last two tests start no log: one sets environment variables to check the
 * state folder, the other checks the file names.
 */
#include "core/logging/program_log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>

#include <iostream>
#include <set>
#include <thread>
#include <vector>

#include "core/utils/program_folders.h"

namespace morvane {
namespace {

// Splitting "a\nb\n" leaves an empty piece after the last line end; it is dropped, so two lines
// count as two. A file that cannot be opened reads as no lines.
QStringList linesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// m_folder is built before the constructor body runs, so terminalPath already works there, and the
// descriptor is closed before the folder goes.
class ProgramLogTest : public ::testing::Test {
protected:
    ProgramLogTest() {
        // A file stands for the terminal: what the log sends there is read back whole.
        m_terminal = ::open(QFile::encodeName(terminalPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    ~ProgramLogTest() override { ::close(m_terminal); }

    ProgramLog::Setup setup() const {
        return {.folder = m_folder.filePath("state/MorvanePOS"),
                .fileName = "MorvanePOS.log",
                .terminal = m_terminal,
                .now = [] { return QDateTime(QDate(2026, 12, 25), QTime(10, 20, 30, 456)); }};
    }
    QString terminalPath() const { return m_folder.filePath("terminal"); }

    QTemporaryDir m_folder;
    int m_terminal = -1;
};

TEST_F(ProgramLogTest, EveryMessageGoesToTheTerminalAndTheSameLineToTheFileWithoutItsSecrets) {
    QString filePath;
    {
        ProgramLog log(setup());
        filePath = log.filePath();
        qWarning("The printer POS58 did not answer");
        // noquote keeps Qt from quoting the text and escaping the quotes inside it, which would
        // change the JSON the log has to recognise.
        qInfo().noquote() << QStringLiteral("[sync] refused: {\"token\":\"abc.def\"}");
        std::cerr << "Replaying " << 4 << " commit(s) of the boxes." << std::endl;
        // No line end yet: the log must hold this part back until the next statement ends the
        // line, or two lines would show up.
        std::clog << "A line the engine writes in two parts, ";
        std::clog << "the end of it.\n";
        // Read while the log is open, as after a crash: nothing waits in a buffer.
        const QStringList expected = {"The printer POS58 did not answer", "[sync] refused: {\"token\":\"[hidden]\"}",
                                      "Replaying 4 commit(s) of the boxes.",
                                      "A line the engine writes in two parts, the end of it."};
        EXPECT_EQ(linesOf(terminalPath()), expected);
        QStringList inFile;
        for (const QString& line : expected) inFile << "2026-12-25 10:20:30.456 " + line;
        EXPECT_EQ(linesOf(filePath), inFile);
        EXPECT_EQ(filePath, m_folder.filePath("state/MorvanePOS/MorvanePOS.log"));
        EXPECT_EQ(QFileInfo(m_folder.filePath("state/MorvanePOS")).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    }
    // Once the log is gone, a message goes where it went before and no more into the file.
    const qsizetype before = linesOf(filePath).size();
    std::cerr << "after the log" << std::endl;
    EXPECT_EQ(linesOf(filePath).size(), before);
}

TEST_F(ProgramLogTest, LinesFromManyThreadsAtOnceStayWholeAndInTheirOrder) {
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    ProgramLog log(setup());
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([t] {
            // Odd lines go through qWarning and even ones through std::cerr in five pieces, so
            // pieces of different threads must not mix and both ways in must keep one order.
            for (int n = 0; n < kLines; ++n) {
                if (n % 2)
                    qWarning("thread %d line %d", t, n);
                else
                    std::cerr << "thread " << t << " line " << n << '\n';
            }
        });
    for (std::thread& writer : writers) writer.join();

    const QStringList terminal = linesOf(terminalPath());
    const QStringList file = linesOf(log.filePath());
    // Sizes are asserted, not just expected, because the loop indexes file by the terminal's
    // count, here 8 * 300 = 2400.
    ASSERT_EQ(terminal.size(), kThreads * kLines);
    ASSERT_EQ(file.size(), terminal.size());
    std::vector<int> next(kThreads, 0);
    for (qsizetype at = 0; at < terminal.size(); ++at) {
        EXPECT_EQ(file[at], "2026-12-25 10:20:30.456 " + terminal[at]) << "the same line in the same place";
        int thread = -1;
        int line = -1;
        ASSERT_EQ(std::sscanf(terminal[at].toUtf8().constData(), "thread %d line %d", &thread, &line), 2)
            << terminal[at].toStdString();
        ASSERT_TRUE(thread >= 0 && thread < kThreads);
        // next holds the number due from each thread: thread 3 must show 0, then 1, up to 299, so
        // a lost, doubled or swapped line fails here.
        EXPECT_EQ(line, next[std::size_t(thread)]++) << "each thread's lines in its order";
    }
}

TEST(ProgramFolders, TheStateFolderFollowsTheDesktopRules) {
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", "/home/sharma");
    // An unset, empty or relative value falls back to .local/state under HOME; an absolute one is
    // used, without doubling its trailing slash.
    const struct {
        const char* state;  // nullptr: unset
        const char* folder;
    } cases[] = {
        {nullptr, "/home/sharma/.local/state/MorvanePOS"},
        {"", "/home/sharma/.local/state/MorvanePOS"},
        {"relative/state", "/home/sharma/.local/state/MorvanePOS"},
        {"/var/tmp/state/", "/var/tmp/state/MorvanePOS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state ? c.state : "(unset)");
        if (c.state)
            qputenv("XDG_STATE_HOME", c.state);
        else
            qunsetenv("XDG_STATE_HOME");
        EXPECT_EQ(programStateFolder(), c.folder);
    }
    qputenv("HOME", savedHome);
    // Null means the variable was unset at the start, so it is removed again instead of being left
    // empty.
    if (savedState.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", savedState);
}

// Two processes on one file would each count its size alone and move it aside under the other.
TEST(ProgramLogName, EachCopyThatRunsAtOnceHasAFileOfItsOwn) {
    EXPECT_EQ(ProgramLog::logFileName("", false), "MorvanePOS.log");
    EXPECT_EQ(ProgramLog::logFileName("front", false), "MorvanePOS-front.log");
    EXPECT_EQ(ProgramLog::logFileName("", true), "MorvanePOS-display.log");
}

}  // namespace
}  // namespace morvane
