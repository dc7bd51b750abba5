// The POSIX file system: positioned I/O, replacing renames, errors that name the file, the lock.
#include "stowbox/backend/file_system.h"

#include <gtest/gtest.h>

#include "stowbox/stowbox_error.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

class PosixFileSystemTest : public ::testing::Test {
protected:
    TempFolder m_folder;
    PosixFileSystem m_fs;
};

TEST_F(PosixFileSystemTest, PositionedWritesLandWhereAskedAndReadsStopAtTheEnd) {
    const std::string path = m_folder.file("log");
    auto file = m_fs.openForWrite(path);
    file->writeAt(0, Bytes{1, 2, 3, 4});
    file->writeAt(2, Bytes{9, 9, 9});
    EXPECT_EQ(file->size(), 5u);

    auto reader = m_fs.openForRead(path);
    Bytes out(8, 0);
    EXPECT_EQ(reader->readAt(1, out), 4u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), (Bytes{2, 9, 9, 9}));
    EXPECT_EQ(reader->readAt(5, out), 0u);

    file->truncate(2);
    file->sync();
    EXPECT_EQ(TempFolder::readBytes(path), (Bytes{1, 2}));
}

TEST_F(PosixFileSystemTest, OpeningForWriteKeepsOrEmptiesAsAsked) {
    const std::string path = m_folder.file("log");
    TempFolder::writeBytes(path, {7, 7, 7});
    EXPECT_EQ(m_fs.openForWrite(path, FileSystem::WriteMode::Keep)->size(), 3u);
    EXPECT_EQ(m_fs.openForWrite(path, FileSystem::WriteMode::Empty)->size(), 0u);
}

TEST_F(PosixFileSystemTest, RenameReplacesTheTargetInOneStep) {
    TempFolder::writeBytes(m_folder.file("new"), {1});
    TempFolder::writeBytes(m_folder.file("old"), {2, 2});
    m_fs.rename(m_folder.file("new"), m_folder.file("old"));
    m_fs.syncDirectory(m_folder.path());
    EXPECT_FALSE(m_fs.exists(m_folder.file("new")));
    EXPECT_EQ(TempFolder::readBytes(m_folder.file("old")), (Bytes{1}));
}

TEST_F(PosixFileSystemTest, FailuresNameTheFile) {
    const std::string missing = m_folder.file("missing");
    try {
        m_fs.openForRead(missing);
        FAIL() << "opened a missing file";
    } catch (const StowboxError& error) {
        EXPECT_EQ(error.where(), missing);
        EXPECT_NE(error.message().find(missing), std::string::npos);
    }
    EXPECT_THROW(m_fs.remove(missing), StowboxError);
}

TEST_F(PosixFileSystemTest, CreateDirectoriesMakesMissingParents) {
    const std::string nested = m_folder.file("a/b/c");
    m_fs.createDirectories(nested);
    m_fs.createDirectories(nested);
    EXPECT_TRUE(m_fs.exists(nested));
}

TEST_F(PosixFileSystemTest, ALockIsRefusedToASecondOpenInTheSameProcessUntilReleased) {
    const std::string path = m_folder.file("box.lock");
    auto first = m_fs.tryLockExclusive(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_fs.tryLockExclusive(path), nullptr);
    first.reset();
    EXPECT_NE(m_fs.tryLockExclusive(path), nullptr);
}

// The holder deletes the lock file when it closes; a new file at the path is a new lock.
TEST_F(PosixFileSystemTest, ALockOnADeletedFileDoesNotBlockTheNewFileAtThePath) {
    const std::string path = m_folder.file("box.lock");
    auto first = m_fs.tryLockExclusive(path);
    ASSERT_NE(first, nullptr);
    m_fs.remove(path);
    EXPECT_NE(m_fs.tryLockExclusive(path), nullptr);
}

}  // namespace
}  // namespace stowbox
