// What an earlier version of scripts/run left under "morvane" (the back office's database, the
// demo's state, the keyring password) is carried over once into the program's own folder names.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/build_folder_path.h"

namespace morvane {
namespace {

void put(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Runs the carry-over as scripts/run does, for the user whose home is `home`.
void carryOver(const QString& home) {
    QProcess shell;
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", home);
    shell.setProcessEnvironment(environment);
    shell.start("bash", {"-c", "set -euo pipefail; . \"$0\"; carry_over_earlier_folders",
                         QString::fromStdString(test::buildFolderPath(MORVANE_SOURCE_DIR "/scripts/folders"))});
    ASSERT_TRUE(shell.waitForFinished(10'000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
}

TEST(EarlierFolders, WhatAnEarlierVersionLeftMovesOnceAndNothingInTheNewPlaceIsReplaced) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString data = home.filePath(".local/share/");
    const QString config = home.filePath(".config/");
    put(data + "morvane/back-office/server.sqlite", "the shop's database");
    put(data + "morvane/demo-back-office/state.json", "{\"shops\":[]}");
    put(config + "morvane/keyring-password", "the keyring's password");
    put(data + "MorvanePOS/settings.stowbox", "the counter's own data");

    carryOver(home.path());
    EXPECT_EQ(contentOf(data + "MorvanePOS/back-office/server.sqlite"), "the shop's database");
    EXPECT_EQ(contentOf(data + "MorvanePOS/demo-back-office/state.json"), "{\"shops\":[]}");
    EXPECT_EQ(contentOf(config + "MorvanePOS/keyring-password"), "the keyring's password");
    EXPECT_EQ(contentOf(data + "MorvanePOS/settings.stowbox"), "the counter's own data");
    EXPECT_FALSE(QFileInfo::exists(data + "morvane")) << "emptied, and gone";
    EXPECT_FALSE(QFileInfo::exists(config + "morvane"));

    // A later copy of the old folders beside the carried-over ones: the new stay as they are and
    // the old are left where they are, not lost.
    put(data + "morvane/back-office/server.sqlite", "an older database");
    put(config + "morvane/keyring-password", "an older password");
    carryOver(home.path());
    EXPECT_EQ(contentOf(data + "MorvanePOS/back-office/server.sqlite"), "the shop's database");
    EXPECT_EQ(contentOf(config + "MorvanePOS/keyring-password"), "the keyring's password");
    EXPECT_EQ(contentOf(data + "morvane/back-office/server.sqlite"), "an older database");
    EXPECT_EQ(contentOf(config + "morvane/keyring-password"), "an older password");
}

}  // namespace
}  // namespace morvane
