// How the desktop start-up of a signed-in device ended, as the splash acts on it.
#pragma once

#include <QString>

namespace morvane {

enum class DesktopStartupKind {
    ready,        // synced with the server
    openedCache,  // no connection; the data saved on this device is opened
    needsRetry,   // nothing to open yet: the user tries again, or opens the saved shop if offered
    signedOut,    // the server ended the session
};

struct DesktopStartupResult {
    DesktopStartupKind kind = DesktopStartupKind::needsRetry;
    QString message;
    // Only a needsRetry result offers the saved shop.
    bool canOpenSaved = false;

    static DesktopStartupResult retry(QString message, bool canOpenSaved) {
        return {DesktopStartupKind::needsRetry, std::move(message), canOpenSaved};
    }

    friend bool operator==(const DesktopStartupResult&, const DesktopStartupResult&) = default;
};

}  // namespace morvane
