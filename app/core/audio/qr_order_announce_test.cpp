// The announce switch: off until turned on, the setting and the mirror file kept equal to it, the
// file read leniently, and each listener told once per change.
#include "core/audio/qr_order_announce.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/temp_shop_database.h"

namespace morvane {
namespace {

class QrOrderAnnounceTest : public ::testing::Test {
protected:
    QString fileText() {
        QFile file(QDir(folder.path()).filePath(QrOrderAnnounce::kFileName));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
    }
    void writeFile(const QByteArray& text) {
        QFile file(QDir(folder.path()).filePath(QrOrderAnnounce::kFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    test::TempShopDatabase database;
    QTemporaryDir folder;
    bool settingsOpen = true;
    QrOrderAnnounce announce{[this] { return settingsOpen ? std::optional(database.settings()) : std::nullopt; },
                             [this] { return folder.path(); }};
};

TEST_F(QrOrderAnnounceTest, AFreshShopIsSilentAndItsFileSaysSoAfterLoading) {
    EXPECT_FALSE(announce.isOn());
    announce.load();
    EXPECT_FALSE(announce.isOn());
    EXPECT_EQ(fileText(), "0");
    // Not a flag: as if never stored.
    database.settings().put(stowbox::Key(QrOrderAnnounce::kKey), stowbox::Value(std::string("true")));
    announce.load();
    EXPECT_FALSE(announce.isOn());
    database.settings().put(stowbox::Key(QrOrderAnnounce::kKey), stowbox::Value(true));
    announce.load();
    EXPECT_TRUE(announce.isOn());
    EXPECT_EQ(fileText(), "1");
}

TEST_F(QrOrderAnnounceTest, AChangeReachesTheSettingTheFileAndEachListenerOnce) {
    QStringList told;
    const int owner = 0;
    announce.addToggleListener(&owner, [&](bool on) { told.append(on ? "first on" : "first off"); });
    announce.addToggleListener(&owner, [&](bool) { told.append("again"); });
    announce.addToggleListener(&told, [&](bool on) { told.append(on ? "second on" : "second off"); });
    announce.setEnabled(true);
    EXPECT_EQ(told, (QStringList{"first on", "second on"}));
    EXPECT_EQ(announce.stored(), true);
    EXPECT_EQ(fileText(), "1");
    // A store that is not there: the choice still holds for this run and the listeners hear it.
    settingsOpen = false;
    announce.setEnabled(false);
    EXPECT_FALSE(announce.isOn());
    EXPECT_EQ(fileText(), "0");
    EXPECT_EQ(told.last(), "second off");
    settingsOpen = true;
    EXPECT_EQ(announce.stored(), true);
}

TEST_F(QrOrderAnnounceTest, TheMirrorFileIsOffOnlyWhenMissingOrExactlyZero) {
    EXPECT_FALSE(QrOrderAnnounce::readFile(folder.path()));
    struct Case {
        QByteArray text;
        bool on;
    };
    for (const Case& c : {Case{"0", false}, Case{" 0\n", false}, Case{"1", true}, Case{"no", true}, Case{"", true}}) {
        SCOPED_TRACE(c.text.toStdString());
        writeFile(c.text);
        EXPECT_EQ(QrOrderAnnounce::readFile(folder.path()), c.on);
    }
}

}  // namespace
}  // namespace morvane
