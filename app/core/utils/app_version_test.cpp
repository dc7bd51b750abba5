// The version label before and after loading, and loading only once.
#include "core/utils/app_version.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace morvane {
namespace {

class AppVersionTest : public ::testing::Test {
protected:
    // The store is shared by the whole process, so it is emptied before each test, in case
    // something else loaded it, and again afterwards.
    void SetUp() override { AppVersion::resetForTesting(); }
    void TearDown() override { AppVersion::resetForTesting(); }
};

TEST_F(AppVersionTest, TheLabelIsAnEllipsisUntilLoadedAndTheFirstLoadStays) {
    EXPECT_EQ(AppVersion::fullLabel(), QStringLiteral("…"));
    EXPECT_EQ(AppVersion::info(), std::nullopt);

    int loads = 0;
    AppVersion::init([&] {
        ++loads;
        return PackageInfo{QStringLiteral("1.4.2"), QStringLiteral("37")};
    });
    // Offers different values, so a second load would show both in the count and in the label.
    AppVersion::init([&] {
        ++loads;
        return PackageInfo{QStringLiteral("9.9.9"), QStringLiteral("99")};
    });

    EXPECT_EQ(loads, 1);
    EXPECT_EQ(AppVersion::fullLabel(), QStringLiteral("Version 1.4.2 · Build 37"));
    // Must keep the 37 loaded above and not fall back to this build's own number.
    EXPECT_EQ(AppVersion::ensureLoaded().buildNumber, QStringLiteral("37"));
}

TEST_F(AppVersionTest, EnsureLoadedReadsThisBuildsVersionWhenNothingIsLoaded) {
    const PackageInfo& info = AppVersion::ensureLoaded();

    EXPECT_EQ(info, AppVersion::buildInfo());
    // The version comes from the build's definitions, so this checks their form: three numbers
    // with dots, as in "1.4.2"; "1.4" would fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(info.version).hasMatch())
        << info.version.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(info.buildNumber).hasMatch())
        << info.buildNumber.toStdString();
    EXPECT_EQ(AppVersion::fullLabel(),
              QStringLiteral("Version %1 · Build %2").arg(info.version, info.buildNumber));
}

}  // namespace
}  // namespace morvane
