// The guard of one copy per data folder and profile, with two guards in one process standing for
// two copies, and the real program started twice.
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/build_folder_path.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {


class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() { test::needApplication(); }

    // The program's environment for a user whose home is `home` inside the test's folder; every
    // user shares the test's folder as the runtime folder.
    QProcessEnvironment environmentOf(const QString& home) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString folder = m_folder.filePath(home);
        environment.insert("HOME", folder);
        environment.insert("XDG_DATA_HOME", folder + "/data");
        environment.insert("XDG_CONFIG_HOME", folder + "/config");
        environment.insert("XDG_RUNTIME_DIR", m_folder.path());
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        return environment;
    }

    // How many copies of the profile listen for later copies in the runtime folder.
    int listeningCopies(const QString& profile) const {
        int listening = 0;
        const QStringList sockets =
            QDir(m_folder.path()).entryList({"MorvanePOS.SingleInstance." + profile + ".*.socket"}, QDir::System);
        for (const QString& name : sockets) {
            QLocalSocket socket;
            socket.connectToServer(m_folder.filePath(name));
            if (socket.waitForConnected(1000)) ++listening;
        }
        return listening;
    }

    // Starts the program with the profile as the user of `home` and waits until its window
    // listens for later copies, as the `listening`-th copy of that profile.
    void startProgram(QProcess& process, const QString& profile, const QString& home = "home", int listening = 1) {
        process.setProcessEnvironment(environmentOf(home));
        process.start(QString::fromStdString(test::buildFolderPath(MORVANE_PROGRAM)), {"--profile", profile});
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return listeningCopies(profile) == listening; }, 20000));
    }

    static void stop(QProcess& process) {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
    }

    QTemporaryDir m_folder;
    const QString m_shop = m_folder.filePath("shop");
};

TEST_F(SingleInstanceTest, ASecondCopyOfTheSameProfileAsksTheFirstToComeForward) {
    SingleInstance running("MorvanePOS.SingleInstance.front", m_shop, m_folder.path());
    ASSERT_EQ(running.claim(), InstanceClaim::claimed);
    ASSERT_TRUE(running.listen());
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    SingleInstance second("MorvanePOS.SingleInstance.front", m_shop + "/", m_folder.path());
    EXPECT_EQ(second.claim(), InstanceClaim::raisedRunning);
    EXPECT_TRUE(raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);

    SingleInstance otherProfile("MorvanePOS.SingleInstance.back", m_shop, m_folder.path());
    EXPECT_EQ(otherProfile.claim(), InstanceClaim::claimed);
    SingleInstance otherShop("MorvanePOS.SingleInstance.front", m_folder.filePath("other-shop"), m_folder.path());
    EXPECT_EQ(otherShop.claim(), InstanceClaim::claimed);
    EXPECT_EQ(raised.count(), 1);
}

TEST_F(SingleInstanceTest, ACopyThatHoldsTheLockWithoutAWindowYetIsReportedAsSuch) {
    SingleInstance starting("MorvanePOS.SingleInstance", m_shop, m_folder.path());
    ASSERT_EQ(starting.claim(), InstanceClaim::claimed);

    SingleInstance second("MorvanePOS.SingleInstance", m_shop, m_folder.path());
    EXPECT_EQ(second.claim(), InstanceClaim::heldWithoutWindow);
}

TEST_F(SingleInstanceTest, TheProgramStartedTwiceWithOneProfileLeavesOneCopyRunningAndSaysSo) {
    QProcess first;
    startProgram(first, "front");

    QProcess second;
    second.setProcessEnvironment(environmentOf("home"));
    second.start(QString::fromStdString(test::buildFolderPath(MORVANE_PROGRAM)), {"--profile", "front"});
    // Had it not found the first copy's window it would wait on its message box.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("already open")) << "a terminal would have heard nothing";
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
}

// Two users of one machine, or root with two HOMEs, share the runtime folder but not the shop.
TEST_F(SingleInstanceTest, TwoCopiesOfTwoHomeFoldersSharingOneRuntimeFolderBothStart) {
    QProcess first;
    startProgram(first, "front", "home-a");
    QProcess second;
    startProgram(second, "front", "home-b", 2);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.state(), QProcess::Running);
    stop(second);
    stop(first);
}

TEST_F(SingleInstanceTest, TheLockOfACopyThatWasCutOffDoesNotKeepTheShopClosed) {
    QProcess cutOff;
    startProgram(cutOff, "front");
    // As a power cut leaves it: the lock and the socket file stay, nobody holds them.
    cutOff.kill();
    ASSERT_TRUE(cutOff.waitForFinished());
    ASSERT_EQ(listeningCopies("front"), 0);

    QProcess restarted;
    startProgram(restarted, "front");
    EXPECT_EQ(restarted.state(), QProcess::Running);
    stop(restarted);
}

}  // namespace
}  // namespace morvane
