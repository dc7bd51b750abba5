// The install's own identity: the id the back-office server lists this device by, its name, and
// the fingerprint that OTP and account-deletion requests carry.
#pragma once

#include <QString>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// The install id is a version-4 UUID kept under "device_install_id" in the box "settings". It is
// made once and survives sign-out, owner changes and wipes of business data, since the server's
// device list and the local bill numbers depend on it staying the same.
class DeviceIdentity final {
public:
    // Sent as "fp_version" with every fingerprint.
    static constexpr int kFingerprintVersion = 2;

    // `settings` is the box "settings".
    explicit DeviceIdentity(stowbox::Box<stowbox::Value> settings);

    // The stored install id; a new one is made and stored when none is there (or only an empty or
    // non-text value). Box write errors (stowbox::StowboxError) reach the caller.
    QString deviceId();
    // What the shop's device list calls this computer: its host name and its system, as
    // "till-2 (Debian GNU/Linux 12 (bookworm))", so two counters of one shop can be told apart.
    static QString deviceName();
    // The name made of a host name and a system name: either alone when the other is blank (a
    // host "localhost" counts as blank), "Computer" when both are.
    static QString deviceNameOf(const QString& hostName, const QString& systemName);
    // The system the program runs on, as the server's device list spells it: "windows", "linux"
    // or "macos".
    static QString platform();
    // Lowercase hexadecimal SHA-256 (64 characters) of the version-2 prefix, "install:" and the id.
    QString installFingerprint();

private:
    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
