// Opening a box's files under its lock, settling a leftover compaction copy, and deleting closed boxes.
#include "stowbox/backend/backend_manager.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "stowbox/stowbox_error.h"
#include "stowbox/testing/backend_fixture.h"
#include "stowbox/testing/value_printers.h"

namespace stowbox {
namespace {

using BackendManagerTest = BackendFixture;

// With neither a log nor a compaction copy there, the clean-up makes the empty log.
TEST_F(BackendManagerTest, OpeningCreatesTheFolderAndAnEmptyLog) {
    const std::string folder = file("shop/data");
    BackendManager manager;
    auto backend = manager.open("bills", folder, nullptr);
    EXPECT_EQ(backend->path(), folder + "/bills.stowbox");
    EXPECT_TRUE(TempFolder::readBytes(backend->path()).empty());
}

// The manager keeps its commit logs by folder string, so both spellings of a folder must come to
// one.
TEST_F(BackendManagerTest, OneTrailingSeparatorOfTheFolderIsDropped) {
    EXPECT_EQ(m_manager.open("bills", m_folder.path() + "/", nullptr)->path(), logPath());
}

TEST_F(BackendManagerTest, OpeningWithoutAFolderIsRefused) {
    try {
        m_manager.open("bills", std::nullopt, nullptr);
        FAIL() << "opened without a folder";
    } catch (const StowboxError& error) {
        EXPECT_EQ(error.message(), "You need to initialize Stowbox or provide a path to store the box.");
    }
}

TEST_F(BackendManagerTest, ACompactionCopyAloneIsRestoredAsTheLog) {
    const Bytes frames = encode({Frame::valueFrame("a", 1)});
    // Only the copy is written, so the clean-up finds no log and takes the branch that renames the
    // copy.
    TempFolder::writeBytes(file("bills.stowboxc"), frames);
    ::testing::internal::CaptureStderr();
    auto box = openBox();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Restoring compacted file."), std::string::npos);
    EXPECT_EQ(*box->get("a"), Value(1));
    // The restore is a rename, so the log holds the copy's bytes unchanged.
    EXPECT_EQ(logBytes(), frames);
    EXPECT_FALSE(m_fs->exists(file("bills.stowboxc")));
}

// Both files hold the same key with different values, so the value read back tells which file was
// opened.
TEST_F(BackendManagerTest, ACopyBesideTheLogIsDeletedAndTheLogUsed) {
    TempFolder::writeBytes(logPath(), encode({Frame::valueFrame("a", "log")}));
    TempFolder::writeBytes(file("bills.stowboxc"), encode({Frame::valueFrame("a", "copy")}));
    auto box = openBox();
    EXPECT_EQ(*box->get("a"), Value("log"));
    EXPECT_FALSE(m_fs->exists(file("bills.stowboxc")));
}

// The refused open must not have settled the files of the box that is open: its compaction
// copy may be the one being written right now.
TEST_F(BackendManagerTest, ASecondOpenInTheSameProcessIsRefusedBeforeItTouchesAFile) {
    auto box = openBox();
    box->put("a", 1);
    // Written after the open, whose own clean-up would have deleted it beside the existing log.
    TempFolder::writeBytes(file("bills.stowboxc"), {1, 2, 3});

    BackendManager other;
    try {
        other.open("bills", m_folder.path(), nullptr);
        FAIL() << "a second open of the box got its lock";
    } catch (const StowboxLockError& error) {
        EXPECT_NE(error.message().find("lock failed"), std::string::npos) << error.message();
        EXPECT_NE(error.message().find("bills"), std::string::npos) << error.message();
    }
    // The clean-up runs only once the lock is held, so the refused open never reached it.
    EXPECT_TRUE(m_fs->exists(file("bills.stowboxc")));

    box->close();
    EXPECT_EQ(*openBox()->get("a"), Value(1));
}

// Runs an open of the box in a forked child: 0 when the lock refused it, 1 when it opened, 2 on
// any other error.
int openInAnotherProcess(const std::string& folder) {
    // The child leaves through _exit, which runs none of the exit handlers it inherited from the
    // test process.
    const pid_t child = ::fork();
    if (child == 0) {
        // Stays 2 when something other than a lock error is thrown, so that another failure does
        // not pass for a refusal.
        int code = 2;
        try {
            BackendManager manager;
            manager.open("bills", folder, nullptr);
            code = 1;
        } catch (const StowboxLockError& error) {
            code = std::string(error.what()).find("lock failed") != std::string::npos ? 0 : 2;
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which matches neither expected outcome.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BackendManagerTest, AnotherProcessIsRefusedWhileTheBoxIsOpenAndAdmittedAfterItCloses) {
    auto box = openBox();
    EXPECT_EQ(openInAnotherProcess(m_folder.path()), 0);
    // Closing alone must release the lock: the backend object itself lives on to the end of the
    // test.
    box->close();
    EXPECT_EQ(openInAnotherProcess(m_folder.path()), 1);
}

TEST_F(BackendManagerTest, DeleteBoxRemovesTheLogTheCopyAndTheLockButNotKeptAsideBytes) {
    // One byte each is enough, since the deletion goes by file names and never reads a log. The
    // lock file merely lies there with nobody holding it, so it does not stop the deletion.
    for (const char* name : {"bills.stowbox", "bills.stowboxc", "bills.lock", "bills.stowbox.cut-1"})
        TempFolder::writeBytes(file(name), {1});
    m_manager.deleteBox("bills", m_folder.path() + "/");
    // Comparing the whole listing also catches a file that the deletion itself would leave behind.
    EXPECT_EQ(m_folder.fileNames(), std::vector<std::string>{"bills.stowbox.cut-1"});
}

// A missing folder is std::invalid_argument here, while open reports it as a StowboxError.
TEST_F(BackendManagerTest, DeleteBoxNeedsAFolderAndTheLock) {
    try {
        m_manager.deleteBox("bills", std::nullopt);
        FAIL() << "deleted without a folder";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("path"), std::string::npos);
    }

    auto box = openBox();
    box->put("a", 1);
    BackendManager other;
    // The lock is taken before the first file is removed, so a refused deletion leaves the open
    // box whole.
    EXPECT_THROW(other.deleteBox("bills", m_folder.path()), StowboxLockError);
    EXPECT_EQ(*box->get("a"), Value(1));
    EXPECT_TRUE(m_fs->exists(logPath()));
}

}  // namespace
}  // namespace stowbox
