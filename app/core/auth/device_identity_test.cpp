// The install id: made once, kept, replaced only when empty; the fingerprint derived from it.
#include "core/auth/device_identity.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include "stowbox/testing/value_printers.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;

// m_stowbox is declared first because members are initialised in order and m_settings is a box
// taken from it.
class DeviceIdentityTest : public ::testing::Test {
protected:
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
};

TEST_F(DeviceIdentityTest, TheFirstCallStoresAVersionFourUuidThatLaterCallsAndRestartsKeep) {
    const QString id = DeviceIdentity(m_settings).deviceId();

    const QUuid uuid(id);
    // 32 hexadecimal digits and 4 hyphens; with braces it would be 38.
    EXPECT_EQ(id.size(), 36);
    EXPECT_FALSE(uuid.isNull());
    EXPECT_EQ(uuid.version(), QUuid::Random);
    EXPECT_EQ(m_settings.get("device_install_id"), Value(id.toStdString()));

    // A second object over the same box has nothing in memory to go by, so an equal id must have
    // come from the box.
    DeviceIdentity later(m_settings);
    EXPECT_EQ(later.deviceId(), id);
    EXPECT_EQ(later.deviceId(), id);

    // The box is asked for again after the restart, since m_settings was obtained before it.
    m_stowbox.restart();
    EXPECT_EQ(DeviceIdentity(m_stowbox.box("settings")).deviceId(), id);
}

TEST_F(DeviceIdentityTest, AnEmptyOrNonTextStoredIdIsReplaced) {
    // The two values reach the replacement by different routes: "" is text but empty, while 17 is
    // not text at all, so tryAs gives null.
    for (const Value& stored : {Value(""), Value(17)}) {
        SCOPED_TRACE(stored.toString());
        m_settings.put("device_install_id", stored);
        const QString id = DeviceIdentity(m_settings).deviceId();
        EXPECT_FALSE(QUuid(id).isNull());
        // The new id must be written back as well as returned, or each call would give a different
        // one.
        EXPECT_EQ(m_settings.get("device_install_id"), Value(id.toStdString()));
    }
}

TEST_F(DeviceIdentityTest, TheFingerprintIsTheSha256OfTheVersionTwoText) {
    // A fixed id makes the digest a constant. The text hashed is
    // "MorvanePOS-fp2:install:f47ac10b-58cc-4372-a567-0e02b2c3d479".
    m_settings.put("device_install_id", "f47ac10b-58cc-4372-a567-0e02b2c3d479");
    DeviceIdentity identity(m_settings);

    // The server checks this value for fingerprint version 2: the prefix must never change.
    EXPECT_EQ(identity.installFingerprint(),
              "b67f40afbe62faa123b91e5e1ebcaf82d6c196e38b70479578a538321b59d8ca");
    EXPECT_EQ(DeviceIdentity::kFingerprintVersion, 2);
}

TEST_F(DeviceIdentityTest, AFreshInstallGetsAStableLowercaseHexFingerprint) {
    DeviceIdentity identity(m_settings);
    // The box is still empty here, so this call has to make the id first. The last check of the
    // test looks for that stored id.
    const QString fingerprint = identity.installFingerprint();

    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(fingerprint).hasMatch())
        << fingerprint.toStdString();
    EXPECT_EQ(identity.installFingerprint(), fingerprint);
    EXPECT_TRUE(m_settings.containsKey("device_install_id"));
}

// Every counter of a shop called itself "Windows PC", on Linux too, so the device list could not
// tell the till by the door from the one at the bar.
TEST(DeviceNameTest, NamesTheComputerByItsHostAndSystem) {
    struct Case {
        const char* host;
        const char* system;
        const char* name;
    };
    // The rows cover both parts present, spaces around both, each part missing in turn, a
    // "localhost" host that counts as missing, and a host of spaces alone, which ends in
    // "Computer" because the system is empty too.
    const Case kCases[] = {
        {"till-2", "Debian GNU/Linux 12 (bookworm)", "till-2 (Debian GNU/Linux 12 (bookworm))"},
        {" bar-counter ", " Ubuntu 24.04 LTS ", "bar-counter (Ubuntu 24.04 LTS)"},
        {"till-2", "", "till-2"},
        {"", "Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)"},
        {"localhost", "Fedora Linux 40", "Fedora Linux 40"},
        {"  ", "", "Computer"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(DeviceIdentity::deviceNameOf(QString::fromUtf8(c.host), QString::fromUtf8(c.system)),
                  QString::fromUtf8(c.name));
    }
}

TEST(DeviceNameTest, ThisComputerIsNamedAsTheSystemKnowsIt) {
    const QString name = DeviceIdentity::deviceName();
    EXPECT_NE(name, QStringLiteral("Windows PC"));
    // What this machine reports cannot be fixed in advance, so the host is checked only when it
    // has a name that deviceNameOf() would keep.
    const QString host = QSysInfo::machineHostName().trimmed();
    if (!host.isEmpty() && host != QLatin1String("localhost")) {
        EXPECT_TRUE(name.startsWith(host)) << name.toStdString();
    }
    // Holds with and without a host, because the system name is either the part in parentheses or
    // the whole name. It is trimmed here because deviceNameOf() trims it too.
    EXPECT_TRUE(name.contains(QSysInfo::prettyProductName().trimmed())) << name.toStdString();
#if defined(Q_OS_LINUX)
    EXPECT_EQ(DeviceIdentity::platform(), QStringLiteral("linux"));
#endif
}

}  // namespace
}  // namespace morvane
