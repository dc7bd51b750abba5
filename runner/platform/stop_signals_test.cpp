// Stop signals taken on the event loop, and a counter stopped by one: the next start replays
// nothing and finds the shop as the counter left it.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include "core/auth/device_identity.h"
#include "core/data/stowbox_database.h"
#include "core/window/window_channel.h"
#include "features/inventory/data/stock_boxes.h"
#include "features/product/data/product_model.h"
#include "main.h"
#include "stowbox/binary/value.h"
#include "tests/support/fake_back_office.h"
#include "tests/support/memory_secure_store.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

TEST(StopSignals, EachStopSignalReachesTheEventLoopAndNotTheDefaultAction) {
    test::needApplication();
    {
        StopSignals stopSignals;
        QSignalSpy stops(&stopSignals, &StopSignals::stopRequested);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(signal);
            stops.clear();
            // Raised in this process: without the handler, the test program itself would end.
            ASSERT_EQ(::raise(signal), 0);
            ASSERT_TRUE(stops.wait(5'000));
            ASSERT_EQ(stops.count(), 1);
            EXPECT_EQ(stops.at(0).at(0).toInt(), signal);
        }
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal << ": given back once the handler goes";
    }
}

class NoWindow final : public WindowChannel {
public:
    bool setFullScreen(bool) override { return false; }
    bool isFullScreen() const override { return false; }
};

// What one run of the counter child said, and how it ended.
struct ChildRun {
    QString out;
    QString err;
    bool exited = false;  // by itself, not by a signal's default action
    int status = -1;
};

class CounterStopTest : public ::testing::Test {
protected:
    CounterStopTest() {
        test::needApplication();
        m_server.becomeBackOffice();
    }

    // A shop that tracks stock, with two products of 100 each, set up by the program's start.
    void openTheShop() {
        RunningApp app;  // outlives the window, whose screens stand on it
        QMainWindow window;
        NoWindow channel;
        ASSERT_TRUE(startApp(app, window, channel, {{}, m_store, home()}));
        stowbox::Box<stowbox::Value> settings = StowboxDatabase::settingsBox();
        settings.put("stock_tracking_choice_v1", stowbox::Value(true));
        settings.put("stock_tracking_enabled_v1", stowbox::Value(true));
        DeviceIdentity(settings).deviceId();
        for (const char* id : {"p-tea", "p-rice"}) {
            const Product product{.id = QString::fromLatin1(id), .name = QString::fromLatin1(id + 2), .price = 20, .stock = 100};
            StowboxDatabase::productBox().put(recordKey(product.id),
                                              std::make_shared<ProductModel>(ProductModel::fromEntity(product)));
        }
        m_store.saveTo(storeFile());
    }

    // The child that sells, stopped once it is ready by `signal`.
    ChildRun sellAndStop(int signal) {
        QProcess child;
        child.start(program(), {home(), storeFile(), "sell"});
        ChildRun run;
        if (!child.waitForStarted(10'000)) return run;
        while (!run.out.contains("ready\n") && child.waitForReadyRead(60'000))
            run.out += QString::fromUtf8(child.readAllStandardOutput());
        if (run.out.contains("ready\n")) ::kill(pid_t(child.processId()), signal);
        if (!child.waitForFinished(30'000)) {
            child.kill();
            child.waitForFinished();
        }
        run.out += QString::fromUtf8(child.readAllStandardOutput());
        run.err = QString::fromUtf8(child.readAllStandardError());
        run.exited = child.exitStatus() == QProcess::NormalExit;
        run.status = child.exitCode();
        return run;
    }

    ChildRun look() {
        QProcess child;
        child.start(program(), {home(), storeFile(), "look"});
        ChildRun run;
        if (!child.waitForFinished(60'000)) child.kill();
        run.out = QString::fromUtf8(child.readAllStandardOutput());
        run.err = QString::fromUtf8(child.readAllStandardError());
        run.exited = child.exitStatus() == QProcess::NormalExit;
        run.status = child.exitCode();
        return run;
    }

    static QString program() {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/counter_stop_child");
    }
    QString home() const { return m_root.path() + QStringLiteral("/home"); }
    QString storeFile() const { return m_root.path() + QStringLiteral("/secure_store.json"); }

    QTemporaryDir m_root;
    test::FakeBackOffice m_server;
    test::MemorySecureStore m_store;
};

TEST_F(CounterStopTest, AStopSignalClosesTheShopSoTheNextStartReplaysNothing) {
    // A kill, which nothing can take, is the measure: its next start replays, so a start after
    // a stop that closed nothing would say so the same way.
    const struct {
        int signal;
        bool closes;
    } cases[] = {{SIGTERM, true}, {SIGKILL, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(home()).removeRecursively());
        openTheShop();

        const ChildRun sold = sellAndStop(c.signal);
        ASSERT_TRUE(sold.out.contains("ready\n")) << sold.err.toStdString();
        EXPECT_EQ(sold.exited, c.closes) << sold.err.toStdString();
        if (c.closes) {
            EXPECT_EQ(sold.status, 0);
            EXPECT_TRUE(sold.out.endsWith("closed\n")) << sold.out.toStdString() << sold.err.toStdString();
        }

        const ChildRun next = look();
        ASSERT_TRUE(next.exited && next.status == 0) << next.err.toStdString();
        EXPECT_EQ(next.err.contains("Replaying"), !c.closes) << next.err.toStdString();
        // The saved sale took 2 of tea, once; the rice in the cart was no sale yet, as after a crash.
        EXPECT_EQ(next.out, "found\t1\t98.000000\t100.000000\n") << next.err.toStdString();
    }
}

}  // namespace
}  // namespace morvane
