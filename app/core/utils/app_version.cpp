// The version from the build's own definitions.
#include "core/utils/app_version.h"

namespace morvane {

namespace {

// The one store behind all the methods, made on first use; empty means nothing has been loaded
// yet.
std::optional<PackageInfo>& loaded() {
    static std::optional<PackageInfo> info;
    return info;
}

}  // namespace

PackageInfo AppVersion::buildInfo() {
    return {QStringLiteral(MORVANE_VERSION), QStringLiteral(MORVANE_BUILD_NUMBER)};
}

void AppVersion::init(const std::function<PackageInfo()>& load) {
    if (!loaded()) loaded() = load();
}

const PackageInfo& AppVersion::ensureLoaded() {
    init();
    // init has just filled the store if it was empty, so there is a value here. The reference
    // holds until resetForTesting.
    return *loaded();
}

std::optional<PackageInfo> AppVersion::info() {
    return loaded();
}

QString AppVersion::fullLabel() {
    const std::optional<PackageInfo>& info = loaded();
    if (!info) return QStringLiteral("…");
    return QStringLiteral("Version %1 · Build %2").arg(info->version, info->buildNumber);
}

void AppVersion::resetForTesting() {
    loaded().reset();
}

}  // namespace morvane
