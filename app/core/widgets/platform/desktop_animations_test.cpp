#include "core/widgets/platform/desktop_animations.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QThread>
#include <QtTest/QTest>

#include <optional>

#include "tests/support/private_session_bus.h"

namespace morvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The desktop's settings portal on the private bus, answering on a thread of its own as a portal
// answers from a process of its own, so that the program's blocking read is answered: a read of
// the animation switch as older portals answer it, the value wrapped twice, or as one that does
// not know it; and it tells of a change as every portal does.
class SettingsPortalStandIn final {
public:
    SettingsPortalStandIn(QDBusConnection bus, std::optional<bool> animationsEnabled)
        : m_bus(std::move(bus)), m_object(animationsEnabled) {
        if (!m_bus.registerService(kService) || !m_bus.registerVirtualObject(kPath, &m_object))
            throw std::runtime_error("the portal's name is taken");
        m_object.moveToThread(&m_thread);
        m_thread.start();
    }
    ~SettingsPortalStandIn() {
        m_bus.unregisterObject(kPath);
        m_bus.unregisterService(kService);
        m_thread.quit();
        m_thread.wait();
    }

    void change(const QString& group, const QString& key, const QVariant& value) {
        QDBusMessage changed = QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
        changed.setArguments({group, key, QVariant::fromValue(QDBusVariant(value))});
        m_bus.send(changed);
    }

private:
    class Answers final : public QDBusVirtualObject {
    public:
        explicit Answers(std::optional<bool> animationsEnabled) : m_animationsEnabled(animationsEnabled) {}
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            if (message.interface() != kSettings || message.member() != QStringLiteral("Read")) return false;
            if (message.arguments() != QVariantList{kGroup, kKey} || !m_animationsEnabled) {
                connection.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                             QStringLiteral("Requested setting not found")));
                return true;
            }
            const QDBusVariant inner{QVariant(*m_animationsEnabled)};
            connection.send(
                message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(inner)))));
            return true;
        }

    private:
        std::optional<bool> m_animationsEnabled;
    };

    QDBusConnection m_bus;
    QThread m_thread;
    Answers m_object;
};

class DesktopAnimationsTest : public ::testing::Test {
protected:
    DesktopAnimationsTest() : m_run(++s_run) {}
    ~DesktopAnimationsTest() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal-%1").arg(m_run));
        QDBusConnection::disconnectFromBus(QStringLiteral("program-%1").arg(m_run));
    }
    QDBusConnection portalBus() const {
        return test::PrivateSessionBus::shared().connect(QStringLiteral("portal-%1").arg(m_run));
    }
    QDBusConnection programBus() const {
        return test::PrivateSessionBus::shared().connect(QStringLiteral("program-%1").arg(m_run));
    }

    static inline int s_run = 0;
    int m_run;
};

TEST_F(DesktopAnimationsTest, ItTakesTheSwitchTheDesktopReadsAndFollowsItsChanges) {
    SettingsPortalStandIn portal(portalBus(), false);
    DesktopAnimations desktop(programBus());
    EXPECT_TRUE(desktop.isTurnedOff());
    QSignalSpy changes(&desktop, &DesktopAnimations::turnedOffChanged);

    // Other settings, and a switch that says nothing a program can follow, change nothing; the
    // change after them is heard in its turn.
    portal.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QVariant(1u));
    portal.change(kGroup, QStringLiteral("cursor-blink"), QVariant(true));
    portal.change(kGroup, kKey, QVariant(QStringLiteral("yes")));
    portal.change(kGroup, kKey, QVariant(true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 1; }));
    EXPECT_FALSE(changes.first().first().toBool());
    EXPECT_FALSE(desktop.isTurnedOff());

    portal.change(kGroup, kKey, QVariant(true));  // as it was: nothing to tell
    portal.change(kGroup, kKey, QVariant(false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }));
    EXPECT_TRUE(changes.last().first().toBool());
    EXPECT_TRUE(desktop.isTurnedOff());
}

TEST_F(DesktopAnimationsTest, ADesktopWithoutAPortalOrOneThatDoesNotSayAllowsAnimations) {
    EXPECT_FALSE(DesktopAnimations(programBus()).isTurnedOff()) << "no portal";
    SettingsPortalStandIn portal(portalBus(), std::nullopt);
    EXPECT_FALSE(DesktopAnimations(programBus()).isTurnedOff()) << "a portal without the switch";
}

}  // namespace
}  // namespace morvane
