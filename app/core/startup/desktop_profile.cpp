// Reading the launch profile from the command line and the names it gives.
#include "core/startup/desktop_profile.h"

#include <QDir>

namespace morvane {

namespace {

// Letters are matched by code unit range, so "ö" fails although it is a letter. With neither dot
// nor slash allowed, a name like "../north" cannot point outside the data folder.
bool isProfileName(const QString& text) {
    if (text.isEmpty() || text.size() > DesktopProfile::kMaxNameLength) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') ||
                             u == u'_' || u == u'-';
        if (!allowed) return false;
    }
    return true;
}

}  // namespace

DesktopProfile DesktopProfile::readArgs(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QStringLiteral("--profile"));
    // A missing option gives -1, and an option standing last has nothing after it; both end here,
    // which keeps at(at + 1) in range.
    if (at < 0 || at + 1 >= arguments.size()) return {};
    const QString name = arguments.at(at + 1).trimmed();
    return isProfileName(name) ? DesktopProfile(name) : DesktopProfile();
}

std::optional<QString> DesktopProfile::stowboxSubDir() const {
    if (!isActive()) return std::nullopt;
    return QStringLiteral("morvane_") + m_name;
}

// For "north", "/data" becomes "/data/morvane_north"; without a profile the path is still cleaned,
// so "/data/" becomes "/data".
QString DesktopProfile::dataFolder(const QString& documentsFolder) const {
    const std::optional<QString> subDir = stowboxSubDir();
    return QDir::cleanPath(subDir ? QDir(documentsFolder).filePath(*subDir) : documentsFolder);
}

QString DesktopProfile::secureKey(const QString& key) const {
    if (!isActive()) return key;
    return QStringLiteral("p_") + m_name + QLatin1Char('_') + key;
}

}  // namespace morvane
