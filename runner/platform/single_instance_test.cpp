// The guard of one copy per profile, with two guards in one process standing for two copies, and
// the real program started twice.
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {


class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest() {
        test::needApplication();
        m_environment.insert("HOME", m_folder.path());
        m_environment.insert("XDG_RUNTIME_DIR", m_folder.path());
        m_environment.insert("XDG_DATA_HOME", m_folder.filePath("data"));
        m_environment.insert("XDG_CONFIG_HOME", m_folder.filePath("config"));
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
    }

    // Starts the program with the profile and waits until its window listens for later copies.
    void startProgram(QProcess& process, const QString& profile) {
        process.setProcessEnvironment(m_environment);
        process.start(MORVANE_PROGRAM, {"--profile", profile});
        ASSERT_TRUE(process.waitForStarted());
        const QString socket = m_folder.filePath("MorvanePOS.SingleInstance." + profile + ".socket");
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(socket); }, 20000));
    }

    QTemporaryDir m_folder;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(SingleInstanceTest, ASecondCopyOfTheSameProfileAsksTheFirstToComeForward) {
    SingleInstance running("MorvanePOS.SingleInstance.front", m_folder.path());
    ASSERT_EQ(running.claim(), InstanceClaim::claimed);
    ASSERT_TRUE(running.listen());
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    SingleInstance second("MorvanePOS.SingleInstance.front", m_folder.path());
    EXPECT_EQ(second.claim(), InstanceClaim::raisedRunning);
    EXPECT_TRUE(raised.wait(5000));
    EXPECT_EQ(raised.count(), 1);

    SingleInstance otherProfile("MorvanePOS.SingleInstance.back", m_folder.path());
    EXPECT_EQ(otherProfile.claim(), InstanceClaim::claimed);
}

TEST_F(SingleInstanceTest, ACopyThatHoldsTheLockWithoutAWindowYetIsReportedAsSuch) {
    SingleInstance starting("MorvanePOS.SingleInstance", m_folder.path());
    ASSERT_EQ(starting.claim(), InstanceClaim::claimed);

    SingleInstance second("MorvanePOS.SingleInstance", m_folder.path());
    EXPECT_EQ(second.claim(), InstanceClaim::heldWithoutWindow);
}

TEST_F(SingleInstanceTest, TheProgramStartedTwiceWithOneProfileLeavesOneCopyRunning) {
    QProcess first;
    startProgram(first, "front");

    QProcess second;
    second.setProcessEnvironment(m_environment);
    second.start(MORVANE_PROGRAM, {"--profile", "front"});
    // Had it not found the first copy's window it would wait on its message box.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(5000)) first.kill();
}

TEST_F(SingleInstanceTest, TheLockOfACopyThatWasCutOffDoesNotKeepTheShopClosed) {
    QProcess cutOff;
    startProgram(cutOff, "front");
    // As a power cut leaves it: the lock and the socket file stay, nobody holds them.
    cutOff.kill();
    ASSERT_TRUE(cutOff.waitForFinished());

    SingleInstance restarted("MorvanePOS.SingleInstance.front", m_folder.path());
    EXPECT_EQ(restarted.claim(), InstanceClaim::claimed);
    EXPECT_TRUE(restarted.listen());
}

}  // namespace
}  // namespace morvane
