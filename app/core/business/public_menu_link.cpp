/*
 * Decides which shops get a public menu, and keeps that menu's link as two texts in the settings
 * box. apply() trims the server's pair and stores it only if looksSafe() accepts it; url() and
 * slug() return the stored texts unchecked, and hasLink() runs the same check on them again. Code
 * that shows or opens the link therefore has to ask hasLink() first.
 */
#include "core/business/public_menu_link.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <exception>

#include "core/utils/json_text.h"

namespace morvane {

bool PublicMenu::availableFor(BusinessType type, const BusinessFlags& flags) {
    const bool menuShop = type == BusinessType::restaurant || type == BusinessType::cafe ||
                          type == BusinessType::bakery || type == BusinessType::hotel;
    return menuShop || flags.tables || flags.kot || flags.token;
}

namespace {

constexpr const char* kUrlKey = "public_menu_url_v1";
constexpr const char* kSlugKey = "public_menu_slug_v1";

// A missing key gives empty text, which no slug or link check accepts, so half a pair clears the
// stored one.
QString mapText(const nlohmann::ordered_json& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? QString() : jsonValueText(*found).trimmed();
}

}  // namespace

PublicMenuLink::PublicMenuLink(stowbox::Box<stowbox::Value> settings) : m_settings(std::move(settings)) {}

QString PublicMenuLink::webDomain() {
    return QStringLiteral(MORVANE_WEB_DOMAIN).toLower();
}

void PublicMenuLink::apply(const nlohmann::ordered_json& map) {
    if (!map.is_object() || (!map.contains("menu_url") && !map.contains("menu_slug"))) return;
    const QString url = mapText(map, "menu_url");
    const QString slug = mapText(map, "menu_slug");
    try {
        if (looksSafe(url, slug)) {
            // Both texts go in with one call, since the link's path must end in the very slug
            // stored beside it.
            m_settings.putAll({{stowbox::Key(kUrlKey), stowbox::Value(url.toStdString())},
                               {stowbox::Key(kSlugKey), stowbox::Value(slug.toStdString())}});
        } else {
            m_settings.deleteAll({stowbox::Key(kUrlKey), stowbox::Key(kSlugKey)});
        }
    } catch (const std::exception& error) {
        // A failed write is only logged, so the caller carries on and the box may still hold the
        // earlier pair.
        qWarning().noquote() << "[menu] public menu link not stored:" << error.what();
    }
}

QString PublicMenuLink::read(const char* key) const {
    try {
        const std::optional<stowbox::Value> value = m_settings.get(key);
        if (!value || !value->is<std::string>()) return {};
        return QString::fromStdString(value->as<std::string>()).trimmed();
    } catch (const std::exception&) {
        return {};
    }
}

QString PublicMenuLink::url() const {
    return read(kUrlKey);
}

QString PublicMenuLink::slug() const {
    return read(kSlugKey);
}

bool PublicMenuLink::hasLink() const {
    return looksSafe(url(), slug());
}

bool PublicMenuLink::looksSafe(const QString& url, const QString& slug) {
    // One character, 2 to 62 inner ones and one more make the 4 to 64; hyphens are allowed only
    // among the inner ones.
    static const QRegularExpression kSlug(QStringLiteral("^[a-z0-9](?:[a-z0-9-]{2,62}[a-z0-9])$"));
    if (!kSlug.match(slug).hasMatch()) return false;
    const QUrl link(url.trimmed(), QUrl::StrictMode);
    if (!link.isValid() || link.isRelative()) return false;
    // The search for "@" also catches an empty user part, which userInfo() would report as empty
    // text.
    if (!link.userInfo().isEmpty() || url.contains(u'@') || link.hasQuery() || link.hasFragment()) return false;
    const QString host = link.host().toLower();
    const QString domain = webDomain();
    // The dot put before the domain lets "shops." plus the domain pass but not a longer name that
    // merely ends in the same letters.
    const bool maker = link.scheme() == QLatin1String("https") &&
                       (host == domain || host.endsWith(QLatin1Char('.') + domain));
    const bool thisComputer = link.scheme() == QLatin1String("http") &&
                              (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1"));
    if (!maker && !thisComputer) return false;
    QString path = link.path(QUrl::FullyEncoded);
    // Only one slash is dropped, so "/menu/chai-point//" keeps one and fails the comparison below.
    if (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path == QStringLiteral("/menu/") + slug;
}

}  // namespace morvane
