/*
 * Checks the profile reading, the names built from it and the display launch on plain argument
 * lists, without an application object or a window.
 */
#include "runner_arguments.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(RunnerArguments, TheProfileIsTheWordAfterTheOptionOrNothingAtAll) {
    // Exactly at the length limit; the table also tries it with one more letter, which must give
    // no profile.
    const QString name32(32, QLatin1Char('a'));
    // The empty argument in the third case joins to two blanks in a row, and both are skipped. In
    // "--profile=front" the "=" is met as the first character of the name and refuses it.
    const struct {
        QStringList arguments;
        QString profile;
    } cases[] = {
        {{}, ""},
        {{"--profile", "front"}, "front"},
        {{"--profile", "", "front"}, "front"},
        {{"--profile", "\"front\""}, "front"},
        {{"--profile", "front desk"}, "front"},
        {{"--profilefront"}, "front"},
        {{"--profile=front"}, ""},
        {{"--profile", "front.desk"}, ""},
        {{"--Profile", "front"}, ""},
        {{"--profile", name32}, name32},
        {{"--profile", name32 + "a"}, ""},
        {{"--profile"}, ""},
        {{"kds", "5123", "--profile", "back_2"}, "back_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(readProfileArgument(c.arguments), c.profile);
    }
}

TEST(RunnerArguments, TitleAndInstanceNameCarryTheProfile) {
    EXPECT_EQ(RunnerIdentity::forProfile("").windowTitle, "Morvane POS");
    EXPECT_EQ(RunnerIdentity::forProfile("").instanceName, "MorvanePOS.SingleInstance");
    EXPECT_EQ(RunnerIdentity::forProfile("front").windowTitle, "Morvane POS front");
    EXPECT_EQ(RunnerIdentity::forProfile("front").instanceName, "MorvanePOS.SingleInstance.front");
}

TEST(RunnerArguments, OnlyTheExactArgumentKdsIsADisplayLaunch) {
    EXPECT_TRUE(isDisplayLaunch({"kds"}));
    EXPECT_TRUE(isDisplayLaunch({"kds", "5123"}));
    EXPECT_TRUE(isDisplayLaunch({"--profile", "front", "kds"}));
    // Arguments are compared whole here, unlike the profile's search in the joined line.
    EXPECT_FALSE(isDisplayLaunch({"--profile", "kdsfront"}));
    EXPECT_FALSE(isDisplayLaunch({"kds5123"}));
    EXPECT_FALSE(isDisplayLaunch({}));
}

}  // namespace
}  // namespace morvane
