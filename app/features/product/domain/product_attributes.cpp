// Reading and writing of the attribute document, and its label texts.
#include "features/product/domain/product_attributes.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include "core/i18n/app_language_settings.h"
#include "core/utils/json_text.h"

namespace morvane {

namespace {

const QString kSeparator = QStringLiteral(" \u00b7 ");

}  // namespace

AttributeMap ProductAttributes::decode(const QString& document) {
    if (document.trimmed().isEmpty()) return {};
    const std::optional<nlohmann::ordered_json> json = readJsonText(document);
    if (!json || !json->is_object()) return {};
    AttributeMap entries;
    // ordered_json keeps the keys in document order, and displayLine and the fallback in saleLabel
    // show the entries in that order.
    for (const auto& [key, value] : json->items()) {
        const QString name = QString::fromStdString(key);
        // Trimming is just for the blank test. A key written as " size " keeps its spaces, so
        // value() does not find it under "size".
        if (name.trimmed().isEmpty()) continue;
        // Values that are not strings are turned into text too: 10 becomes "10" and true becomes
        // "true". A null comes out blank and is dropped below.
        const QString text = jsonValueText(value).trimmed();
        if (text.isEmpty()) continue;
        entries.emplace_back(name, text);
    }
    return entries;
}

QString ProductAttributes::encode(const AttributeMap& entries) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [key, value] : entries) {
        const QString name = key.trimmed();
        const QString text = value.trimmed();
        if (name.isEmpty() || text.isEmpty()) continue;
        // Keys are trimmed before they are stored, so " size " and "size" meet in one entry. With
        // M for the first and L for the second, the document holds L at the place of the first.
        json[name.toStdString()] = text.toStdString();  // a repeated key keeps its first place
    }
    return json.empty() ? QString() : writeJsonText(json);
}

QString ProductAttributes::value(const AttributeMap& entries, const QString& key) {
    for (const auto& [name, text] : entries) {
        // The match is exact and the first entry wins. An empty result can be read as absent for
        // decoded entries, because decode drops blank values.
        if (name == key) return text;
    }
    return {};
}

QString ProductAttributes::colour(const AttributeMap& entries) {
    for (const auto& entry : entries) {
        if (entry.first == QLatin1String("color")) return entry.second;
    }
    return value(entries, QStringLiteral("colour"));
}

QString ProductAttributes::saleLabel(const QString& document) {
    const AttributeMap entries = decode(document);
    QStringList parts;
    // The order is fixed as size, then colour, whatever the document says:
    // {"color":"Red","size":"M"} still gives "M · Red".
    for (const QString& part : {value(entries, QStringLiteral("size")), colour(entries)}) {
        if (!part.isEmpty()) parts << part;
    }
    // With neither size nor colour, the label takes every value, including ones such as the rack:
    // weight 1kg and rack A-12 give "1kg · A-12". As soon as one of the two is present, the other
    // attributes stay out of the label.
    if (parts.isEmpty()) {
        for (const auto& entry : entries) parts << entry.second;
    }
    return parts.join(kSeparator);
}

QString ProductAttributes::displayLine(const QString& document) {
    QStringList parts;
    // Shows the stored keys as they are, not the translated labels from fieldsFor.
    for (const auto& [key, value] : decode(document)) parts << key + QStringLiteral(": ") + value;
    return parts.join(kSeparator);
}

std::vector<ProductAttrField> ProductAttributes::fieldsFor(BusinessType type) {
    // Labels and some hints go through t() each time the function is called. The keys do not,
    // since they are what documents store and what value() compares exactly; a changed
    // "scheme_buy" here would no longer be found by Product::qtyScheme. These three fields are
    // built first because grocery-like shops and pharmacies share them.
    const ProductAttrField rack{"rack", t(QStringLiteral("Rack / bin")), "A-12"};
    const ProductAttrField schemeBuy{"scheme_buy", t(QStringLiteral("Scheme buy qty")), "10"};
    const ProductAttrField schemeFree{"scheme_free", t(QStringLiteral("Scheme free qty")), "1"};
    // There is no default branch, so a compiler that checks enum switches can point out a
    // BusinessType without a case. The return after the switch covers a value outside the
    // enumerators.
    switch (type) {
        case BusinessType::grocery:
        case BusinessType::retail:
        case BusinessType::general:
            return {{"weight", t(QStringLiteral("Pack size")), t(QStringLiteral("1kg / 500g"))}, rack, schemeBuy, schemeFree};
        case BusinessType::clothing:
            // These are the keys saleLabel looks for, so both values of a clothing item reach its
            // sale title.
            return {{"size", t(QStringLiteral("Size")), "S / M / L / 42"}, {"color", t(QStringLiteral("Color")), t(QStringLiteral("Blue / Red"))}};
        case BusinessType::bakery:
            // Once the size is filled in, saleLabel leaves the flavour out: Chocolate with Half is
            // labelled "Half", and Chocolate alone is labelled "Chocolate".
            return {{"flavor", t(QStringLiteral("Flavor")), t(QStringLiteral("Chocolate"))}, {"size", t(QStringLiteral("Size")), t(QStringLiteral("Half / Full kg"))}};
        case BusinessType::electronics:
            return {{"model", t(QStringLiteral("Model")), "A15 / 128GB"},
                    {"color", t(QStringLiteral("Color")), t(QStringLiteral("Black"))},
                    {"warranty", t(QStringLiteral("Warranty")), t(QStringLiteral("1 year"))}};
        case BusinessType::cosmetics:
            return {{"shade", t(QStringLiteral("Shade")), t(QStringLiteral("Nude / Red 12"))}, {"size", t(QStringLiteral("Size")), "30ml / 50g"}};
        case BusinessType::hardware:
            return {{"size", t(QStringLiteral("Size")), t(QStringLiteral("1/2 inch / 10mm"))}, {"material", t(QStringLiteral("Material")), t(QStringLiteral("PVC / Brass"))}};
        case BusinessType::pharmacy:
            return {{"pack", t(QStringLiteral("Pack")), t(QStringLiteral("10 tabs / 100ml"))},
                    {"strength", t(QStringLiteral("Strength")), "500mg"},
                    rack,
                    schemeBuy,
                    schemeFree};
        case BusinessType::restaurant:
        case BusinessType::cafe:
        case BusinessType::hotel:
        case BusinessType::custom:
            // No fields are offered for these types, but attributes already stored in an item are
            // still decoded and shown.
            return {};
    }
    return {};
}

}  // namespace morvane
