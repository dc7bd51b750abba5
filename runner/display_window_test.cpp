// The display window on the one screen of the test platform: opened inset, moved, replaced and
// closed on the app's calls, with "kdsClosed" once for each window that goes and none on replace.
#include "display_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include "features/kitchen/data/kds_display.h"
#include "host_window.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

class DisplayWindowTest : public ::testing::Test {
protected:
    DisplayWindowTest() {
        test::needApplication();
        host.setAppCall([this](const QString& method) { calls.append(method); });
    }
    DisplayWindow* shown() const { return host.displays().window(); }
    static QVariantMap at(int port, int width = 1280, int height = 800) {
        return {{"port", port}, {"left", 10}, {"top", 20}, {"width", width}, {"height", height}};
    }

    HostWindow host{"Morvane POS"};
    QStringList calls;
};

TEST_F(DisplayWindowTest, WithOneScreenTheDisplayOpensFramedAndInset) {
    KdsDisplay display(&host, [] { return 5123; });
    ASSERT_EQ(display.openKds("customer"), (KdsOpenResult{true, false}));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(shown()->isVisible());
    EXPECT_FALSE(shown()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(shown()->geometry(), QRect(48, 48, screen.width() - 96, screen.height() - 96));
    EXPECT_EQ(shown()->windowTitle(), "Morvane Customer Display");
    EXPECT_NE(shown(), static_cast<QWidget*>(&host));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DisplayWindowTest, ItIsMovedForItsPortReplacedForAnotherAndClosedWithOneNotice) {
    const QList<QVariantMap> refused = {
        {{"width", 1280}, {"height", 800}}, at(0), at(-5), at(5123, 199), at(5123, 1280, 199),
    };
    for (const QVariantMap& request : refused) EXPECT_FALSE(host.openKds(request));
    EXPECT_EQ(shown(), nullptr);

    ASSERT_TRUE(host.openKds(at(5123)));
    const DisplayWindow* first = shown();
    QVariantMap moved = at(5123);
    moved["width"] = 1920.9;  // a real is cut
    moved["left"] = "far";    // a text reads 0
    moved["kitchen"] = true;
    ASSERT_TRUE(host.openKds(moved));
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(shown()->geometry(), QRect(0, 20, 1920, 800));
    EXPECT_EQ(shown()->windowTitle(), "Morvane Kitchen");
    EXPECT_FALSE(host.openKds(at(5123, 150)));
    EXPECT_EQ(shown(), first);

    ASSERT_TRUE(host.openKds(at(6000)));
    EXPECT_EQ(shown()->port(), 6000);
    EXPECT_TRUE(calls.isEmpty());  // replaced without a notice

    host.closeKds();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(calls, QStringList{"kdsClosed"});
    host.closeKds();
    EXPECT_EQ(calls.size(), 1);

    ASSERT_TRUE(host.openKds(at(6000)));
    shown()->close();  // the user's close box
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(calls.size(), 2);
    ASSERT_TRUE(host.openKds(at(6000)));  // a fresh window for the same port
    EXPECT_TRUE(shown()->isVisible());
    EXPECT_EQ(calls.size(), 2);
}

}  // namespace
}  // namespace morvane
