// One card of the business-type choice at sign-up: which type, and how the card reads.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace morvane {

struct BusinessTypeOption {
    QString id;     // a business type's stored name ("grocery")
    QString label;  // the card's title
    QString desc;   // its one-line subtitle
    QString icon;   // an emoji

    // Lenient, for the server's list and the cache: the id from "id", else "type"; the description
    // from "desc", else "description"; the icon "🏬" when absent. Each value is turned into text and
    // trimmed; a missing one is empty (an icon given as empty text stays empty).
    static BusinessTypeOption fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;  // {"id", "label", "desc", "icon"}

    friend bool operator==(const BusinessTypeOption&, const BusinessTypeOption&) = default;
};

}  // namespace morvane
