// The app's version text and build number, which account calls send to the server and the
// settings screen shows.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace morvane {

struct PackageInfo {
    QString version;      // "1.4.2"
    QString buildNumber;  // "37"

    friend bool operator==(const PackageInfo&, const PackageInfo&) = default;
};

// Process-wide, loaded once by the start and never reloaded.
class AppVersion final {
public:
    AppVersion() = delete;

    // What this build of the program is: the project version and MORVANE_BUILD_NUMBER.
    static PackageInfo buildInfo();

    // Loads the information unless it is loaded already; a second call reads nothing.
    static void init(const std::function<PackageInfo()>& load = buildInfo);
    static const PackageInfo& ensureLoaded();
    static std::optional<PackageInfo> info();

    // "Version 1.4.2 · Build 37"; "…" while nothing is loaded.
    static QString fullLabel();

    // Forgets the loaded information, so a test can watch a first load.
    static void resetForTesting();
};

}  // namespace morvane
