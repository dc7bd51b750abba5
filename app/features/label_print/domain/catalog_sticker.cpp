/*
 * Turns the catalogue's reply into a list of stickers sorted by name. listOf finds the entries and
 * fromJson reads each one, leaving out those without a name or a design. Optional fields get
 * defaults, so a partly filled entry can still be used.
 */
#include "features/label_print/domain/catalog_sticker.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "core/utils/json_text.h"

namespace morvane {

using nlohmann::ordered_json;

namespace {

// A missing key and a blank value both come back empty, so callers need only one test.
QString textOf(const ordered_json& json, const char* key) {
    const auto found = json.find(key);
    return found == json.end() ? QString() : jsonValueText(*found).trimmed();
}

// A number, or a number written as text; the fallback for anything else, NaN and infinities
// included.
double millimetresOf(const ordered_json& json, const char* key, double fallback) {
    const auto found = json.find(key);
    if (found == json.end()) return fallback;
    double value = fallback;
    if (found->is_number()) {
        value = found->get<double>();
    } else if (found->is_string()) {
        bool ok = false;
        value = QString::fromStdString(found->get<std::string>()).trimmed().toDouble(&ok);
        if (!ok) return fallback;
    }
    // Text such as "nan" or "inf" converts to a double without an error, so this check is needed
    // even after a successful parse. " 62.5 " gives 62.5, while "50 mm" has already returned the
    // fallback.
    return std::isfinite(value) ? value : fallback;
}

}  // namespace

std::optional<CatalogSticker> CatalogSticker::fromJson(const ordered_json& json) {
    if (!json.is_object()) return std::nullopt;
    CatalogSticker sticker;
    sticker.name = textOf(json, "name");
    sticker.jsonData = textOf(json, "jsonData");
    if (sticker.name.isEmpty() || sticker.jsonData.isEmpty()) return std::nullopt;
    sticker.id = textOf(json, "_id");
    // An entry without an id is known by its name, which is not empty at this point.
    if (sticker.id.isEmpty()) sticker.id = sticker.name;
    sticker.mainCategory = textOf(json, "mainCategory");
    sticker.templateCategory = textOf(json, "templateCategory");
    sticker.widthMm = millimetresOf(json, "labelWidthMm", 50);
    sticker.heightMm = millimetresOf(json, "labelHeightMm", 25);
    // Either field alone is enough, in upper or lower case.
    sticker.premium = textOf(json, "accessType").toLower() == QLatin1String("premium") ||
                      textOf(json, "requiredPlan").toLower() == QLatin1String("premium");
    return sticker;
}

std::vector<CatalogSticker> CatalogSticker::listOf(const ordered_json& reply) {
    std::vector<CatalogSticker> stickers;
    if (!reply.is_object()) return stickers;
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) return stickers;
    for (const ordered_json& entry : *data)
        if (std::optional<CatalogSticker> sticker = fromJson(entry)) stickers.push_back(std::move(*sticker));
    // Case is ignored, so "apple" comes before "Banana". Names that differ only in case keep the
    // order of the reply because the sort is stable.
    std::stable_sort(stickers.begin(), stickers.end(), [](const CatalogSticker& a, const CatalogSticker& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return stickers;
}

}  // namespace morvane
