// Runs a test in a named time zone (no summer time in Asia/Kolkata), so local calendar rules give
// the same instants on every machine; the zone the process had comes back afterwards.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace morvane::test {

class FixedTimeZone {
public:
    explicit FixedTimeZone(const char* zone = "Asia/Kolkata")
        : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_was(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~FixedTimeZone() {
        if (m_wasSet)
            qputenv("TZ", m_was);
        else
            qunsetenv("TZ");
        tzset();
    }
    FixedTimeZone(const FixedTimeZone&) = delete;
    FixedTimeZone& operator=(const FixedTimeZone&) = delete;

private:
    bool m_wasSet;
    QByteArray m_was;
};

// A fixture whose whole suite runs in the fixed zone.
class FixedTimeZoneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_zone = std::make_unique<FixedTimeZone>(); }
    static void TearDownTestSuite() { s_zone.reset(); }

private:
    static inline std::unique_ptr<FixedTimeZone> s_zone;
};

}  // namespace morvane::test
