// The link of the shop's public menu page, which guests open from the QR code at their table:
// checked and kept in the box "settings" as the server sends it.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include "core/business/business_flags.h"
#include "core/business/business_type.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Which shops are offered the public menu (and the QR orders that come from it) at all.
struct PublicMenu final {
    // Restaurants, cafés, bakeries and hotels, and any shop that runs tables, kitchen tickets or
    // tokens.
    static bool availableFor(BusinessType type, const BusinessFlags& flags);
};

// Nothing is kept in memory: every read takes the stored pair and checks it again, so a link
// that a newer build no longer trusts is never shown.
class PublicMenuLink final {
public:
    explicit PublicMenuLink(stowbox::Box<stowbox::Value> settings);

    // Takes "menu_url" and "menu_slug" from a server map: a safe pair replaces the stored one,
    // anything else clears it; a map with neither key changes nothing. Never throws.
    void apply(const nlohmann::ordered_json& map);

    // The stored texts, trimmed; empty when missing, of another kind or unreadable.
    QString url() const;
    QString slug() const;
    bool hasLink() const;  // the stored pair passes looksSafe

    // "https://<the maker's web domain or a sub-domain>/menu/<slug>" (one trailing "/" allowed),
    // or plain http on this computer, with no user, query or fragment; the slug 4 to 64 lower-case
    // letters, digits and inner hyphens.
    static bool looksSafe(const QString& url, const QString& slug);
    // The host name the maker's public menu pages live under, set when the program is built.
    static QString webDomain();

private:
    QString read(const char* key) const;

    stowbox::Box<stowbox::Value> m_settings;
};

}  // namespace morvane
