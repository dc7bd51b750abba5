// The launch profile: "--profile name" keeps one shop's data folder and secure-store names apart.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace morvane {

// A value, read once at start and handed to whatever needs the folder or the secure-store names.
class DesktopProfile final {
public:
    static constexpr int kMaxNameLength = 32;

    // No profile: the shared data folder and the plain secure-store names.
    DesktopProfile() = default;

    // The name after the first "--profile", trimmed, when it is 1-32 characters of A-Z, a-z,
    // 0-9, "_" and "-"; anything else means no profile, without a word: a stray shortcut must
    // still open the shop.
    static DesktopProfile readArgs(const QStringList& arguments);

    // "" without a profile.
    const QString& name() const { return m_name; }
    bool isActive() const { return !m_name.isEmpty(); }

    // "morvane_" and the name: the profile's folder inside the app's data folder; none without a
    // profile.
    std::optional<QString> stowboxSubDir() const;
    // The folder that holds this profile's boxes and pictures: the sub-folder inside
    // `documentsFolder`, or that folder itself without a profile.
    QString dataFolder(const QString& documentsFolder) const;

    // "p_", the name, "_" and the key; the key itself without a profile.
    QString secureKey(const QString& key) const;

private:
    explicit DesktopProfile(QString name) : m_name(std::move(name)) {}

    QString m_name;
};

}  // namespace morvane
