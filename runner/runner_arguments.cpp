/*
 * Scans the joined command line one character at a time for the launch profile, and adds that
 * profile to the window title and instance name. An empty profile leaves both in their plain form,
 * so a refused name starts the program just as no name does.
 */
#include "runner_arguments.h"

namespace morvane {

namespace {

bool isProfileCharacter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

QString readProfileArgument(const QStringList& arguments) {
    constexpr int kMaxLength = 32;
    const QString line = arguments.join(QLatin1Char(' '));
    const QString option = QStringLiteral("--profile");
    const qsizetype start = line.indexOf(option);
    if (start < 0) return {};

    qsizetype at = start + option.size();
    while (at < line.size() && isBlank(line[at])) ++at;
    // An opening quote is skipped here and a closing one ends the loop below, as a blank does.
    if (at < line.size() && line[at] == QLatin1Char('"')) ++at;

    QString name;
    for (; at < line.size() && !isBlank(line[at]) && line[at] != QLatin1Char('"'); ++at) {
        // The length is checked before the append: 32 characters pass, and the 33rd finds the name
        // full and drops it whole.
        if (!isProfileCharacter(line[at]) || name.size() == kMaxLength) return {};
        name += line[at];
    }
    return name;
}

bool isDisplayLaunch(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("kds"));
}

RunnerIdentity RunnerIdentity::forProfile(const QString& profile) {
    RunnerIdentity identity{QStringLiteral("Morvane POS"), QStringLiteral("MorvanePOS.SingleInstance")};
    if (!profile.isEmpty()) {
        identity.windowTitle += QLatin1Char(' ') + profile;
        identity.instanceName += QLatin1Char('.') + profile;
    }
    return identity;
}

}  // namespace morvane
