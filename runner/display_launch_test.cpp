// `MorvanePOS kds <port>` as the runner starts it for a display: the display app alone, polling
// the counter's real loopback server, with no shop data of its own.
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "features/kitchen/data/kds_server.h"
#include "features/kitchen/domain/kds_hub.h"
#include "tests/support/build_folder_path.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

TEST(DisplayLaunch, ThePolledBoardComesFromTheCounterAndNoShopIsOpened) {
    test::needApplication();
    KdsHub hub;
    hub.set("kitchen", {}, "Annapurna");
    KdsServer server(hub);
    server.ensure();
    ASSERT_GT(server.port(), 0);
    QSignalSpy answers(&server, &KdsServer::answered);

    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.path() + "/data");
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess display;
    display.setProcessEnvironment(environment);
    display.start(QString::fromStdString(test::buildFolderPath(MORVANE_PROGRAM)), {"kds", QString::number(server.port())});
    ASSERT_TRUE(display.waitForStarted(10'000));

    // Two polls answered: the display polls on, not only once at its start.
    const auto polled = [&] {
        int count = 0;
        for (const QList<QVariant>& answer : answers)
            count += answer[0].toByteArray() == "/kds" && answer[1].toInt() == 200;
        return count;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return polled() >= 2; }, 30'000)) << display.readAllStandardError().toStdString();
    EXPECT_EQ(display.state(), QProcess::Running);
    EXPECT_FALSE(QDir(home.path() + "/data").exists()) << "a display opens no shop";

    display.kill();
    display.waitForFinished(10'000);
}

}  // namespace
}  // namespace morvane
