/*
 * Checks that pinning changes neither the zone nor local times, and that a zone set by the user
 * survives. TZ belongs to the whole process, so each test holds a SavedTz until its end.
 */
#include "core/utils/process_time_zone.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <ctime>

namespace morvane {
namespace {

// Restores the environment a test changed, so that no other test sees a pinned zone.
class SavedTz {
public:
    // The flag tells an unset TZ from an empty one, as the destructor must unset the first and set
    // the second.
    SavedTz() : m_was(qEnvironmentVariableIsSet("TZ")), m_value(qgetenv("TZ")) {}
    ~SavedTz() {
        if (m_was)
            qputenv("TZ", m_value);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_was;
    QByteArray m_value;
};

TEST(ProcessTimeZone, PinningKeepsTheSystemZoneAndItsLocalTimes) {
    const SavedTz saved;
    // With TZ set, the pinning would return at once and the comparison would prove nothing.
    qunsetenv("TZ");
    tzset();
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const std::int64_t ms = 1'765'000'000'123;
    const QString local = QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODateWithMs);

    pinProcessTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    EXPECT_EQ(QTimeZone::systemTimeZoneId(), zone);
    const QDateTime again = QDateTime::fromMSecsSinceEpoch(ms);
    EXPECT_EQ(again.toString(Qt::ISODateWithMs), local);
    EXPECT_EQ(again.toMSecsSinceEpoch(), ms);
}

TEST(ProcessTimeZone, AZoneTheUserSetIsLeftAsItIs) {
    const SavedTz saved;
    qputenv("TZ", QByteArrayLiteral("Asia/Kolkata"));
    tzset();
    pinProcessTimeZone();
    EXPECT_EQ(qgetenv("TZ"), QByteArray("Asia/Kolkata"));
    // 19,800 seconds are 5 hours 30 minutes, so the zone is really in use and not just still named
    // in the variable.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(0).offsetFromUtc(), 19'800);
}

}  // namespace
}  // namespace morvane
