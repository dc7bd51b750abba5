/*
 * Hands the link to Qt's desktop services and returns their answer unchanged.
 */
#include "core/navigation/external_link.h"

#include <QDesktopServices>
#include <QUrl>

namespace morvane {

bool openExternalLink(const QUrl& link) {
    return QDesktopServices::openUrl(link);
}

}  // namespace morvane
