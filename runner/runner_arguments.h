// What the program reads from its own command line before the app sees it: the launch profile,
// which names the window and the single-instance guard, and whether this is a display launch.
#pragma once

#include <QString>
#include <QStringList>

namespace morvane {

// The arguments after the program name are read as one command line, joined by blanks: the
// profile is the word after the first "--profile" (case-sensitive), with or without a blank in
// between, of 1 to 32 characters of A-Z, a-z, 0-9, "-" and "_". Any other character, or a 33rd,
// gives no profile at all rather than a shortened one.
QString readProfileArgument(const QStringList& arguments);

// A display window's engine is started with the exact argument "kds" and its port; only that
// argument counts, so a profile whose name begins with those letters is no display launch.
bool isDisplayLaunch(const QStringList& arguments);

struct RunnerIdentity {
    QString windowTitle;   // "Morvane POS", then a blank and the profile
    QString instanceName;  // "MorvanePOS.SingleInstance", then "." and the profile

    static RunnerIdentity forProfile(const QString& profile);
};

}  // namespace morvane
