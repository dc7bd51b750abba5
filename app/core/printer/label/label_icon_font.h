// The icon font that label icons ("icon:" and a code point) are drawn in, registered once.
#pragma once

#include <QString>

namespace morvane {

// The family of the Material Icons font the setup script installs.
const QString& labelIconFamily();

}  // namespace morvane
