// The install's identity for sign-in requests.
#include "core/auth/sign_in_device.h"

#include "core/auth/device_identity.h"
#include "core/data/stowbox_database.h"

namespace morvane {

SignInDevice SignInDevice::current() {
    DeviceIdentity identity(StowboxDatabase::settingsBox());
    // Filled by position: the order must follow the struct's fields. All five are QString, so a
    // swapped pair would still compile.
    return {identity.deviceId(), DeviceIdentity::deviceName(), identity.installFingerprint(),
            versionText(AppVersion::ensureLoaded()), DeviceIdentity::platform()};
}

QString SignInDevice::versionText(const PackageInfo& info) {
    // Each part is judged alone: an empty version with build 37 gives "—+37".
    const QString version = info.version.isEmpty() ? QStringLiteral("—") : info.version;
    return info.buildNumber.isEmpty() ? version : version + u'+' + info.buildNumber;
}

}  // namespace morvane
