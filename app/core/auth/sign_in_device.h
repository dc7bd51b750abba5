// What a sign-in tells the server about this install: its id, its name and the app's version.
#pragma once

#include <QString>

#include "core/utils/app_version.h"

namespace morvane {

struct SignInDevice {
    QString deviceId;
    QString deviceName;
    QString installFingerprint;
    QString appVersion;  // "1.4.2+37"
    QString platform;    // "linux", "windows" or "macos"

    // This install, from the box "settings" (the install id is made on first use) and the app's
    // version.
    static SignInDevice current();

    // The version, "+" and the build number; the version alone without a build number; "—" in
    // place of an unknown version.
    static QString versionText(const PackageInfo& info);
};

}  // namespace morvane
