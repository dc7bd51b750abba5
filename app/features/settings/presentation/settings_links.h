// The support contacts and the legal pages the settings hub opens, with the text a user can
// copy where the link cannot be opened. Their values are the maker's, set when the program is
// built.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace morvane {

struct SettingsLink {
    QUrl url;
    QString fallback;
};

// For the rows "settings_call_support", "settings_email_support", "settings_privacy" and
// "settings_terms"; none for any other.
std::optional<SettingsLink> settingsLink(const QString& rowKey);

}  // namespace morvane
