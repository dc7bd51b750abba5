// The POSIX file system: positioned I/O, replacing renames, errors that name the file, the lock.
#include "stowbox/backend/file_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "stowbox/stowbox_error.h"
#include "stowbox/testing/temp_folder.h"

namespace stowbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file the kernel cannot copy from, since it is not one of the system's own.
class ForwardingFile final : public File {
public:
    explicit ForwardingFile(std::unique_ptr<File> inner) : m_inner(std::move(inner)) {}
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        return m_inner->readAt(offset, out);
    }
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        m_inner->writeAt(offset, bytes);
    }
    std::uint64_t size() override { return m_inner->size(); }
    void truncate(std::uint64_t size) override { m_inner->truncate(size); }
    void sync() override { m_inner->sync(); }
    void close() override { m_inner->close(); }

private:
    std::unique_ptr<File> m_inner;
};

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

bool onAnotherFileSystem(const std::string& a, const std::string& b) {
    struct stat first {}, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev != second.st_dev;
}

// Runs longer than one buffer, at offsets that are not multiples of a page, to a file that
// already holds bytes: the kernel's copy and the buffered one must agree byte for byte.
TEST_F(PosixFileSystemTest, ACopyLandsWhereAskedAndStopsWhereTheSourceEnds) {
    struct Case {
        const char* name;
        std::string source;
        bool throughAnotherFile;  // a source that is no file of the system's own
    };
    const Case cases[] = {
        {"on one file system", m_folder.file("source"), false},
        {"from a file the kernel cannot copy from", m_folder.file("source"), true},
        // The kernel refuses to copy between file systems; the buffered copy takes over.
        {"from another file system", "/dev/shm/stowbox-copy-test-" + std::to_string(::getpid()), false},
    };
    const Bytes source = TempFolder::patternBytes(200'000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.source.substr(0, c.source.rfind('/'));
        if (folder != m_folder.path() && !onAnotherFileSystem(folder, m_folder.path())) continue;
        TempFolder::writeBytes(c.source, source);
        const std::string target = m_folder.file("target");
        TempFolder::writeBytes(target, {1, 2, 3});
        {
            std::unique_ptr<File> from = m_fs.openForRead(c.source);
            if (c.throughAnotherFile) from = std::make_unique<ForwardingFile>(std::move(from));
            auto to = m_fs.openForWrite(target);
            EXPECT_EQ(to->copyFrom(*from, 1001, 150'000, 3), 150'000u);
            EXPECT_EQ(to->copyFrom(*from, 190'000, 50'000, 150'003), 10'000u);
            EXPECT_EQ(to->copyFrom(*from, 200'000, 10, 160'003), 0u);
        }
        m_fs.remove(c.source);
        Bytes expected(source.begin() + 1001, source.begin() + 151'001);
        expected.insert(expected.begin(), {1, 2, 3});
        expected.insert(expected.end(), source.begin() + 190'000, source.end());
        EXPECT_EQ(TempFolder::readBytes(target), expected);
    }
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

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

// The shop's records lay open to every local user: folders 0755, box and lock files 0644.
TEST_F(PosixFileSystemTest, FoldersAndFilesAreTheOwnersAloneAndOpenOnesAreTightened) {
    const mode_t umaskBefore = ::umask(022);
    const std::string nested = m_folder.file("a/b");
    m_fs.createDirectories(nested);
    EXPECT_EQ(modeOf(m_folder.file("a")), 0700u);
    EXPECT_EQ(modeOf(nested), 0700u);
    m_fs.openForWrite(nested + "/bills.stowbox");
    EXPECT_EQ(modeOf(nested + "/bills.stowbox"), 0600u);
    EXPECT_NE(m_fs.tryLockExclusive(nested + "/bills.lock"), nullptr);
    EXPECT_EQ(modeOf(nested + "/bills.lock"), 0600u);

    // What an older version left: opened again, the folder and the file are tightened; a parent
    // that was there before is the user's own affair.
    ASSERT_EQ(::chmod(m_folder.file("a").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(nested.c_str(), 0755), 0);
    ASSERT_EQ(::chmod((nested + "/bills.stowbox").c_str(), 0644), 0);
    m_fs.createDirectories(nested);
    m_fs.openForWrite(nested + "/bills.stowbox");
    EXPECT_EQ(modeOf(nested), 0700u);
    EXPECT_EQ(modeOf(nested + "/bills.stowbox"), 0600u);
    EXPECT_EQ(modeOf(m_folder.file("a")), 0755u);
    ::umask(umaskBefore);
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
