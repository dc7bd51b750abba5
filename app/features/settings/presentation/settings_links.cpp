/*
 * Maps a settings row's key to the link to open and the plain text to copy instead. It keeps no
 * state, and an unknown key gives no link, so a caller must test the result.
 */
#include "features/settings/presentation/settings_links.h"

#include <QUrlQuery>

#include "core/config/support_contact.h"

namespace morvane {

std::optional<SettingsLink> settingsLink(const QString& rowKey) {
    const QString mail = QStringLiteral(MORVANE_SUPPORT_EMAIL);
    const QString site = QStringLiteral(MORVANE_WEBSITE_URL);
    if (rowKey == QLatin1String("settings_call_support"))
        return SettingsLink{QUrl(QStringLiteral("tel:") + supportPhoneDigits()), supportPhoneNumber()};
    if (rowKey == QLatin1String("settings_email_support")) {
        // The subject belongs to the link alone; the fallback stays the bare address, ready to
        // paste into a mail program.
        QUrl url(QStringLiteral("mailto:") + mail);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Morvane Support"));
        url.setQuery(query);
        return SettingsLink{url, mail};
    }
    if (rowKey == QLatin1String("settings_privacy")) return SettingsLink{QUrl(site + "/privacy"), site + "/privacy"};
    if (rowKey == QLatin1String("settings_terms")) return SettingsLink{QUrl(site + "/terms"), site + "/terms"};
    return std::nullopt;
}

}  // namespace morvane
