// The JSON form of a saved printer.
#include "core/printer/models/configured_printer.h"

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

// A missing or null value leaves the fallback; a value of another kind than text is a failure.
bool readText(const Json& json, const char* key, QString& out) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = QString::fromStdString(it->get<std::string>());
    return true;
}

}  // namespace

Json ConfiguredPrinter::toJson() const {
    // Starts as an array so that a printer without categories writes [] and not null.
    Json list = Json::array();
    for (const QString& category : categories) list.push_back(category.toStdString());
    // Each inner pair begins with a text, which makes the library build an object here and not an
    // array of arrays.
    return {{"id", id.toStdString()},      {"name", name.toStdString()},
            {"mac", mac.toStdString()},    {"role", printerRoleName(role).toStdString()},
            {"categories", list},          {"enabled", enabled},
            {"link", link.toStdString()},  {"paper", paper.toStdString()}};
}

std::optional<ConfiguredPrinter> ConfiguredPrinter::fromJson(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    ConfiguredPrinter printer;
    // Read apart from the printer so that a blank link leaves the default "bluetooth" standing;
    // read straight into the field, an empty text would replace it.
    QString link;
    if (!readText(json, "id", printer.id) || !readText(json, "name", printer.name) ||
        !readText(json, "mac", printer.mac) || !readText(json, "link", link) ||
        !readText(json, "paper", printer.paper))
        return std::nullopt;
    printer.mac = printer.mac.trimmed();
    printer.paper = printer.paper.trimmed();
    if (!link.trimmed().isEmpty()) printer.link = link.trimmed();

    // Unlike the texts above, a role of the wrong kind is no failure: a number leaves the default
    // kot.
    if (const auto role = json.find("role"); role != json.end() && role->is_string())
        printer.role = printerRoleFromName(QString::fromStdString(role->get<std::string>()));

    if (const auto categories = json.find("categories"); categories != json.end() && !categories->is_null()) {
        if (!categories->is_array()) return std::nullopt;
        // Only blank categories are dropped, so order and repeats stay as stored.
        for (const Json& element : *categories) {
            const QString category = jsonValueText(element).trimmed();
            if (!category.isEmpty()) printer.categories.append(category);
        }
    }
    if (const auto enabled = json.find("enabled"); enabled != json.end() && !enabled->is_null()) {
        // A text "true" or the number 1 refuses the whole printer, not just this flag.
        if (!enabled->is_boolean()) return std::nullopt;
        printer.enabled = enabled->get<bool>();
    }
    return printer;
}

// An argument left as nullopt keeps the field, while an empty list or text is a value and clears
// it.
ConfiguredPrinter ConfiguredPrinter::copyWith(std::optional<QStringList> newCategories,
                                              std::optional<QString> newPaper) const {
    ConfiguredPrinter copy = *this;
    if (newCategories) copy.categories = std::move(*newCategories);
    if (newPaper) copy.paper = std::move(*newPaper);
    return copy;
}

PrinterDevice ConfiguredPrinter::device() const {
    // Trimmed here as well, since a printer built or copied without fromJson may still hold blanks
    // around its name or address.
    const QString trimmedName = name.trimmed();
    return {trimmedName.isEmpty() ? QStringLiteral("Printer") : trimmedName, mac.trimmed()};
}

}  // namespace morvane
