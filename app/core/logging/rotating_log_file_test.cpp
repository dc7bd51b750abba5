#include "core/logging/rotating_log_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace morvane {
namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

TEST(RotatingLogFile, AFullFileMovesAsideAndOnlyTheNewestFilesAreKept) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("MorvanePOS.log");
    {
        RotatingLogFile log(path, 20, 2);
        // Ten bytes a line, two lines a file: lines 1-2, 3-4, 5-6, 7-8, 9 in turn.
        for (int n = 1; n <= 9; ++n) ASSERT_TRUE(log.append(QByteArray("line ") + QByteArray::number(n) + "...\n"));
        // Read while the file is still open: nothing waits in a buffer of the program's.
        EXPECT_EQ(contentOf(path), "line 9...\n");
    }
    EXPECT_EQ(contentOf(path + ".1"), "line 7...\nline 8...\n");
    EXPECT_EQ(contentOf(path + ".2"), "line 5...\nline 6...\n");
    EXPECT_FALSE(QFile::exists(path + ".3"));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << "the user's alone";

    // A later run carries on in the same file up to its limit.
    RotatingLogFile again(path, 20, 2);
    ASSERT_TRUE(again.append("line 10..\n"));
    EXPECT_EQ(contentOf(path), "line 9...\nline 10..\n");
    // A line longer than the limit still goes in, in a file of its own.
    ASSERT_TRUE(again.append(QByteArray(30, 'x') + '\n'));
    EXPECT_EQ(contentOf(path), QByteArray(30, 'x') + '\n');
    EXPECT_EQ(contentOf(path + ".1"), "line 9...\nline 10..\n");
}

}  // namespace
}  // namespace morvane
