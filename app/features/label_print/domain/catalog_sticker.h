// One entry of the outside label-template catalogue, as its reply gives it.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace morvane {

struct CatalogSticker {
    QString id{};
    QString name{};
    QString mainCategory{};
    QString templateCategory{};
    double widthMm = 50;
    double heightMm = 25;
    bool premium = false;  // sorts it into the catalogue's second tab, nothing more
    QString jsonData{};    // the design document: Base64 of command text inside a JSON object

    // None for an entry without a name or without a design.
    static std::optional<CatalogSticker> fromJson(const nlohmann::ordered_json& json);
    // The "data" list of a reply, entries that do not read left out, sorted by name without
    // regard to case. Anything but an object with a "data" list gives an empty list.
    static std::vector<CatalogSticker> listOf(const nlohmann::ordered_json& reply);

    friend bool operator==(const CatalogSticker&, const CatalogSticker&) = default;
};

}  // namespace morvane
