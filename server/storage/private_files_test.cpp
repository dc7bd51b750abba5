/*
 * Checks the modes that the folder and database helpers leave on disk, first in a temporary folder
 * made for each test, then on the files of a whole server rig after a sign-up.
 */
#include "server/storage/private_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

namespace fs = std::filesystem;

// Keeps the nine permission bits. If stat fails the mode reads as 0, which matches none of the
// modes expected here, so the caller's check fails too.
mode_t modeOf(const fs::path& path) {
    struct stat held {};
    EXPECT_EQ(stat(path.c_str(), &held), 0) << path;
    return held.st_mode & 0777;
}

class PrivateFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so the pattern must be a writable array.
        char pattern[] = "/tmp/morvane-private-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(PrivateFilesTest, FoldersTheServerMakesAreItsUserAloneAndItsOwnFolderIsMadeSo) {
    // Both levels are missing, so this covers the parent made on the way as well as the folder
    // asked for.
    ASSERT_FALSE(preparePrivateFolder(root / "data" / "back-office", false));
    EXPECT_EQ(modeOf(root / "data"), 0700u);
    EXPECT_EQ(modeOf(root / "data" / "back-office"), 0700u);

    // A folder an earlier server made open to all.
    fs::create_directory(root / "earlier");
    // Set by chmod, as the mode create_directory gives depends on the umask.
    chmod((root / "earlier").c_str(), 0755);
    EXPECT_FALSE(preparePrivateFolder(root / "earlier", true));
    EXPECT_EQ(modeOf(root / "earlier"), 0700u);

    // A folder the shop named is left as it is, and said to be open.
    fs::create_directory(root / "named");
    chmod((root / "named").c_str(), 0750);
    const std::optional<std::string> open = preparePrivateFolder(root / "named", false);
    ASSERT_TRUE(open);
    EXPECT_NE(open->find("is open to other users"), std::string::npos) << *open;
    EXPECT_EQ(modeOf(root / "named"), 0750u);
}

TEST_F(PrivateFilesTest, TheDatabaseAndItsSideFilesAreMadeReadableByItsUserAlone) {
    keepDatabasePrivate(root / "new.sqlite");
    EXPECT_EQ(modeOf(root / "new.sqlite"), 0600u);
    EXPECT_EQ(fs::file_size(root / "new.sqlite"), 0u);

    // No -journal file is made, so the call must also get past a missing one.
    for (const char* name : {"old.sqlite", "old.sqlite-wal", "old.sqlite-shm"}) {
        std::ofstream(root / name) << "x";
        chmod((root / name).c_str(), 0644);
    }
    keepDatabasePrivate(root / "old.sqlite");
    for (const char* name : {"old.sqlite", "old.sqlite-wal", "old.sqlite-shm"}) EXPECT_EQ(modeOf(root / name), 0600u) << name;
}

TEST(PrivateDatabaseTest, TheServersSqliteFilesAreItsUserAloneOnceItWrites) {
    // The rig has to live through the checks: SQLite removes the -wal and -shm files when the last
    // connection closes.
    testing::ServerRig rig(testing::Backend::sqlite);
    rig.signUp("9876543210");
    const fs::path file = rig.database().url().target;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = file.string() + suffix;
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(modeOf(path), 0600u) << path;
    }
}

}  // namespace
}  // namespace morvane::server
